/*
 * Exercises the CTL triangle mesh through small hand-made meshes whose results can be worked out
 * on paper. The fixture fills one indexed mesh from a list of triangles and computes its normals,
 * an operation runs on it, and the vertex, triangle and normal arrays are compared with expected
 * numbers. Operations that write STL files are checked from outside as well, by running admesh on
 * the file and reading figures out of its printed report. Some operations also change the
 * tolerance in korvoit::mesh::state(), which is shared by all meshes. The bottom-cut functions and
 * the matrix helpers are tested on plain data without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/part_placement.h"
#include "korvoit/SupportGeneration/z_compensation.h"
#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using admesh_runner::ReportNumber;
using admesh_runner::RunAdmesh;

// admesh's report of a file: its exit status and what it printed.
struct Checked {
  int status = -1;
  int facets = -1;
  std::string output;
  // Looks the figure up in the saved report by its printed label, so a label has to match admesh's
  // wording exactly.
  double Number(const std::string& label) const { return ReportNumber(output, label); }
};

Checked Check(const std::string& path) {
  Checked checked;
  const auto result = RunAdmesh(path, nullptr, std::string(), &checked.output);
  checked.status = result.status;
  checked.facets = result.facets;
  return checked;
}
using work_stl_fixture::Mesh;
using work_stl_fixture::Triangle;

using work_stl_fixture::kIdentity;

// The corner order is kept, and it decides which way the triangle faces: (0,0,0), (1,0,0), (0,1,0)
// turns counter-clockwise seen from above and gets the normal +z.
Triangle Tri(const PbVec3f& a, const PbVec3f& b, const PbVec3f& c) {
  Triangle t;
  const PbVec3f* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    t.v[k][0] = corners[k]->x;
    t.v[k][1] = corners[k]->y;
    t.v[k][2] = corners[k]->z;
  }
  return t;
}

// An axis-aligned box of 12 triangles, counter-clockwise seen from outside
// (or all reversed).
Mesh Cuboid(float x0, float y0, float z0, float x1, float y1, float z1, bool reversed = false) {
  // Corners 0 to 3 go round the bottom and 4 to 7 go round the top in the same order, so corner i
  // + 4 stands directly above corner i.
  const PbVec3f p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                        {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Each quad is listed so that it faces outward. The bottom runs 0, 3, 2, 1, which is clockwise
  // seen from above and therefore faces down.
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  Mesh mesh;
  for (const auto& q : quads) {
    // Both halves share the diagonal from q[0] to q[2] and run along it in opposite directions, as
    // neighbours in a closed surface must.
    Triangle a = Tri(p[q[0]], p[q[1]], p[q[2]]);
    Triangle b = Tri(p[q[0]], p[q[2]], p[q[3]]);
    // Swapping two corners turns the triangle over without moving any point.
    if (reversed) {
      std::swap(a.v[1], a.v[2]);
      std::swap(b.v[1], b.v[2]);
    }
    mesh.push_back(a);
    mesh.push_back(b);
  }
  return mesh;
}

class MeshOperationsTest : public support_fixture::MeshTempDirTest {
 protected:
  CTL mesh{0, 0};
  // The normals are computed here because sorting, offsetting and the flat-triangle search are
  // tested with them in place. A failed ASSERT_EQ leaves Fill only; the calling test goes on.
  void Fill(const Mesh& source) {
    support_fixture::FillCtl(mesh, source, /*keep_attributes=*/false);
    ASSERT_EQ(mesh.Calculate_normals(), 0);
  }
  // Looks the corner up through the triangle's vertex index, so after a sort it shows the new
  // order of triangles and corners.
  PbVec3f Corner(int triangle, int k) {
    return mesh.vertex_array[static_cast<std::uint32_t>(
        mesh.triangle_array[static_cast<std::uint32_t>(triangle)].v[k])];
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(MeshOperationsTest, AreaAndVolume) {
  // The right triangle with legs of 1 has area 0.5; doubled that is 1, and squared it is still 1.
  // Three points on a line give 0.
  EXPECT_FLOAT_EQ(CTL::areaX2sq({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 1.0f);
  EXPECT_FLOAT_EQ(CTL::areaX2sq({0, 0, 0}, {2, 0, 0}, {5, 0, 0}), 0.0f);
  Fill({Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0})});
  EXPECT_FLOAT_EQ(mesh.area(), 0.5f);

  // A unit box has volume 1 whichever way its triangles turn.
  for (bool reversed : {false, true}) {
    CTL box(0, 0);
    // The box lies away from the origin, at 2..3, 3..4 and 4..5, so a result that depended on
    // position would show up here.
    support_fixture::FillCtl(box, Cuboid(2, 3, 4, 3, 4, 5, reversed), false);
    EXPECT_FLOAT_EQ(box.volume(), 1.0f) << reversed;
    EXPECT_FLOAT_EQ(box.area(), 6.0f);
  }
}

TEST_F(MeshOperationsTest, SortsRotateTheLowestCornerFirstAndCarryNormals) {
  // A high triangle standing on edge, one with two equally low corners, a
  // flat low one.
  Fill({Tri({0, 0, 5}, {1, 0, 6}, {0, 1, 7}), Tri({0, 0, 1}, {1, 0, 1}, {0, 0, 3}),
        Tri({5, 5, 0}, {6, 5, 0}, {5, 6, 0})});
  // A copy taken before the sort. This triangle has lowest z 1, between 0 and 5, so it sits at
  // index 1 before and after sorting, with its normal along -y.
  const VECTOR tied_normal = mesh.normal_array[1];
  mesh.z_sort_ascending();
  EXPECT_EQ(mesh.header.triangle_order, kCtlSortedAscending);
  EXPECT_FLOAT_EQ(Corner(0, 0).z, 0.0f);
  // Equal lowest corners: the second comes first, the cyclic order stays.
  EXPECT_FLOAT_EQ(Corner(1, 0).x, 1.0f);
  // The corners (0,0,1), (1,0,1), (0,0,3) have become (1,0,1), (0,0,3), (0,0,1). That is a pure
  // rotation, so the triangle still faces the same way and its normal stays valid.
  EXPECT_FLOAT_EQ(Corner(1, 1).z, 3.0f);
  EXPECT_FLOAT_EQ(Corner(2, 0).z, 5.0f);
  // The normals follow their triangles.
  EXPECT_FLOAT_EQ(mesh.normal_array[1].y, tied_normal.y);
  EXPECT_FLOAT_EQ(mesh.normal_array[0].z, 1.0f);

  // Descending order starts each triangle with its highest corner: the triangle with heights 5, 6
  // and 7 comes first and begins at 7.
  mesh.z_sort_descending();
  EXPECT_EQ(mesh.header.triangle_order, kCtlSortedDescending);
  EXPECT_FLOAT_EQ(Corner(0, 0).z, 7.0f);
  EXPECT_FLOAT_EQ(Corner(2, 0).z, 0.0f);
  EXPECT_FLOAT_EQ(mesh.normal_array[2].z, 1.0f);

  // A recorded order is trusted: changed heights are not sorted again.
  mesh.vertex_array[0].z = -100.0f;
  // The header already names the wanted order, so the call leaves the triangles alone. Code that
  // moves vertices must also change triangle_order if it needs a new sort.
  mesh.header.triangle_order = kCtlSortedAscending;
  const R_INT4 first = mesh.triangle_array[0];
  mesh.z_sort_ascending();
  EXPECT_EQ(mesh.triangle_array[0].v[0], first.v[0]);
}

TEST_F(MeshOperationsTest, DegeneratesGoAndTheMovedTriangleIsCheckedToo) {
  Fill({Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Tri({0, 0, 1}, {1, 0, 1}, {0, 1, 1}),
        Tri({0, 0, 2}, {1, 0, 2}, {0, 1, 2})});
  // The second and the last are degenerate: the last moves into the second's
  // place and goes too.
  mesh.triangle_array[1].v[1] = mesh.triangle_array[1].v[0];
  mesh.triangle_array[2].v[2] = mesh.triangle_array[2].v[1];
  // Slot 1 is removed and triangle 2 takes its place, so the same slot has to be tested again
  // before moving on: the count goes from 3 to 2 to 1. The normals must shrink in step.
  mesh.eliminate_degenerates();
  EXPECT_EQ(mesh.num_triangles(), 1);
  EXPECT_EQ(mesh.normal_array.numEle, 1);
  EXPECT_FLOAT_EQ(Corner(0, 0).z, 0.0f);
}

TEST_F(MeshOperationsTest, ApproximateClustersOnlyBelowTheTriangleCount) {
  Fill(Cuboid(0, 0, 0, 1, 1, 1));
  // A reference into the shared state, so the checks below see what approximate() writes there;
  // the next line keeps the old value as a copy.
  float& distance = korvoit::mesh::state().MIN_DISTANCE;
  const float before = distance;
  // Targets at or above the 12 triangles present, and targets of zero or less, return 0 and touch
  // neither the mesh nor the shared distance.
  for (int target : {12, 13, 0, -5}) {
    EXPECT_EQ(mesh.approximate(target), 0) << target;
    EXPECT_EQ(distance, before);
    EXPECT_EQ(mesh.num_triangles(), 12);
  }
  // Two triangles' worth of area for one triangle: every corner falls into
  // one cluster and every triangle degenerates.
  EXPECT_EQ(mesh.approximate(1), 1);
  // The box has area 6, and the square root of 6 is about 2.45. The box's diagonal is only about
  // 1.73, so no two corners are far enough apart to stay separate.
  EXPECT_FLOAT_EQ(distance, std::sqrt(6.0f));
  EXPECT_EQ(mesh.num_vertices(), 1);
  EXPECT_EQ(mesh.num_triangles(), 0);
}

TEST_F(MeshOperationsTest, FlatTrianglesWithinAboutFiveDegrees) {
  struct Case {
    float degrees;
    bool down;
    size_t vents, drains;
  };
  // Upward triangles count as vents and downward ones as drains. The normal's z is the cosine of
  // the tilt, about 0.9962 at 5 degrees and 0.9945 at 6, so the limit lies between those two.
  const Case cases[] = {{0, false, 1, 0}, {5, false, 1, 0}, {6, false, 0, 0},
                        {5, true, 0, 1},  {6, true, 0, 0},  {90, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << (c.down ? " down" : " up"));
    const float a = c.degrees * 3.14159265f / 180.0f;
    // Tilted about the x axis; reversed to face down.
    PbVec3f p0{0, 0, 0}, p1{1, 0, 0}, p2{0, std::cos(a), std::sin(a)};
    CTL flat(0, 0);
    support_fixture::FillCtl(flat, {c.down ? Tri(p0, p2, p1) : Tri(p0, p1, p2)}, false);
    ASSERT_EQ(flat.Calculate_normals(), 0);
    flat.FindVDTriangles(kIdentity);
    EXPECT_EQ(flat.ventsAndDrains.ventTriangles.size(), c.vents);
    EXPECT_EQ(flat.ventsAndDrains.drainTriangles.size(), c.drains);
  }
  // The placement's rotation counts: a wall turned onto its back is flat.
  CTL wall(0, 0);
  support_fixture::FillCtl(wall, {Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1})}, false);
  ASSERT_EQ(wall.Calculate_normals(), 0);  // faces -y
  // Rows times column vectors: the wall's normal (0,-1,0) becomes (0,0,-1), which faces down and
  // makes a drain. Using the transposed matrix would turn it up and give a vent instead.
  const float onBack[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  wall.FindVDTriangles(onBack);
  EXPECT_EQ(wall.ventsAndDrains.drainTriangles.size(), 1u);
  // Selected first, so that clearing the selection has something to undo.
  wall.ventsAndDrains.drainTriangles[0].selected = true;
  wall.ventsAndDrains.UnselectedAllDrainTriangles();
  EXPECT_FALSE(wall.ventsAndDrains.drainTriangles[0].selected);
}

