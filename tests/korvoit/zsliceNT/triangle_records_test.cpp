// The part's compact triangle records: facets converted in pieces on several
// threads land in file order and equal the triangles read one by one.
#include "korvoit/zsliceNT/triangle_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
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

// Sizes around the pieces one task converts (1024 facets), after records
// already added: every slot holds the record of its own facet.
TEST_F(TriangleRecordsTest, PiecesOnSeveralThreadsGiveTheOneByOneRecords) {
  for (const char* threads : {"1", "4"}) {
    const slice_test::ScopedThreadCount count(threads);
    for (const std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 3000u}) {
      SCOPED_TRACE(std::string(threads) + " threads, " + std::to_string(n) + " facets");
      const std::vector<unsigned char> facets = Facets(n + 2);
      TRIANGLE_RECORDS records(n + 2);
      records.add(*TRIANGLE::read_triangle(facets.data()));
      records.add(*TRIANGLE::read_triangle(facets.data() + STL_FACET_BYTES));
      const TRIPART_RECORD* converted = records.convert(facets.data() + 2 * STL_FACET_BYTES, n);
      for (std::size_t i = 0; i < n; ++i) {
        const TRIPART_RECORD expected = TRIPART_RECORD::pack(
            *TRIANGLE::read_triangle(facets.data() + (i + 2) * STL_FACET_BYTES));
        ASSERT_EQ(std::memcmp(&converted[i], &expected, sizeof expected), 0) << "facet " << i;
        records.add(converted[i]);
      }
      records.sort();
      ASSERT_EQ(records.size(), n + 2);
    }
  }
}

// Two bad facets in different pieces: the run ends with the first one's
// message, as the one-by-one reading ends it.
TEST_F(TriangleRecordsTest, TheFirstBadFacetEndsTheRunOnAnyThreadCount) {
  std::vector<unsigned char> facets = Facets(5000);
  PutBits(facets.data() + 1500 * STL_FACET_BYTES + 12 + 4, 0x7f800000u);  // infinity
  PutBits(facets.data() + 3900 * STL_FACET_BYTES + 12 + 4, 0x7fc00000u);  // not a number
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const slice_test::ScopedThreadCount count(threads);
    TRIANGLE_RECORDS records(facets.size() / STL_FACET_BYTES);
    EXPECT_THAT(slice_test::AbortMessage([&] { records.convert(facets.data(), 5000); }),
                ::testing::HasSubstr("ERROR #3012:  Hexadecimal 7f800000 is not a valid"));
  }
}

}  // namespace triangle_records_test
