// The part's compact triangle records: runs of slots kept as the reading
// pieces keep them sort as the records added one by one.
#include "korvoit/zsliceNT/triangle_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

namespace triangle_records_test {

using korvoit::slicer::state;

void PutBits(unsigned char* at, std::uint32_t bits) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}
void PutFloat(unsigned char* at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutBits(at, bits);
}

// n facet records, each triangle different (heights in any order, both
// facings, attributes 0 to 2).
std::vector<unsigned char> Facets(std::size_t n) {
  std::vector<unsigned char> bytes(n * STL_FACET_BYTES);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char* r = bytes.data() + i * STL_FACET_BYTES;
    const auto f = static_cast<float>(i);
    const float corners[3][3] = {{f, 0.5f * f, 3.0f + static_cast<float>(i % 7)},
                                 {f + 1.0f, 0.25f * f, 1.0f + static_cast<float>(i % 5)},
                                 {f + 0.5f, 0.5f * f + 2.0f, 2.0f + static_cast<float>(i % 3)}};
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) PutFloat(r + 12 + 12 * c + 4 * k, corners[c][k]);
    r[48] = static_cast<unsigned char>(i % 3);
  }
  return bytes;
}

class TriangleRecordsTest : public slice_test::SlicerTest {};

// Records taken as runs of slots with gaps between them (as the reading
// pieces keep them) sort as the same records added one after the other:
// equal triangles keep the order they were taken in.
TEST_F(TriangleRecordsTest, KeptRunsOfSlotsSortAsTheRecordsAddedInTurn) {
  const std::vector<unsigned char> facets = Facets(40);
  auto record = [&](std::size_t i) {
    // Every fourth facet repeated, so that equal triangles meet in the sort.
    const std::size_t facet = i % 4 == 0 ? 0 : i;
    return TRIPART_RECORD::pack(*TRIANGLE::read_triangle(facets.data() + facet * STL_FACET_BYTES));
  };
  // Runs of slots: [first, first + n).
  const std::pair<std::size_t, std::size_t> runs[] = {{0, 3},  {5, 0},  {5, 7},
                                                      {20, 1}, {21, 9}, {38, 2}};
  TRIANGLE_RECORDS added(40);
  TRIANGLE_RECORDS kept(40);
  std::size_t taken = 0;
  for (const auto& [first, n] : runs) {
    for (std::size_t i = 0; i < n; ++i) {
      *kept.slot(first + i) = record(taken);
      added.add(record(taken++));
    }
    kept.keep(first, n);
  }
  ASSERT_EQ(kept.size(), taken);
  added.sort();
  kept.sort();
  for (std::size_t i = 0; i < taken; ++i)
    EXPECT_EQ(std::memcmp(&kept[i], &added[i], sizeof kept[i]), 0) << i;
  // A run below one taken before is refused.
  EXPECT_THROW(kept.keep(30, 1), std::length_error);
}

// Many records sort on several threads (in runs merged pairwise, an odd
// run over in some rounds) as on one: the same records in the same order,
// also among the many triangles that tie on the sort's heights and facing.
TEST_F(TriangleRecordsTest, RecordsSortOnThreadsAsOnOne) {
  constexpr std::size_t kRecords = 70000;
  const std::vector<unsigned char> facets = Facets(kRecords);
  const auto sorted = [&](const char* threads) {
    const slice_test::ScopedThreadCount count(threads);
    TRIANGLE_RECORDS records(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i)
      records.add(TRIPART_RECORD::read(facets.data() + i * STL_FACET_BYTES));
    records.sort();
    std::vector<unsigned char> bytes(kRecords * sizeof(TRIPART_RECORD));
    for (std::size_t i = 0; i < kRecords; ++i)
      std::memcpy(bytes.data() + i * sizeof(TRIPART_RECORD), &records[i], sizeof(TRIPART_RECORD));
    return bytes;
  };
  const std::vector<unsigned char> one = sorted("1");
  for (const char* threads : {"2", "3", "4"}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(sorted(threads) == one);
  }
}

}  // namespace triangle_records_test