// The shell of a 20 mm cube, 1 mm thick: every corner moves inward along the
// mean of its three faces' normals, so the inner cube's side is 20 - 2/sqrt(3).
TEST_F(MeshOperationsTest, CubeShellIsASecondClosedShellInsideOut) {
  Fill(Cuboid(0, 0, 0, 20, 20, 20));
  // The thickness must be set before offset_ctl(), which builds the shell from it and from the
  // normals that Fill computed.
  mesh.shell_thickness = 1.0f;
  ASSERT_EQ(mesh.offset_ctl(), 0);
  EXPECT_EQ(mesh.shell_built, 1);
  // Moving a corner by 1 along the cube's diagonal shifts it by 1/sqrt(3), about 0.577, on each
  // axis. Both ends of a side move, so the side becomes about 18.845 and the wall's volume about
  // 1307.2.
  const double inner = 20.0 - 2.0 / std::sqrt(3.0);
  const double expected = 8000.0 - inner * inner * inner;

  const std::string shell = Path("shell.stl");
  // Success is 1 for the STL writers but 0 for offset_ctl() and MergeShellAndCTLintoCTL(), so the
  // checks differ from call to call.
  ASSERT_EQ(mesh.SaveCTLandShellAsSTL(shell), 1);
  const auto checked = Check(shell);
  ASSERT_EQ(checked.status, 0) << checked.output;
  // 12 outer and 12 inner triangles. The two surfaces share no vertex, hence two parts.
  EXPECT_EQ(checked.facets, 24);
  EXPECT_EQ(checked.Number("Number of parts"), 2);
  EXPECT_EQ(checked.Number("Total disconnected facets"), 0);
  EXPECT_EQ(checked.Number("Backwards edges"), 0);
  EXPECT_NEAR(checked.Number("Volume"), expected, 0.05);

  // Merged into the mesh: the same solid with a cavity.
  ASSERT_EQ(mesh.MergeShellAndCTLintoCTL(), 0);
  EXPECT_EQ(mesh.num_triangles(), 24);
  EXPECT_EQ(mesh.num_vertices(), 16);
  // The inner surface faces into the cavity, so its volume is subtracted from the outer 8000.
  EXPECT_NEAR(mesh.volume(), expected, 0.05);
  const std::string merged = Path("merged.stl");
  ASSERT_EQ(mesh.SaveCTLasSTL(merged), 1);
  const auto again = Check(merged);
  EXPECT_EQ(again.Number("Number of parts"), 2);
  EXPECT_EQ(again.Number("Total disconnected facets"), 0);
  EXPECT_EQ(again.Number("Backwards edges"), 0);
  EXPECT_NEAR(again.Number("Volume"), expected, 0.05);
}

