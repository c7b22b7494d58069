/*
 * Fixes the behaviour of the geometry value types that other code can lean on: transforms,
 * bounding boxes, strings, ids and meshes. The tests are independent and use small inputs whose
 * results can be worked out by hand. Much of the weight is on the edges: singular matrices, empty
 * boxes, malformed text and stale mesh topology.
 */
#include "platform/opennurbs/opennurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "tests/platform/opennurbs/mesh_fixtures.h"

namespace {

using mesh_fixtures::UnitCube;

void ExpectNear(const ON_Xform& a, const ON_Xform& b, double tolerance) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << i << "," << j;
}

TEST(ONXform, InverseRoundTrips) {
  const ON_Xform cases[] = {
      ON_Xform(),
      ON_Xform::TranslationTransformation(10, -4, 0.5),
      ON_Xform::ScaleTransformation({1, 2, 3}, 25.4, 0.5, 2),
      ON_Xform::RotationTransformation(0.7, {1, 1, 0}, {3, 0, -2}),
      ON_Xform::TranslationTransformation(5, 5, 5) *
          ON_Xform::RotationTransformation(std::numbers::pi / 2, {0, 0, 1}, {0, 0, 0}) *
          ON_Xform::ScaleTransformation({0, 0, 0}, 1e-3, 1e-3, 1e-3),
  };
  // Both products are checked, as well as a point sent there and back. The last case has a
  // determinant of only 1e-9, so a small determinant alone must not count as singular.
  for (const ON_Xform& x : cases) {
    const ON_Xform inverse = x.Inverse();
    ExpectNear(x * inverse, ON_Xform::IdentityTransformation, 1e-9);
    ExpectNear(inverse * x, ON_Xform::IdentityTransformation, 1e-9);
    const ON_3dPoint p(1.5, -2, 7);
    const ON_3dPoint back = inverse * (x * p);
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
    EXPECT_NEAR(back.z, p.z, 1e-9);
  }
  // Scaling Z by 0 cannot be undone. Invert reports that and leaves the matrix as it was, while
  // Inverse has no status to return and answers with the zero matrix.
  ON_Xform flat = ON_Xform::ScaleTransformation({0, 0, 0}, 1, 1, 0);
  EXPECT_FALSE(flat.Invert());
  EXPECT_EQ(flat, ON_Xform::ScaleTransformation({0, 0, 0}, 1, 1, 0));
  EXPECT_EQ(flat.Inverse(), ON_Xform::ZeroTransformation);
  // A quarter turn about Z takes X to Y.
  const ON_3dPoint turned =
      ON_Xform::RotationTransformation(std::numbers::pi / 2, {0, 0, 1}, {0, 0, 0}) *
      ON_3dPoint(1, 0, 0);
  EXPECT_NEAR(turned.x, 0, 1e-12);
  EXPECT_NEAR(turned.y, 1, 1e-12);
}

