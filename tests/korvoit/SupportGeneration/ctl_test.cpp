/*
 * Checks a triangle list mesh by building file bytes in memory, writing them to a temporary
 * directory and loading them back through fp_read. One helper stands between the tests and the
 * reader: it records the exit status through a hook, captures stderr and turns a fatal exit into a
 * return value, so both kinds of read failure can be compared in one process. Saved meshes pass
 * through the same helper, which checks writer and reader against each other. The remaining tests
 * build meshes directly and check rotation, normals and construction limits.
 */
#include "korvoit/SupportGeneration/ctl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/byte_order.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "platform/Foundation/ProcessExit.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace ctl_test {

using namespace work_stl_fixture;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// The value -1 means that no fatal exit happened. ReadFile must set it again before each read,
// because a status recorded by one case would otherwise be taken for the result of the next.
int g_exit_status = -1;
void RecordExit(int status) { g_exit_status = status; }

// The bytes of a triangle list file, in host order or fully byte-reversed.
std::vector<unsigned char> CtlBytes(CTL_HEADER header, std::vector<PbVec3f> vertices,
                                    std::vector<R_INT4> triangles, bool reversed = false) {
  // The swap works on the by-value parameters, so the shared constants passed in by the tests stay
  // in host order. Everything is swapped as four-byte words: three for a vertex, four for a
  // triangle (its three indices and the attribute).
  if (reversed) {
    byte_swap(&header, 4, kCtlHeaderWords);
    byte_swap(vertices.data(), 4, static_cast<int>(vertices.size() * 3));
    byte_swap(triangles.data(), 4, static_cast<int>(triangles.size() * 4));
  }
  std::vector<unsigned char> bytes(sizeof header + vertices.size() * 12 + triangles.size() * 16);
  std::memcpy(bytes.data(), &header, sizeof header);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!vertices.empty())
    std::memcpy(bytes.data() + sizeof header, vertices.data(), vertices.size() * 12);
  if (!triangles.empty()) {
    std::memcpy(bytes.data() + sizeof header + vertices.size() * 12, triangles.data(),
                triangles.size() * 16);
  }
  return bytes;
}

// The byte order marker is left as CTL_HEADER constructs it, so a test that wants an unreadable
// marker has to overwrite it afterwards.
CTL_HEADER Header(int vertices, int triangles) {
  CTL_HEADER header;
  header.num_vertices = vertices;
  header.num_triangles = triangles;
  header.units = 1;
  header.format = kCtlFormatIndexed;
  return header;
}

const std::vector<PbVec3f> kFourVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Only the second triangle uses vertex 3, and the negative attribute shows whether the sign
// survives a byte swap.
const std::vector<R_INT4> kTwoTriangles = {{{0, 1, 2}, -3}, {{0, 1, 3}, 7}};

class CtlTest : public support_fixture::MeshTempDirTest {
 protected:
  // The mesh with every attribute 0.
  static void Fill(CTL& mesh, const Mesh& source) {
    support_fixture::FillCtl(mesh, source, /*keep_attributes=*/false);
  }

  // fp_read of the bytes; the exit status (or -1) and what went to stderr.
  int ReadFile(const std::vector<unsigned char>& bytes, CTL& mesh, int& result, std::string& err) {
    const std::string path = Path("mesh.ctl");
    WriteBytes(path, bytes);
    FilePtr file = Open(path);
    g_exit_status = -1;
    result = 0;
    // The hook has to be in place before fp_read runs, and the previous one is put back afterwards
    // so that later tests do not record into this global. When fp_read exits fatally the exception
    // skips the assignment, leaving result at 0.
    const FatalExitHook previous = SetFatalExitHook(&RecordExit);
    CaptureStderr();
    try {
      result = mesh.fp_read(file.get());
    } catch (const FatalExit& exit) {
      EXPECT_EQ(exit.status, g_exit_status);
    }
    err = GetCapturedStderr();
    SetFatalExitHook(previous);
    return g_exit_status;
  }
};