TEST_F(MeshOperationsTest, ShortEdgesLimitTheOffset) {
  struct Case {
    float thickness;
    float moved;
  };
  // Edges of 0.05: the root is raised to 0.1 and halved when the thickness
  // reaches it.
  for (const Case& c : {Case{0.2f, 0.05f}, Case{0.1f, 0.05f}, Case{0.08f, 0.08f}}) {
    // Thicknesses 0.2 and 0.1 both reach the raised root of 0.1 and give 0.05. Thickness 0.08
    // stays below it and is used whole; it also stays inside the box, whose diagonal is about
    // 0.087.
    CTL small(0, 0);
    support_fixture::FillCtl(small, Cuboid(0, 0, 0, 0.05f, 0.05f, 0.05f), false);
    ASSERT_EQ(small.Calculate_normals(), 0);
    small.shell_thickness = c.thickness;
    ASSERT_EQ(small.offset_ctl(), 0);
    // Shell vertex i is the offset copy of mesh vertex i, so equal indices can be compared
    // directly.
    const PbVec3f v = small.vertex_array[0];
    const PbVec3f s = small.shell_vertex_array[0];
    const float moved = std::sqrt((v.x - s.x) * (v.x - s.x) + (v.y - s.y) * (v.y - s.y) +
                                  (v.z - s.z) * (v.z - s.z));
    EXPECT_NEAR(moved, c.moved, 1e-6) << c.thickness;
  }
}

