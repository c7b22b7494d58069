/*
 * Checks the binary STL support file at byte level. The tests build small regions with RegionWith,
 * start a file through create_stl_head, extend it with append_stl and read the bytes back while
 * the stream is still open, so written data has to reach the file before each call returns. The
 * fixture's stream_ carries the open file from Create through the appends to TearDown. A last test
 * hands a finished file to admesh as an independent reader.
 */
#include "korvoit/SupportGeneration/support_stl.h"

#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/region.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using work_stl_fixture::ReadBytes;

using vertex_fixture::U32;

// Copies the bytes out because a float in the file need not be aligned for a direct read; the
// caller must keep at + 4 within the vector.
float F32(const std::vector<unsigned char>& bytes, std::size_t at) {
  float value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The reflected CRC-32 register (polynomial 0xEDB88320) over the count's four
// bytes, started at all ones and never inverted, worked bit by bit.
std::uint32_t ExpectedMarker(std::uint32_t count) {
  std::uint32_t reg = 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) {
    // Takes the count's low byte first. For count 3 the first step turns the register into
    // 0xFFFFFFFC; the three zero bytes after it still shift the register by eight bits each.
    reg ^= (count >> (8 * k)) & 0xFFu;
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ ((reg & 1u) ? 0xEDB88320u : 0u);
  }
  return reg;
}

// A region holding n triangles; triangle i lies at x = i and has the given
// vertex heights and facing code.
struct Tri {
  float z[3];
  short code;
};

std::unique_ptr<POINT_REGION> RegionWith(const std::vector<Tri>& tris) {
  auto region = std::make_unique<POINT_REGION>(0, 0, 0);
  region->SetPlatformMinMax(0, 0, 0, 6, 6, 6, 1000.0f);
  float x = 0.0f;
  for (const Tri& t : tris) {
    // Steps before adding, so the triangles start at x = 0.25, 0.5, 0.75 and so on; differing x
    // and y values let a test tell which stored vertex was written.
    x += 0.25f;
    EXPECT_EQ(
        region->add_tri(x, 0.5f, t.z[0], x + 0.1f, 0.5f, t.z[1], x, 0.6f, t.z[2], t.code, false),
        1);
  }
  return region;
}

// The heights 0, 0, 1 already ascend, so sorting leaves these triangles as they are.
std::vector<Tri> Plain(int n) {
  return std::vector<Tri>(static_cast<std::size_t>(n), Tri{{0, 0, 1}, 0});
}

class SupportStlTest : public support_fixture::GlobalsTempDirTest {
 protected:
  void TearDown() override {
    // Null when a test has closed the file itself; closing a stream twice is undefined.
    if (stream_) std::fclose(stream_);
    support_fixture::GlobalsTempDirTest::TearDown();
  }

  // Creates the file; the stream is closed by TearDown.
  std::string Create(const std::string& name) {
    const std::string path = Path(name);
    create_stl_head(stream_, path);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_NE(stream_, nullptr);
    return path;
  }

  std::FILE* stream_ = nullptr;
};

TEST_F(SupportStlTest, EmptyFileIsTheHeaderWithTheMarkerOfCountZero) {
  const std::string path = Create("part_s.stl");
  const auto bytes = ReadBytes(path);
  // An 80-byte header plus the 4-byte triangle count; the marker fills the header's last four
  // bytes, 76 to 79.
  ASSERT_EQ(bytes.size(), 84u);
  const std::string text(reinterpret_cast<const char*>(bytes.data()), 32);
  EXPECT_EQ(text, "Terramond generated support file");
  for (std::size_t i = 32; i < 76; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(U32(bytes, 76), ExpectedMarker(0));
  EXPECT_EQ(U32(bytes, 80), 0u);
}

TEST_F(SupportStlTest, EachAppendGrowsTheFileCountAndMarker) {
  const std::string path = Create("part_s.stl");
  auto empty = RegionWith({});
  EXPECT_EQ(append_stl(stream_, nullptr, true), -1);
  EXPECT_EQ(append_stl(stream_, empty.get(), true), -1);
  EXPECT_EQ(ReadBytes(path).size(), 84u) << "no region, no change";

  struct Step {
    int triangles;
    std::uint32_t count;
  };
  // The count is cumulative: 3 triangles give 84 + 150 = 234 bytes, and 5 more bring the count to
  // 8 and the size to 484.
  for (const Step& step : {Step{3, 3}, Step{5, 8}}) {
    auto region = RegionWith(Plain(step.triangles));
    ASSERT_EQ(append_stl(stream_, region.get(), true), 0);
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), 84u + 50u * step.count);
    EXPECT_EQ(U32(bytes, 80), step.count);
    EXPECT_EQ(U32(bytes, 76), ExpectedMarker(step.count));
  }
  EXPECT_EQ(ReadBytes(path).size(), 484u);
}

