/*
 * Checks that a gusset base survives being written to a file and read back, and that damaged
 * records are refused. Dump turns an object into bytes through a temporary file, and Bytes turns
 * bytes back into a file the reading constructor can take. Comparing two dumps therefore covers
 * the whole stored record without looking at single fields.
 */
#include "korvoit/SupportGeneration/gusset_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_state.h"

namespace {

using TempFile = std::unique_ptr<FILE, int (*)(FILE*)>;

TempFile Bytes(const std::vector<unsigned char>& bytes) {
  TempFile file(std::tmpfile(), &std::fclose);
  if (file) {
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // The reader starts at the current position, so the file must be back at its first byte.
    std::rewind(file.get());
  }
  return file;
}

std::vector<unsigned char> Dump(GUSSET_BASE& base) {
  TempFile file(std::tmpfile(), &std::fclose);
  EXPECT_EQ(base.file_dump(file.get()), 0);
  // The position after the dump is the record's size, so it must be taken before rewinding.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(file.get())));
  std::rewind(file.get());
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  return bytes;
}

class GussetBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegionFindingState(); }
};

TEST_F(GussetBaseTest, RecordRoundTripsAndShortOrEmptyLegsAreRefused) {
  N_POLYLINE leg;
  leg.vertices.append(new_N2_VERTEX(200, 500, 800));
  leg.vertices.append(new_N2_VERTEX(200, 500, 0));
  const float direction[2] = {1.0f, 0.0f};
  GUSSET_BASE base(&leg, direction);
  const std::vector<unsigned char> bytes = Dump(base);
  // Count, two 24-byte vertices, two floats.
  ASSERT_EQ(bytes.size(), 4u + 2 * 24 + 8);

  TempFile in = Bytes(bytes);
  GUSSET_BASE read(in.get());
  ASSERT_EQ(read.read_status, 0);
  EXPECT_EQ(Dump(read), bytes);
  // The top line is not part of the 60-byte record, so it comes back empty.
  EXPECT_EQ(read.gline.vertices.count, 0);

  // A record cut anywhere, or a leg without its top vertex, is corrupt.
  for (std::size_t cut : {std::size_t{2}, std::size_t{30}, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    TempFile shorter = Bytes({bytes.begin(), bytes.begin() + static_cast<long>(cut)});
    GUSSET_BASE broken(shorter.get());
    EXPECT_EQ(broken.read_status, -1);
    EXPECT_EQ(broken.vline.vertices.count, 0);
  }
  // Twelve bytes are a full record for a zero count (4 + 8), so the refusal comes from the empty
  // leg, not from missing data.
  TempFile empty = Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0});
  EXPECT_EQ(GUSSET_BASE(empty.get()).read_status, -1);
}

}  // namespace