TEST_F(MeshOperationsTest, OffsetsThatCrossThePartAreHalvedOrRefused) {
  Fill(Cuboid(0, 0, 0, 1, 1, 1));
  // The corner at the origin pushed along the diagonal into the box: the far
  // faces are crossed until the offset falls below the diagonal's length.
  mesh.vertex_normal_array.initAllocate(mesh.num_vertices());
  int origin = 0;
  // The corner is searched by position, so the test does not depend on the order in which FillCtl
  // stores vertices.
  for (int v = 0; v < mesh.num_vertices(); ++v) {
    const PbVec3f p = mesh.vertex_array[static_cast<std::uint32_t>(v)];
    if (p.x == 0 && p.y == 0 && p.z == 0) origin = v;
  }
  // The unit normal points out of the box at the origin; the offset goes against it and so heads
  // for the opposite corner.
  const float k = -1.0f / std::sqrt(3.0f);
  mesh.vertex_normal_array[static_cast<std::uint32_t>(origin)] = {k, k, k};
  // The diagonal is about 1.73 long: 4 and then 2 overshoot it, 1 does not. An offset of 1.5
  // already fits and comes back unchanged.
  EXPECT_FLOAT_EQ(mesh.validate_offset(origin, 4.0f, 12), 1.0f);
  EXPECT_FLOAT_EQ(mesh.validate_offset(origin, 1.5f, 12), 1.5f);

  // A shell that still crossed is reported and neither written nor merged.
  mesh.shell_thickness = 0.1f;
  ASSERT_EQ(mesh.offset_ctl(), 0);
  // Set by hand after a good offset, to reach the refusal without needing a part whose shell
  // really crosses.
  mesh.shell_invalid_vertices = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(mesh.SaveCTLandShellAsSTL(Path("bad.stl")), 0);
  EXPECT_EQ(mesh.MergeShellAndCTLintoCTL(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not written"), std::string::npos);
  // The refusal comes before the file is created, so not even an empty one is left behind.
  EXPECT_FALSE(std::ifstream(Path("bad.stl")).good());
  EXPECT_EQ(mesh.num_triangles(), 12);
}

TEST_F(MeshOperationsTest, ZCompensationRaisesTheBottomAndStaysClosed) {
  Fill(Cuboid(0, 0, 0, 20, 20, 20));
  const std::string path = Path("zcomp.stl");
  ASSERT_EQ(mesh.ShiftTrianglesInZForZComp(0.3f, path), 0);
  const auto checked = Check(path);
  ASSERT_EQ(checked.status, 0) << checked.output;
  EXPECT_EQ(checked.facets, 12);
  EXPECT_EQ(checked.Number("Number of parts"), 1);
  EXPECT_EQ(checked.Number("Total disconnected facets"), 0);
  EXPECT_NEAR(checked.Number("Min Z"), 0.3, 1e-5);
  EXPECT_NEAR(checked.Number("Max Z"), 20.0, 1e-5);
  // The raised floor takes 0.3 off the height of 20 over a base of 20 by 20: 400 * 19.7 = 7880.
  EXPECT_NEAR(checked.Number("Volume"), 400.0 * 19.7, 0.05);
  // The mesh itself is unchanged.
  mesh.recalculate_extents();
  EXPECT_FLOAT_EQ(mesh.minz, 0.0f);
  EXPECT_EQ(mesh.ShiftTrianglesInZForZComp(0.3f, Path("no/such/folder/z.stl")), 1);
}

TEST(ZCompensationCuts, KnivesAndTrimsFollowTheSharedEdges) {
  // A bottom triangle and a wall on its first edge.
  const TheTriangle bottom{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, -1}, 0};
  // The wall runs along the shared edge in the opposite direction, from (0,10,0) to (0,0,0), as
  // outward-facing neighbours do.
  const TheTriangle wall{{0, 10, 0}, {0, 0, 0}, {0, 0, 10}, {-1, 0, 0}, 1};
  std::vector<TheTriangle> down = {bottom};
  std::vector<TheTriangle> up = {wall};
  std::vector<TheSegment> segments = MakeEdgeSegments(down);
  ASSERT_EQ(segments.size(), 3u);

  const std::vector<TheKnife> knives = CreateKnifeBucket(up, segments, 1.0f);
  ASSERT_EQ(knives.size(), 1u);
  EXPECT_EQ(knives[0].segment, 0);
  EXPECT_EQ(knives[0].triangle, 1);
  // (0,10,0) moved toward the wall's top corner to z = 1: (0, 9, 1).
  EXPECT_FLOAT_EQ(knives[0].vertex1.y, 9.0f);
  EXPECT_FLOAT_EQ(knives[0].vertex1.z, 1.0f);
  EXPECT_FLOAT_EQ(knives[0].vertex2.z, 1.0f);
  EXPECT_EQ(up[0].vertex1.z, 0.0f) << "making knives cuts nothing";

  TrimUpfacingTriangles(up, segments, 1.0f);
  EXPECT_EQ(segments[0].trimmed, 1);
  EXPECT_FLOAT_EQ(up[0].vertex1.z, 1.0f);
  EXPECT_FLOAT_EQ(up[0].vertex2.z, 1.0f);
  // This call gets no height and no walls: it relies on what TrimUpfacingTriangles() left in the
  // segments, so the up-facing triangles must be trimmed first.
  TrimDownfacingTriangles(down, segments);
  EXPECT_FLOAT_EQ(down[0].vertex1.y, 9.0f);
  EXPECT_FLOAT_EQ(down[0].vertex1.z, 1.0f);
  EXPECT_FLOAT_EQ(down[0].vertex2.z, 1.0f);

  std::vector<TheTriangle> main = {bottom, wall};
  // The trimmed wall overwrites the entry for triangle 1; the bottom is not in the up list and
  // keeps its old height.
  DumpTheUpBucketIntoMainBucket(up, main);
  EXPECT_FLOAT_EQ(main[1].vertex1.z, 1.0f);
  EXPECT_FLOAT_EQ(main[0].vertex1.z, 0.0f);

  // Starts at a value the comparison does not produce here: 2 means equal with the ends swapped, 0
  // means no match, and it is written in both cases.
  int direction = -1;
  TheSegment reversed;
  reversed.vertex1 = segments[0].vertex2;
  reversed.vertex2 = segments[0].vertex1;
  EXPECT_TRUE(segments[0].CompareSegmentBothDirections(reversed, 1e-6f, &direction));
  EXPECT_EQ(direction, 2);
  EXPECT_FALSE(segments[0].CompareSegmentBothDirections(segments[1], 1e-6f, &direction));
  EXPECT_EQ(direction, 0);
}

TEST_F(MeshOperationsTest, DumpsGoToTheGivenPaths) {
  Fill(Cuboid(0, 0, 0, 1, 1, 1));
  mesh.SetUnits(1);
  EXPECT_EQ(mesh.dumpshell(Path("shell.txt")), 0) << "no shell yet";
  ASSERT_EQ(mesh.dumpctl(Path("mesh.txt")), 1);
  const std::string text = Text(Path("mesh.txt"));
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("Number of Triangles : 12\nVolume              : 1.000000\n"
                       "Area                : 6.000000\nUnits               : MM\n\nTRIANGLE 1\n",
                       0),
            0u);
  EXPECT_NE(text.find("[calculated]\nLength    : 1.000000 \n\n"), std::string::npos);
  EXPECT_NE(text.find("End of ctl file\n\nVertex 1: "), std::string::npos);

  mesh.shell_thickness = 0.1f;
  ASSERT_EQ(mesh.offset_ctl(), 0);
  ASSERT_EQ(mesh.dumpshell(Path("shell.txt")), 1);
  const std::string shell = Text(Path("shell.txt"));
  EXPECT_EQ(shell.rfind("Number of Triangles : 12\nOFFSET TRIANGLE 1 \nVertex 1 : ", 0), 0u);
  // The closing line is 29 characters long, counting the blank before the newline and the newline
  // itself.
  EXPECT_EQ(shell.substr(shell.size() - 29), "End of offsetted shell file \n");
  EXPECT_EQ(mesh.dumpctl(Path("no/such/folder/mesh.txt")), 0);
}

