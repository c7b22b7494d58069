#include "korvoit/SupportGeneration/stl_to_ctl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace stl_to_ctl_test {

using namespace work_stl_fixture;

class StlToCtlTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // Reads the triangle list file back with region finding's reader.
  static int ReadList(const std::string& path, COMPRESSED_STL& list) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return -100;
    return list.fp_read(file.get());
  }

  // Number of corners of the list that differ from the mesh's (each
  // triangle's corners in order) plus attributes that differ.
  static int Mismatches(COMPRESSED_STL& list, const Mesh& mesh, float tolerance = 0.0f) {
    const auto differ = [tolerance](float a, float b) { return std::fabs(a - b) > tolerance; };
    int wrong = 0;
    for (std::size_t t = 0; t < mesh.size(); ++t) {
      const R_INT4& triangle = list.triangle_array[static_cast<std::uint32_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const SbVec3f& v = list.vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
        if (differ(v.x, mesh[t].v[k][0]) || differ(v.y, mesh[t].v[k][1]) ||
            differ(v.z, mesh[t].v[k][2])) {
          ++wrong;
        }
      }
      if (triangle.attribute != static_cast<std::int16_t>(mesh[t].attribute)) ++wrong;
    }
    return wrong;
  }
};

// 1, 2 and 3 triangles leave 2 to 6 padding bytes; 32,768 fill one deciphering
// chunk exactly and 32,769 need a second chunk of one record. Triangles that
// share no vertex are a valid mesh of 3n vertices.
TEST_F(StlToCtlTest, WorkStlBecomesTriangleListBesideIt) {
  for (int n : {1, 2, 3, 4, 32768, 32769}) {
    SCOPED_TRACE("triangles " + std::to_string(n));
    // The folder's dots must not move the triangle list file.
    std::filesystem::create_directories(dir_ / "job.v2");
    const std::string stl = Path("job.v2/part_velmora.stl");
    const std::string ctl = Path("job.v2/part_velmora.ctl");
    std::filesystem::remove(ctl);
    const Mesh mesh = SeparateTriangles(n);
    WriteWorkStl(stl, mesh);

    ASSERT_EQ(StlToCtl::CtlFileName(stl), ctl);
    ASSERT_EQ(StlToCtl::LoadSTL_SaveCTL(stl, 0, kIdentity), 0);
    COMPRESSED_STL list;
    ASSERT_EQ(ReadList(ctl, list), n);
    EXPECT_EQ(list.num_vertices(), 3 * n);
    EXPECT_EQ(list.units, 0);
    EXPECT_EQ(Mismatches(list, mesh), 0);
  }
}

TEST_F(StlToCtlTest, RepeatedCornersMergeAndPlacementApplies) {
  const std::string stl = Path("box_velmora.stl");
  const std::string ctl = Path("out.ctl");
  WriteWorkStl(stl, Box(2.0f));
  // Half an inch along x; the millimetre part moves 12.7 mm.
  const float shift[4][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(StlToCtl::LoadSTL_SaveCTL(stl, ctl, 1, shift), 0);

  COMPRESSED_STL list;
  ASSERT_EQ(ReadList(ctl, list), 12);
  EXPECT_EQ(list.num_vertices(), 8);
  EXPECT_EQ(list.units, 1);
  Mesh moved = Box(2.0f);
  for (Triangle& t : moved) {
    for (auto& corner : t.v) corner[0] += 12.7f;
  }
  EXPECT_EQ(Mismatches(list, moved, 1e-5f), 0);
}

// A work STL that is shorter than its head or its count fails without
// writing a triangle list file and without reading past what is there.
TEST_F(StlToCtlTest, BrokenWorkStlFailsWithoutOutput) {
  const std::vector<unsigned char> good = [] {
    std::vector<unsigned char> bytes = PlainWorkStlBytes(SeparateTriangles(5));
    Encipher(bytes);
    return bytes;
  }();
  std::vector<unsigned char> zero_count = PlainWorkStlBytes(SeparateTriangles(5));
  std::fill(zero_count.begin() + 84, zero_count.begin() + 88, 0);
  Encipher(zero_count);

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
  };
  const std::vector<Case> cases = {
      {"empty", {}, kStlTruncated},
      {"head cut short", {good.begin(), good.begin() + 40}, kStlTruncated},
      {"head only", {good.begin(), good.begin() + 88}, kStlTruncated},
      {"last block missing", {good.begin(), good.end() - 8}, kStlTruncated},
      {"count zero", zero_count, kStlNoTriangles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stl = Path("broken_velmora.stl");
    WriteBytes(stl, c.bytes);
    EXPECT_EQ(StlToCtl::LoadSTL_SaveCTL(stl, 0, kIdentity), c.result);
    EXPECT_FALSE(std::filesystem::exists(Path("broken_velmora.ctl")));
  }
  EXPECT_EQ(StlToCtl::LoadSTL_SaveCTL(Path("missing_velmora.stl"), 0, kIdentity), kStlNotOpened);
}

TEST(StlToCtlName, CutOnlyInLastComponent) {
  EXPECT_EQ(StlToCtl::CtlFileName("/a/b.c/part_velmora.stl"), "/a/b.c/part_velmora.ctl");
  EXPECT_EQ(StlToCtl::CtlFileName("/a/b.c/part"), "/a/b.c/part.ctl");
  EXPECT_EQ(StlToCtl::CtlFileName("part.v1.stl"), "part.v1.ctl");
}

}  // namespace stl_to_ctl_test
