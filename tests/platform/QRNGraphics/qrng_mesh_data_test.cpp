/*
 * Checks how a mesh is turned into plain arrays and which surfaces count as closed and
 * outward-facing. It needs no GL context: small box meshes go through ReadMeshGeometry, and the
 * resulting arrays are inspected or passed on to IsClosedOutwardSurface.
 */
#include "platform/QRNGraphics/QRNGMeshData.h"
#include "tests/platform/QRNGraphics/qrng_fakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace qrng_test;

// Makes one mesh of two unconnected shells. Only positions and faces of b are carried over, which
// is enough for the box meshes used here, as they have no colours or normals.
ON_Mesh Join(const ON_Mesh& a, const ON_Mesh& b) {
  ON_Mesh joined = a;
  const int offset = a.m_V.Count();
  for (int i = 0; i < b.m_V.Count(); ++i) joined.m_V.Append(b.m_V[i]);
  for (int i = 0; i < b.m_F.Count(); ++i) {
    ON_MeshFace face = b.m_F[i];
    // With 8 vertices in a, the face {0, 2, 3, 1} of b becomes {8, 10, 11, 9}.
    for (int& v : face.vi) v += offset;
    joined.m_F.Append(face);
  }
  return joined;
}

TEST(QRNGMeshData, QuadsSplitAndBadFacesAreSkipped) {
  ON_Mesh mesh = ClosedBoxMesh(Box(0, 0, 0, 1, 1, 1), nullptr);
  ON_MeshFace bad;
  bad.vi[0] = 0;
  bad.vi[1] = 1;
  bad.vi[2] = 8;  // one past the last vertex
  bad.vi[3] = 8;
  mesh.m_F.Append(bad);
  const QRNGMeshArrays arrays = ReadMeshGeometry(mesh);
  // Six quads give 6 * 2 * 3 = 36 indices; the bad face adds none.
  EXPECT_EQ(arrays.indices.size(), 36u);
  EXPECT_EQ(arrays.skippedFaces, 1);
  // Normals of a corner shared by three sides point out of the corner.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(arrays.normals[i], -1 / std::sqrt(3.0), 1e-6);
  EXPECT_FALSE(IsClosedOutwardSurface(arrays));
}

TEST(QRNGMeshData, OnlyClosedOutwardSurfacesMayHideTheirBackFaces) {
  const ON_Mesh cube = ClosedBoxMesh(Box(0, 0, 0, 10, 10, 10), nullptr);
  const ON_Mesh farCube = ClosedBoxMesh(Box(100, 100, 100, 110, 120, 130), nullptr);
  const ON_Mesh cavity = ClosedBoxMesh(Box(2, 2, 2, 4, 4, 4), nullptr, true);
  ON_Mesh open;
  for (int i = 0; i < cube.m_V.Count(); ++i) open.m_V.Append(cube.m_V[i]);
  // Starts at 1 to leave out the first side, the one at z = 0.
  for (int i = 1; i < cube.m_F.Count(); ++i) open.m_F.Append(cube.m_F[i]);
  struct Case {
    const char* what;
    ON_Mesh mesh;
    bool closedOutward;
  } cases[] = {
      {"closed cube", cube, true},
      {"two separate cubes", Join(cube, farCube), true},
      {"inside-out cube", ClosedBoxMesh(Box(0, 0, 0, 10, 10, 10), nullptr, true), false},
      {"cube with a hollow (an inward shell, left to draw whole)", Join(cube, cavity), false},
      {"cube missing a side", open, false},
      {"cube of unshared corners", BoxMesh(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 10, 10), nullptr),
       false},
      {"no faces", ON_Mesh{}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsClosedOutwardSurface(ReadMeshGeometry(c.mesh)), c.closedOutward) << c.what;
}

}  // namespace