TEST_F(MeshOperationsTest, MirrorPlacesAndTurnsTheCopyBackOutward) {
  Fill(Cuboid(0, 0, 0, 1, 1, 1));
  PartInfo source, target;
  source.triangle_count = 12;
  source.counts[0] = 7;
  source.further_flag = 1;
  // Set so that the later check for 0 proves that mirror() clears it in the target.
  target.further_flag = 1;
  source.placement.matrix[1][3] = 2.0f;   // placed 2 up in y
  source.placement.triples[2][0] = 5.0f;  // reference point x
  source.placement.triples[3][0] = 2.0f;  // size x
  source.placement.triples[0][0] = 1.0f;
  source.placement.triples[0][1] = 4.0f;
  CTL other(0, 0);
  mesh.mirror(other, /*x axis*/ 2, /*inches*/ 0, /*offset*/ 1.0f, source, target);
  ASSERT_EQ(other.num_triangles(), 12);
  other.recalculate_extents();
  // x becomes 2*5 + 1 + 2 - x: [0, 1] -> [12, 13]; y placed by 2.
  EXPECT_FLOAT_EQ(other.minx, 12.0f);
  EXPECT_FLOAT_EQ(other.maxx, 13.0f);
  EXPECT_FLOAT_EQ(other.miny, 2.0f);
  // The volume is positive for either winding, so it cannot show whether the copy faces outward;
  // the normals are examined for that.
  EXPECT_FLOAT_EQ(other.volume(), 1.0f);
  // Still outward: the bottom's normal points down.
  bool found_bottom = false;
  for (int t = 0; t < 12; ++t) {
    const VECTOR n = other.normal_array[static_cast<std::uint32_t>(t)];
    const R_INT4& tri = other.triangle_array[static_cast<std::uint32_t>(t)];
    if (other.vertex_array[static_cast<std::uint32_t>(tri.v[0])].z == 0 &&
        other.vertex_array[static_cast<std::uint32_t>(tri.v[1])].z == 0 &&
        other.vertex_array[static_cast<std::uint32_t>(tri.v[2])].z == 0) {
      EXPECT_FLOAT_EQ(n.z, -1.0f);
      found_bottom = true;
    }
  }
  // Without this the loop could pass by finding no bottom triangle at all.
  EXPECT_TRUE(found_bottom);
  EXPECT_EQ(target.counts[0], 7);
  EXPECT_EQ(target.further_flag, 0);
  EXPECT_FLOAT_EQ(target.placement.triples[0][0], 4.0f);  // moved by offset + size
  EXPECT_FLOAT_EQ(target.placement.triples[0][1], 4.0f);
  EXPECT_FLOAT_EQ(target.placement.triples[3][0], 2.0f);  // the size is copied
}