// Callers rely on these exit statuses. A count that the file cannot hold is
// found before anything is sized by it.
TEST_F(CtlTest, UnreadableFileEndsWithItsStatus) {
  CTL_HEADER bad_marker = Header(4, 2);
  bad_marker.byte_order_marker = 5;
  // The whole file is 336 bytes: a header of 256, four vertices of 12 and two triangles of 16. The
  // cuts below follow from this: 255 bytes is one short of a header, and 256 + 40 leaves the
  // vertices 8 bytes short of their 48.
  const std::vector<unsigned char> whole = CtlBytes(Header(4, 2), kFourVertices, kTwoTriangles);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int status;
    const char* message;
  };
  // The largest int as a vertex count would ask for over 25 billion bytes, and 12 times that count
  // overflows an int, so it must end in the same status as a truncated vertex section.
  const std::vector<Case> cases = {
      {"no header", {whole.begin(), whole.begin() + 255}, 1, "Invalid CTL file - No header\n"},
      {"bad marker", CtlBytes(bad_marker, kFourVertices, kTwoTriangles), 2,
       "Invalid CTL file - Invalid Magic Number\n"},
      {"no vertices", CtlBytes(Header(0, 2), {}, kTwoTriangles), 3,
       "Invalid CTL file - Wrong number of facets.\n"},
      {"negative triangles", CtlBytes(Header(4, -1), kFourVertices, {}), 3,
       "Invalid CTL file - Wrong number of facets.\n"},
      {"vertices cut short",
       {whole.begin(), whole.begin() + 256 + 40},
       4,
       "Invalid CTL file - Cannot read vertex_array\n"},
      {"huge vertex count",
       CtlBytes(Header(std::numeric_limits<int>::max(), 2), kFourVertices, kTwoTriangles), 4,
       "Invalid CTL file - Cannot read vertex_array\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTL mesh(0, 0);
    int result;
    std::string err;
    EXPECT_EQ(ReadFile(c.bytes, mesh, result, err), c.status);
    EXPECT_EQ(err, c.message);
  }
}

TEST_F(CtlTest, ReadsEitherByteOrder) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "host order");
    CTL mesh(0, 0);
    int result;
    std::string err;
    ASSERT_EQ(
        ReadFile(CtlBytes(Header(4, 2), kFourVertices, kTwoTriangles, reversed), mesh, result, err),
        -1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(mesh.num_vertices(), 4);
    EXPECT_EQ(mesh.units, 1);
    EXPECT_EQ(mesh.vertex_array[3].z, 1.0f);
    EXPECT_EQ(mesh.triangle_array[1].v[2], 3);
    EXPECT_EQ(mesh.triangle_array[0].attribute, -3);
  }
}

// A short triangle section or a triangle naming a vertex the file does not
// hold fails; the mesh keeps, and counts, only the whole valid triangles.
TEST_F(CtlTest, BadTriangleSectionKeepsOnlyValidTriangles) {
  const std::vector<unsigned char> whole = CtlBytes(Header(4, 2), kFourVertices, kTwoTriangles);
  std::vector<R_INT4> out_of_range = kTwoTriangles;
  // Four vertices have indices 0 to 3, so 4 is the first invalid one. It sits in the second
  // triangle, which leaves the first to be kept.
  out_of_range[1].v[1] = 4;
  std::vector<R_INT4> negative = kTwoTriangles;
  // The bad index is in the first triangle, so nothing is kept although the second triangle is
  // valid: reading stops at the first failure and does not skip over it.
  negative[0].v[0] = -1;
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int kept;
  };
  const std::vector<Case> cases = {
      {"second triangle cut", {whole.begin(), whole.end() - 4}, 1},
      {"index past the vertices", CtlBytes(Header(4, 2), kFourVertices, out_of_range), 1},
      {"negative index", CtlBytes(Header(4, 2), kFourVertices, negative), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTL mesh(0, 0);
    int result;
    std::string err;
    EXPECT_EQ(ReadFile(c.bytes, mesh, result, err), -1);  // no exit
    EXPECT_EQ(result, -1);
    EXPECT_EQ(mesh.num_triangles(), c.kept);
    EXPECT_EQ(mesh.triangle_array.numEle, c.kept);
    // Normals succeed on what is left, even on no triangles, because the rejected triangle is not
    // counted. A counted triangle with a bad index would make this return 1.
    EXPECT_EQ(mesh.Calculate_normals(), 0);
  }
}