TEST(ONBoundingBox, EmptyBoxUnionAndInclusion) {
  ON_BoundingBox box;
  EXPECT_FALSE(box.IsValid());
  // An empty box has its x limits crossed by 2, so a caller that takes its size without asking
  // IsValid first gets a negative width.
  EXPECT_EQ(box.Diagonal(), ON_3dVector(-2, 0, 0));
  box.Union(ON_BoundingBox());
  EXPECT_FALSE(box.IsValid());
  // The flag makes Set grow the box. The first point replaces the empty limits instead of joining
  // them, which is why the smallest y ends up as 2 and not 0.
  box.Set({1, 2, 3}, true);
  box.Set({-1, 5, 0}, true);
  EXPECT_EQ(box.m_min, ON_3dPoint(-1, 2, 0));
  EXPECT_EQ(box.m_max, ON_3dPoint(1, 5, 3));
  box.Union(ON_BoundingBox({0, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(box.m_min, ON_3dPoint(-1, 0, 0));
  EXPECT_EQ(box.m_max, ON_3dPoint(2, 5, 3));

  const ON_BoundingBox bed({-76.2, -76.2, 0}, {76.2, 76.2, 152.4});
  const struct {
    ON_BoundingBox part;
    bool inside;
  } cases[] = {
      {{{-10, -10, 0}, {10, 10, 10}}, true},
      {bed, true},  // touching faces count as inside
      {{{-10, -10, -0.002}, {10, 10, 10}}, false},
      {{{70, 0, 0}, {80, 10, 10}}, false},
      {ON_BoundingBox(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(bed.Includes(c.part), c.inside);
  // With the second argument true the inner box must be strictly smaller, so a box does not
  // include itself.
  EXPECT_FALSE(bed.Includes(bed, true));
  EXPECT_FALSE(ON_BoundingBox().Includes(ON_BoundingBox({0, 0, 0}, {0, 0, 0})));
}

TEST(ONBoundingBox, LineIntersectionReportsPositiveParametersOnly) {
  const ON_BoundingBox box({0, 0, 0}, {1, 1, 1});
  const struct {
    ON_Line line;
    bool hit;
    double t0;
  } cases[] = {
      {{{0.5, 0.5, 5}, {0.5, 0.5, -5}}, true, 0.4},     // entry at z = 1
      {{{0.5, 0.5, 0.5}, {0.5, 0.5, 1.5}}, true, 0.5},  // from inside: the exit
      {{{0.5, 0.5, 5}, {0.5, 0.5, 10}}, false, 0},      // box behind the start
      {{{2, 2, 5}, {2, 2, -5}}, false, 0},              // beside the box
      {{{0.5, 0.5, 5}, {0.5, 0.5, 5}}, false, 0},       // no direction
  };
  // The parameter is a fraction of the line: from z = 5 to -5 the top at z = 1 is reached at (5 -
  // 1) / 10 = 0.4. The -1 put in beforehand shows that a miss leaves t0 unwritten.
  for (const auto& c : cases) {
    double t0 = -1, t1 = -1;
    EXPECT_EQ(box.Intersection(c.line, &t0, &t1), c.hit);
    if (c.hit) {
      EXPECT_NEAR(t0, c.t0, 1e-12);
      EXPECT_GT(t0, 0);
      EXPECT_GE(t1, t0);
    } else {
      EXPECT_EQ(t0, -1);
    }
  }
  EXPECT_FALSE(ON_BoundingBox().Intersection({{0, 0, 5}, {0, 0, -5}}));
}

TEST(ONwString, HoldsUtf8AndConvertsWideText) {
  const ON_wString path(L"/tmp/Modèle 3D/\u4e2d\U0001F600.stl");
  EXPECT_EQ(path.Utf8(), "/tmp/Mod\xc3\xa8le 3D/\xe4\xb8\xad\xf0\x9f\x98\x80.stl");
  EXPECT_EQ(path.Wide(), std::wstring(L"/tmp/Modèle 3D/\u4e2d\U0001F600.stl"));
  // A byte that is not valid UTF-8 widens to the replacement character and the text after it
  // survives. The literal is split because a hex escape would otherwise take the following a as
  // another digit.
  EXPECT_EQ(ON_wString("\xff"
                       "a")
                .Wide(),
            std::wstring(L"\uFFFD"
                         L"a"));
  EXPECT_EQ(ON_wString("LEFT").CompareNoCase("left"), 0);
  EXPECT_LT(ON_wString("Left").CompareNoCase("Right"), 0);
  EXPECT_TRUE(ON_wString().IsEmpty());
  EXPECT_EQ(ON_wString("a") + ON_wString("b"), ON_wString("ab"));
}

TEST(ONUUID, NewIdsAreDistinctAndNotNil) {
  std::set<ON_UUID> ids;
  for (int i = 0; i < 1000; ++i) {
    const ON_UUID id = ON_CreateId();
    EXPECT_TRUE(ON_UuidIsNotNil(id));
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_TRUE(ON_UuidIsNil(ON_nil_uuid));
  ON_UUID id;
  id.Data1 = 0x12345678;
  id.Data2 = 0x9abc;
  id.Data3 = 0x4def;
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(i);
  // The first two bytes of Data4 form the fourth group and the other six the last.
  EXPECT_EQ(ON_UuidToString(id), "12345678-9abc-4def-0001-020304050607");
  EXPECT_EQ(ON_UuidCompare(id, id), 0);
}

TEST(ONMesh, AdjacencyNormalsAndTransform) {
  ON_Mesh cube = UnitCube();
  const ON_MeshFaceAdjacency& adjacency = cube.FaceAdjacency();
  for (int f = 0; f < 12; ++f) {
    EXPECT_EQ(adjacency.start[f + 1] - adjacency.start[f], 3) << f;
    EXPECT_EQ(adjacency.open_edge[f], 0) << f;
  }
  ON_Mesh open = cube;
  // Removes triangle {1, 7, 5}. Its neighbour 10, {1, 3, 7}, loses the partner on edge 1-7 and so
  // has one open edge. The topology is dropped because m_F was edited directly.
  open.m_F.SetCount(11);
  open.DestroyTopology();
  EXPECT_EQ(open.FaceAdjacency().open_edge[10], 1);

  ASSERT_TRUE(cube.ComputeVertexNormals());
  ASSERT_TRUE(cube.ComputeFaceNormals());
  EXPECT_EQ(cube.m_FN[2], ON_3fVector(0, 0, 1));  // a top triangle
  // The half turn about X acts first and puts the cube between z = -1 and 0; the shift then lifts
  // it to 1 and 2. The stored normals must turn with it.
  ASSERT_TRUE(
      cube.Transform(ON_Xform::TranslationTransformation(0, 0, 2) *
                     ON_Xform::RotationTransformation(std::numbers::pi, {1, 0, 0}, {0, 0, 0})));
  const ON_BoundingBox box = cube.BoundingBox();
  EXPECT_NEAR(box.m_min.z, 1, 1e-6);
  EXPECT_NEAR(box.m_max.z, 2, 1e-6);
  EXPECT_NEAR(cube.m_FN[2].z, -1, 1e-6);  // the top now faces down
  EXPECT_TRUE(cube.IsValid());
  // Eight vertices allow indices 0 to 7, so 8 is the first one out of range.
  cube.m_F[0].vi[1] = 8;
  EXPECT_FALSE(cube.IsValid());
}

}  // namespace