TEST_F(MeshOperationsTest, CopiesUnitsAndRounding) {
  Fill(Cuboid(0, 0, 0, 1, 1, 1));
  mesh.SetUnits(1);
  mesh.vertex_array[0].x = 1.2345675f;
  mesh.vertex_array[0].y = -1.2345675f;
  CTL other(0, 0);
  mesh.copy(other);
  EXPECT_EQ(other.num_triangles(), 12);
  EXPECT_EQ(other.num_vertices(), 8);
  EXPECT_EQ(other.header.units, 1);
  EXPECT_FLOAT_EQ(other.volume(), mesh.volume());
  mesh.truncateVertices();
  // Rounding is to six decimals with halves going upward: 1.2345675 becomes 1.234568 and
  // -1.2345675 becomes -1.234567.
  EXPECT_FLOAT_EQ(mesh.vertex_array[0].x, 1.234568f);
  EXPECT_FLOAT_EQ(mesh.vertex_array[0].y, -1.234567f);

  // The units of a triangle list file, in either byte order.
  ASSERT_EQ(mesh.SaveCTLModel(Path("m.ctl"), kIdentity, 1), 0);
  std::FILE* file = std::fopen(Path("m.ctl").c_str(), "rb");
  CTL probe(0, 0);
  EXPECT_EQ(probe.get_units(file), 1);
  // get_units() puts the file position back, so the same handle can go on to be read from the
  // start.
  EXPECT_EQ(std::ftell(file), 0);
  std::fclose(file);

  // Large mode copies only the count, units and extents.
  CTL large(0, 0);
  large.large_mode = 1;
  // Only the header carries this count; no triangles are stored behind it.
  large.header.num_triangles = 99;
  large.maxz = 7;
  // The ordinary copy leaves the target as it was when the source is in large mode; copy_large()
  // has to be called instead.
  large.copy(other);
  EXPECT_EQ(other.num_triangles(), 12);
  large.copy_large(other);
  EXPECT_EQ(other.num_triangles(), 99);
  EXPECT_EQ(other.num_vertices(), 0);
  EXPECT_EQ(other.large_mode, 1);
  EXPECT_FLOAT_EQ(other.maxz, 7.0f);
}