TEST_F(SupportStlTest, RecordsHoldZeroNormalsZSortedVerticesAndFacingCodes) {
  const std::string path = Create("part_s.stl");
  auto region = RegionWith(
      {{{5, 1, 3}, kFacingBody}, {{1, 2, 3}, kFacingTopPeak}, {{2, 2, 1}, kFacingBottomPeak}});
  ASSERT_EQ(append_stl(stream_, region.get(), true), 0);
  const auto bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 84u + 150u);

  // Written z order and, by x, which stored vertex each one was.
  struct Expected {
    float z[3];
    int stored[3];
    short code;
  };
  const Expected expected[] = {
      {{1, 3, 5}, {1, 2, 0}, kFacingBody},
      {{1, 2, 3}, {0, 1, 2}, kFacingTopPeak},
      {{1, 2, 2}, {2, 0, 1}, kFacingBottomPeak},  // equal heights keep their order
  };
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    // A record is 12 bytes of normal, 36 of vertices and 2 of facing code, so the second starts at
    // 134 and its code lies at 182.
    const std::size_t record = 84 + 50 * static_cast<std::size_t>(t);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(F32(bytes, record + 4 * k), 0.0f);
    for (int k = 0; k < 3; ++k) {
      const std::size_t vertex = record + 12 + 12 * static_cast<std::size_t>(k);
      const R_TRIANGLE& stored = region->triangles[static_cast<std::size_t>(t)];
      // Looked up after the append, so this also fails if sorting reorders the region's own
      // vertices.
      const SbVec3f& want = stored.vertex[expected[t].stored[k]];
      EXPECT_EQ(F32(bytes, vertex), want.x);
      EXPECT_EQ(F32(bytes, vertex + 4), want.y);
      EXPECT_EQ(F32(bytes, vertex + 8), expected[t].z[k]);
    }
    std::int16_t code = -1;
    std::memcpy(&code, bytes.data() + record + 48, 2);
    EXPECT_EQ(code, expected[t].code);
  }

  // Without sorting the stored order is written.
  std::FILE* plain = std::tmpfile();
  ASSERT_NE(plain, nullptr);
  // Returns the number of triangles and writes bare records without a header, so the first record
  // starts at byte 0.
  EXPECT_EQ(region->dump_stl(plain, false), 3);
  // Needed between writing and reading on the same stream.
  std::rewind(plain);
  unsigned char record[50];
  ASSERT_EQ(std::fread(record, sizeof record, 1, plain), 1u);
  std::fclose(plain);
  const std::vector<unsigned char> first(record, record + 50);
  EXPECT_EQ(F32(first, 12 + 8), 5.0f);
  EXPECT_EQ(F32(first, 24 + 8), 1.0f);
  EXPECT_EQ(F32(first, 36 + 8), 3.0f);
}

TEST_F(SupportStlTest, UnwritableFileLeavesNoStream) {
  // Starting from a non-null stream shows that the failed open itself sets it to null.
  std::FILE* stream = stdout;  // whatever it held before is replaced
  create_stl_head(stream, Path("no/such/folder/part_s.stl"));
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(append_stl(stream, RegionWith(Plain(1)).get(), true), -1);
}

TEST_F(SupportStlTest, AdmeshReadsAWrittenSupportFile) {
  const std::string path = Create("part_s.stl");
  for (int n : {3, 5}) {
    auto region = RegionWith(Plain(n));
    ASSERT_EQ(append_stl(stream_, region.get(), true), 0);
  }
  std::fclose(stream_);
  // Keeps TearDown from closing the stream again.
  stream_ = nullptr;
  const auto [status, facets] = admesh_runner::RunAdmesh(path);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(facets, 8);
}

}  // namespace
