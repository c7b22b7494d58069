/*
 * Checks the inch and millimetre conversions, the identity matrix and the byte-reversing file
 * routines. The unit flags are process-wide, so their fixture resets them around each test. The
 * byte order tests write to a temporary file, rewind it and compare the raw bytes with what the
 * swapping calls return.
 */
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/SupportGeneration/byte_order.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

class UnitsTest : public testing::Test {
 protected:
  void SetUp() override { ResetMeshState(); }
  void TearDown() override { ResetMeshState(); }
};

TEST_F(UnitsTest, ConversionFollowsTheInchFlag) {
  EXPECT_EQ(get_conversion_factor(), 1000.0);
  EXPECT_EQ(get_local_units(2.5), 2.5);

  *inch_part() = 0;
  // This is 1000 / 25.4, and lengths are scaled by 25.4, so 2 becomes 50.8.
  EXPECT_EQ(get_conversion_factor(), 39.37007874015748);
  EXPECT_DOUBLE_EQ(get_local_units(2.0), 50.8);
  // The second flag is separate and stays at inches.
  EXPECT_EQ(conversion_factor(), 1000.0f);
  EXPECT_EQ(local_units(2.0f), 2.0f);

  *inch_part2() = 0;
  EXPECT_EQ(conversion_factor(), 39.370079f);
  EXPECT_EQ(local_units(2.0f), 2.0f * 25.4f);

  ResetMeshState();
  EXPECT_EQ(*inch_part(), 1);
  EXPECT_EQ(*inch_part2(), 1);
}

TEST_F(UnitsTest, UnitMatrixIsIdentity) {
  float m[4][4];
  // Filled with 7 first, so an element that set_unit_matrix does not write fails the comparison.
  for (auto& row : m)
    for (float& v : row) v = 7.0f;
  set_unit_matrix(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0f : 0.0f);
}

// Writes with _fwrite2 and reads back raw, reversed and with fread_.
class ByteOrderTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, when there is no file to close.
    if (file_) std::fclose(file_);
  }
  FILE* file_ = nullptr;
};

TEST_F(ByteOrderTest, ReversedWriteOfMoreThanOneBufferReadsBack) {
  // 251 four-byte items no longer fit the 1000-byte staging buffer at once.
  std::vector<std::uint32_t> items(251);
  std::iota(items.begin(), items.end(), 0x01020300u);
  const std::vector<std::uint32_t> original = items;
  ASSERT_EQ(_fwrite2(items.data(), 4, items.size(), file_), 251u);
  // The reversal must not show in the caller's array.
  EXPECT_EQ(items, original);

  std::rewind(file_);
  std::vector<unsigned char> raw(251 * 4);
  ASSERT_EQ(std::fread(raw.data(), 1, raw.size(), file_), raw.size());
  // Item 0 is 0x01020300: little-endian 00 03 02 01, reversed 01 02 03 00.
  EXPECT_EQ(raw[0], 0x01);
  EXPECT_EQ(raw[3], 0x00);
  // Item 250 is 0x010203FA and the first one past the 1000-byte mark, so its low byte, now last,
  // proves the second batch was reversed too.
  EXPECT_EQ(raw[250 * 4 + 3], 0xFA);

  std::rewind(file_);
  std::vector<std::uint32_t> back(251);
  ASSERT_EQ(fread_(back.data(), 4, back.size(), file_), 251u);
  EXPECT_EQ(back, original);
}

TEST_F(ByteOrderTest, ItemsLargerThanTheBufferAreReversedWhole) {
  constexpr int kItemBytes = 1500;
  std::vector<unsigned char> data(2 * kItemBytes);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i % 251);
  const std::vector<unsigned char> original = data;
  ASSERT_EQ(_fwrite2(data.data(), kItemBytes, 2, file_), 2u);

  std::rewind(file_);
  std::vector<unsigned char> raw(data.size());
  ASSERT_EQ(std::fread(raw.data(), 1, raw.size(), file_), raw.size());
  // Each item is reversed within its own 1500 bytes: the first raw byte is 1499 % 251 = 244.
  EXPECT_EQ(raw[0], original[kItemBytes - 1]);
  EXPECT_EQ(raw[kItemBytes], original[2 * kItemBytes - 1]);

  byte_swap(raw.data(), kItemBytes, 2);
  EXPECT_EQ(raw, original);
  // A zero or negative count must leave the data as it is.
  byte_swap(raw.data(), kItemBytes, 0);
  byte_swap(raw.data(), kItemBytes, -3);
  EXPECT_EQ(raw, original);
}

TEST_F(ByteOrderTest, ShortReadLeavesUnreadItemsAlone) {
  const std::uint16_t stored[2] = {0x1234, 0x5678};
  ASSERT_EQ(std::fwrite(stored, 2, 2, file_), 2u);
  std::rewind(file_);
  // Four items are requested but two are stored. The last two hold values that would change if
  // swapped, such as 0xAABB to 0xBBAA, so the swap must follow the number read, not the number
  // requested.
  std::uint16_t buffer[4] = {0, 0, 0xAABB, 0xCCDD};
  EXPECT_EQ(fread2_(buffer, 2, 4, file_), 2u);
  EXPECT_EQ(buffer[0], 0x3412);
  EXPECT_EQ(buffer[1], 0x7856);
  EXPECT_EQ(buffer[2], 0xAABB);
  EXPECT_EQ(buffer[3], 0xCCDD);
}

}  // namespace