TEST_F(MeshOperationsTest, LoadStlFileComputesNormalsAndMarksAscii) {
  const std::string path = Path("t.stl");
  {
    // The inner block closes the stream, and so flushes it, before the file is opened for reading.
    // The facet's normal is written as 0 0 0, so the +z found at the end must have been computed
    // from the corners.
    std::ofstream out(path);
    out << "solid t\n facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
           "   vertex 0 1 0\n  endloop\n endfacet\nendsolid t\n";
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  int ascii = 1;
  CTL loaded(0, 0);
  EXPECT_EQ(loaded.LoadSTLFile(file, 0, &ascii, 0, 0.5f, 0), 0);
  // LoadSTLFile() leaves the handle open; closing it is up to the caller.
  std::fclose(file);
  EXPECT_EQ(ascii, 0);
  EXPECT_EQ(loaded.ascii_source, 1);
  EXPECT_FLOAT_EQ(korvoit::mesh::state().MIN_DISTANCE, 1e-6f) << "its own tolerance is used";
  ASSERT_EQ(loaded.normal_array.numEle, 1);
  EXPECT_FLOAT_EQ(loaded.normal_array[0].z, 1.0f);
}

TEST(MeshMatrices, InverseRotationAndManyPoints) {
  // A quarter turn about z with a translation.
  const float m[4][4] = {{0, -1, 0, 3}, {1, 0, 0, 4}, {0, 0, 1, 5}, {0, 0, 0, 1}};
  float inverse[4][4], product[4][4];
  MATRICES::TransMatInverse(inverse, m);
  MATRICES::matmult(product, inverse, m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(product[r][c], r == c ? 1.0f : 0.0f);

  float r3[3][3];
  MATRICES::ExtractRotationMatrix(r3, m);
  float v[3] = {1, 0, 0};
  // Input and output are the same array, so the product must be finished before anything is
  // stored: writing v[0] = 0 early would also turn v[1] into 0 instead of 1.
  MATRICES::MatVecMult3x3(v, r3, v);
  EXPECT_FLOAT_EQ(v[0], 0.0f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);

  // Two points, (1, 0, 0) and (0, 2, 0), as rows of x, y, z and w.
  const float in[8] = {1, 0, 0, 2, 0, 0, 1, 1};
  float out[8];
  MATRICES::MultipleNVerts(2, out, m, in);
  // The first point turns to (0,1,0) and moves to (3,5,5); the second turns to (-2,0,0) and moves
  // to (1,4,5). Read down the columns of the four rows to find each point.
  const float expected[8] = {3, 1, 5, 4, 5, 5, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

}  // namespace
