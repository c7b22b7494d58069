#include "korvoit/SupportGeneration/byte_packer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BytePackerTest, BitsPerItemIsTheSmallestWidthHoldingTheCount) {
  struct Case {
    std::int64_t value;
    int bits;
  };
  // Powers of two need no extra bit: 8 vertices have indices 0..7.
  const Case cases[] = {{0, 0}, {1, 0},     {2, 1},     {3, 2},        {5, 3},        {8, 3},
                        {9, 4}, {1024, 10}, {1025, 11}, {1 << 24, 24}, {26000000, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(BYTE_PACKER::bits_per_item(c.value), c.bits) << c.value;
    EXPECT_EQ(BYTE_PACKER(nullptr, 0, c.value).bits(), c.bits) << c.value;
  }
}

TEST(BytePackerTest, FieldsFillEachWordFromTheTop) {
  // Largest value 5 -> 3-bit fields; (0, 4, 1) is 000 100 001 at the top.
  std::vector<std::uint32_t> words = {0, 4, 1};
  BYTE_PACKER packer(words.data(), words.size(), 5);
  packer.pack(3);
  EXPECT_EQ(words[0], 0b000100001u << (32 - 9));
  EXPECT_EQ(packer.compressed_size(3), 1u);
  packer.unpack(3);
  EXPECT_EQ(words, (std::vector<std::uint32_t>{0, 4, 1}));
}

TEST(BytePackerTest, FieldCrossingAWordContinuesAtTheTopOfTheNext) {
  // 5-bit fields: field 6 takes bits 30..34, the last two bits of word 0 and
  // the top three of word 1.
  std::vector<std::uint32_t> words(8, 0);
  BYTE_PACKER packer(words.data(), words.size(), 32);
  for (int i = 0; i < 6; ++i) packer.add_num(0);
  packer.add_num(0b10111);
  EXPECT_EQ(words[0], 0b10u);
  EXPECT_EQ(words[1], 0b111u << 29);
  EXPECT_EQ(packer.get_num(6), 0b10111u);
}

TEST(BytePackerTest, PackAndUnpackInPlaceRoundTrip) {
  for (std::int64_t largest : {1, 2, 5, 8, 9, 1000, 65537, 26000000}) {
    const std::size_t count = 301;
    std::vector<std::uint32_t> values(count);
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = static_cast<std::uint32_t>((i * 7919 + 13) % static_cast<std::size_t>(largest));
    }
    std::vector<std::uint32_t> words = values;
    BYTE_PACKER packer(words.data(), words.size(), largest);
    packer.pack(count);
    const std::size_t used = packer.compressed_size(count);
    EXPECT_EQ(used, count * static_cast<std::size_t>(packer.bits()) / 32 + 1) << largest;
    // Words past the packed stream are not part of it: scribble on them.
    for (std::size_t i = used; i < words.size(); ++i) words[i] = 0xDEADBEEF;
    for (std::size_t i = 0; i < count; i += 37) EXPECT_EQ(packer.get_num(i), values[i]) << largest;
    packer.unpack(count);
    EXPECT_EQ(words, values) << largest;
  }
}

TEST(BytePackerTest, AccessBeyondTheBufferIsIgnored) {
  std::vector<std::uint32_t> words(1, 0);
  BYTE_PACKER packer(words.data(), words.size(), 1 << 20);
  for (int i = 0; i < 4; ++i) packer.add_num(0xFFFFF);  // 80 bits into a 32-bit buffer
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
  EXPECT_EQ(packer.get_num(3), 0u);
}

}  // namespace