// Millimetre coordinates go through the inch matrix converted; coordinates
// are rounded to six decimals (toward zero after adding 0.5).
TEST_F(CtlTest, SaveCtlModelPlacesAndRounds) {
  CTL mesh(0, 0);
  Mesh one = SeparateTriangles(1);
  // Scaled by a million these are about -1234567.5 and 1234567.5. Adding 0.5 and cutting toward
  // zero gives -1234567 and 1234568, so the two signs do not round symmetrically.
  one[0].v[0][0] = -1.2345675f;
  one[0].v[0][1] = 1.2345675f;
  Fill(mesh, one);

  const std::string inches = Path("inches.ctl");
  ASSERT_EQ(mesh.SaveCTLModel(inches, kIdentity, 0), 0);
  CTL back(0, 0);
  int result;
  std::string err;
  ASSERT_EQ(ReadFile(ReadBytes(inches), back, result, err), -1);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(back.header.format, kCtlFormatIndexed);
  EXPECT_EQ(back.units, 0);
  EXPECT_EQ(back.vertex_array[0].x, -1.234567f);
  EXPECT_EQ(back.vertex_array[0].y, 1.234568f);
  EXPECT_EQ(back.vertex_array[2].z, 1.0f);

  const float shift[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const std::string millimetres = Path("mm.ctl");
  ASSERT_EQ(mesh.SaveCTLModel(millimetres, shift, 1), 0);
  CTL moved(0, 0);
  ASSERT_EQ(ReadFile(ReadBytes(millimetres), moved, result, err), -1);
  EXPECT_EQ(moved.units, 1);
  // The matrix moves x by one inch, which is 25.4 in a millimetre mesh, so 0.5 becomes 25.9;
  // unconverted it would be 1.5. The unchanged z below shows that only the translation is
  // converted, not the coordinates.
  EXPECT_NEAR(moved.vertex_array[1].x, 0.5f + 25.4f, 1e-5f);
  EXPECT_NEAR(moved.vertex_array[2].z, 1.0f, 1e-6f);

  // An empty mesh is refused without leaving a file behind.
  CTL empty(0, 0);
  EXPECT_EQ(empty.SaveCTLModel(Path("empty.ctl"), kIdentity, 0), 1);
  EXPECT_EQ(mesh.SaveCTLModel(Path("no/such/dir.ctl"), kIdentity, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("empty.ctl")));
}

// The turns accumulate on one mesh, so each expected position starts from the result of the step
// before, and inserting or reordering a step changes all those after it.
TEST_F(CtlTest, RotationsAreRotations) {
  CTL mesh(0, 0);
  Mesh one;
  one.push_back(Triangle{{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}});
  Fill(mesh, one);
  const auto expect_at = [&mesh](int i, float x, float y, float z) {
    const PbVec3f& v = mesh.vertex_array[static_cast<std::uint32_t>(i)];
    EXPECT_NEAR(v.x, x, 1e-6f) << i;
    EXPECT_NEAR(v.y, y, 1e-6f) << i;
    EXPECT_NEAR(v.z, z, 1e-6f) << i;
  };

  // Set by hand so that the test can see which turns keep the sort order and which clear it.
  mesh.header.triangle_order = kCtlSortedAscending;
  mesh.rotateZ(360.0f);  // nothing at all, not even the extents
  EXPECT_EQ(mesh.extents_valid, 0);
  expect_at(0, 1, 0, 0);
  mesh.rotateZ(90.0f);
  expect_at(0, 0, 1, 0);
  expect_at(1, -2, 0, 0);
  EXPECT_EQ(mesh.extents_valid, 1);
  EXPECT_NEAR(mesh.minx, -2.0f, 1e-6f);
  EXPECT_NEAR(mesh.maxy, 1.0f, 1e-6f);
  EXPECT_EQ(mesh.header.triangle_order, kCtlSortedAscending);  // heights unchanged

  // A right-handed turn about y takes z to x and x to -z (no mirror).
  mesh.rotateY(90.0f);
  expect_at(0, 0, 1, 0);
  expect_at(1, 0, 0, 2);
  expect_at(2, 3, 0, 0);
  EXPECT_EQ(mesh.extents_valid, 0);
  // A turn about y changes the heights, so the order by height no longer holds.
  EXPECT_EQ(mesh.header.triangle_order, kCtlUnsorted);

  mesh.rotateX(90.0f);
  expect_at(0, 0, 0, 1);
  expect_at(1, 0, -2, 0);

  const float r0[3] = {2, 0, 0}, r1[3] = {0, 1, 0}, r2[3] = {0, 0, 1}, r3[3] = {10, 20, 30};
  // The first row doubles x and the last is added as a translation: corner 2 goes from (3, 0, 0)
  // to (16, 20, 30).
  mesh.applyMatrix(r0, r1, r2, r3);
  expect_at(0, 10, 20, 31);
  expect_at(2, 16, 20, 30);

  // Back from 0 degrees to 90 about (10, 20), scale 1: turned about the
  // centre, which is not added back.
  mesh.rotateZbackFirstWithScale(10, 20, 0, 90, 1, 1);
  // Corner 2 at (16, 20) lies (6, 0) from the centre, and a quarter turn makes that (0, 6). Adding
  // the centre back would give (10, 26).
  expect_at(2, 0, 6, 30);
  EXPECT_EQ(mesh.extents_valid, 1);
}

TEST_F(CtlTest, NormalsAndBadTriangles) {
  CTL mesh(0, 0);
  Mesh mesh_source = SeparateTriangles(2);
  mesh_source[1].v[2][0] = mesh_source[1].v[0][0];  // the third corner on the first:
  mesh_source[1].v[2][1] = mesh_source[1].v[0][1];  // a degenerate triangle
  mesh_source[1].v[2][2] = mesh_source[1].v[0][2];
  Fill(mesh, mesh_source);
  ASSERT_EQ(mesh.Calculate_normals(), 0);
  // A degenerate triangle is no failure: it gets a zero normal and still counts, which keeps
  // normals and triangles matched by index.
  EXPECT_EQ(mesh.normal_array.numEle, 2);
  const float length =
      std::hypot(mesh.normal_array[0].x, mesh.normal_array[0].y, mesh.normal_array[0].z);
  EXPECT_FLOAT_EQ(length, 1.0f);
  EXPECT_EQ(mesh.normal_array[1].x, 0.0f);
  EXPECT_EQ(mesh.normal_array[1].z, 0.0f);

  // Vertex 4 belongs to the second triangle, so the first normal is finished before the failure
  // and the count stops at 1.
  mesh.vertex_array[4].y = std::nanf("");
  EXPECT_EQ(mesh.Calculate_normals(), 1);
  EXPECT_EQ(mesh.normal_array.numEle, 1);

  // The coordinate is made finite again so that the next failure comes from the index alone. That
  // index is in the first triangle, hence no normals at all.
  mesh.vertex_array[4].y = 0.0f;
  mesh.triangle_array[0].v[1] = 99;
  EXPECT_EQ(mesh.Calculate_normals(), 1);
  EXPECT_EQ(mesh.normal_array.numEle, 0);
}

// Every mesh that a triangle list file can hold is loaded, never put in
// large mode; odd block sizes fall back to the usual one.
TEST(CtlConstruction, LargeModeOnlyAboveTriangleListLimit) {
  // The limit is one above the largest count a file can hold, so a mesh of exactly that count
  // stays below it. Smaller requests, including 0, are raised to this value, while larger ones are
  // kept.
  EXPECT_EQ(CTL(CTL::kDefaultMaxTriangles, CTL::kDefaultBlockSize).max_triangles, kCtlMaxCount + 1);
  EXPECT_EQ(CTL(0, 0).max_triangles, kCtlMaxCount + 1);
  EXPECT_EQ(CTL(999999999, 0).max_triangles, 999999999);
  EXPECT_EQ(CTL(0, 100).block_size, CTL::kDefaultBlockSize);
  EXPECT_EQ(CTL(0, 65536).block_size, 65536);

  CTL mesh(0, 0);
  EXPECT_EQ(mesh.header.units, kUnitsUnknown);
  EXPECT_EQ(mesh.header.byte_order_marker, kCtlByteOrderMarker);
  EXPECT_EQ(mesh.header.format, kCtlFormatNew);
  EXPECT_STREQ(mesh.suffix(), "ctl");
  // SetUnits has to change the header field and the scale together, since the header starts with
  // unknown units.
  mesh.SetUnits(1);
  EXPECT_EQ(mesh.header.units, 1);
  EXPECT_EQ(mesh.unit_scale, kMillimetreScale);
}

}  // namespace ctl_test
