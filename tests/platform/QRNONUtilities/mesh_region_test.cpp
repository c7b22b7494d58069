#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/platform/opennurbs/mesh_fixtures.h"

namespace {

using mesh_fixtures::UnitCube;

// A flat n x n grid of squares, two triangles each; square (i, j) holds
// faces 2 * (i * n + j) and the one after.
ON_Mesh Grid(int n) {
  ON_Mesh mesh;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) mesh.m_V.Append({float(x), float(y), 0});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      mesh.m_F.Append({{a, b, d, d}});
      mesh.m_F.Append({{a, d, c, c}});
    }
  return mesh;
}

TEST(QRNOpenNURBSMesh, CreaseGrowthStopsAtSharperEdges) {
  const ON_Mesh cube = UnitCube();
  const struct {
    double angle;
    std::set<int> faces;
  } cases[] = {
      {2.0, {2, 3}},  // the top face's two triangles
      {89.0, {2, 3}},
      {91.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    std::vector<int> faces = {2};
    std::vector<bool> marks;
    ASSERT_EQ(QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(cube, c.angle, faces, marks), 0);
    EXPECT_EQ(faces.front(), 2);
    EXPECT_EQ(std::set<int>(faces.begin(), faces.end()), c.faces) << c.angle;
    EXPECT_EQ(faces.size(), c.faces.size());
    ASSERT_EQ(marks.size(), 8u);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(marks[v], c.faces.size() == 12 || v >= 4) << v;
  }
  std::vector<int> bad = {-1, 12};
  std::vector<bool> marks;
  EXPECT_EQ(QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(cube, 91, bad, marks), 1);
  EXPECT_TRUE(bad.empty());
}

TEST(QRNOpenNURBSMesh, FillHolesClosesTheHoleOfARing) {
  // A 5 x 5 grid: the ring of squares around the centre encloses it; the
  // squares outside the ring reach the grid's edge and are no hole.
  const ON_Mesh grid = Grid(5);
  std::vector<int> faces;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x)
      if (x != 2 || y != 2) faces.insert(faces.end(), {2 * (y * 5 + x), 2 * (y * 5 + x) + 1});
  ASSERT_EQ(QRNOpenNURBSMesh::FillHolesInSelection(grid, faces), 0);
  EXPECT_EQ(faces.size(), 18u);
  const int centre = 2 * (2 * 5 + 2);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), centre), 1);
  EXPECT_EQ(std::count(faces.begin(), faces.end(), centre + 1), 1);

  // On a closed cube a band around the sides leaves top and bottom: both
  // are enclosed, the larger piece counts as the outside.
  const ON_Mesh cube = UnitCube();
  std::vector<int> band = {4, 5, 6, 7, 8, 9, 10, 11, 0, 1};  // all but the top
  ASSERT_EQ(QRNOpenNURBSMesh::FillHolesInSelection(cube, band), 0);
  EXPECT_EQ(band.size(), 10u);  // the top is the outside: nothing added
  std::vector<int> none;
  EXPECT_EQ(QRNOpenNURBSMesh::FillHolesInSelection(cube, none), 1);
}

TEST(QRNOpenNURBSMesh, VertexIndexesOfAFace) {
  ON_Mesh mesh = UnitCube();
  mesh.m_F.Append({{0, 1, 3, 2}});
  std::vector<int> vertices;
  ASSERT_EQ(QRNOpenNURBSMesh::GetVertexIndexesFromFace(mesh, 2, vertices), 0);
  EXPECT_EQ(vertices, (std::vector<int>{4, 5, 7}));
  ASSERT_EQ(QRNOpenNURBSMesh::GetVertexIndexesFromFace(mesh, 12, vertices), 0);
  EXPECT_EQ(vertices, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(QRNOpenNURBSMesh::GetVertexIndexesFromFace(mesh, 13, vertices), 1);
  EXPECT_TRUE(vertices.empty());
}

}  // namespace
