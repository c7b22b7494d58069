/*
 * Checks ray picking at two levels. The triangle tree must agree with a plain scan of the same
 * mesh on random segments. The model manager is then asked, through a one-cube fixture, what a
 * vertical segment meets while the cube is shown elsewhere, has its stored geometry changed or is
 * joined by a second object. Transforms set within a test stay in force, so the order of its steps
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/QRNONUtilities/QRNMeshBVH.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/platform/QRNONUtilities/model_fixtures.h"

namespace {

// A bumpy sphere of about 2 * n * n triangles: many small faces at every
// angle, so the tree is several levels deep.
ON_Mesh BumpySphere(int n) {
  ON_Mesh mesh;
  // Row 0 has all its n vertices at one point, so the tree also gets triangles without area.
  for (int i = 0; i <= n; ++i) {
    const double theta = std::numbers::pi * i / n;
    for (int j = 0; j < n; ++j) {
      const double phi = 2 * std::numbers::pi * j / n;
      const double r = 1 + 0.1 * std::sin(5 * theta) * std::cos(7 * phi);
      mesh.m_V.Append(
          ON_3fPoint(ON_3dPoint(r * std::sin(theta) * std::cos(phi),
                                r * std::sin(theta) * std::sin(phi), r * std::cos(theta))));
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // b and d wrap to column 0, which closes the seam without duplicate vertices: with n = 60, i
      // = 0 and j = 59, a = 59, b = 0, c = 119 and d = 60.
      const int a = i * n + j, b = i * n + (j + 1) % n, c = a + n, d = b + n;
      mesh.m_F.Append({{a, c, d, d}});
      mesh.m_F.Append({{a, d, b, b}});
    }
  return mesh;
}

// Keeps the smallest t, the fraction of the way from a to b; on a tie the strict comparison leaves
// the lower face index. The answer relies on a default QRNRayHit having a negative face.
bool BruteForce(const ON_Mesh& mesh, const ON_3dPoint& a, const ON_3dPoint& b, QRNRayHit& hit) {
  hit = {};
  double best = std::numeric_limits<double>::infinity();
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const ON_MeshFace& face = mesh.m_F[f];
    double t;
    if (QRNSegmentHitsTriangle(a, b - a, ON_3dPoint(mesh.m_V[face.vi[0]]),
                               ON_3dPoint(mesh.m_V[face.vi[1]]), ON_3dPoint(mesh.m_V[face.vi[2]]),
                               t) &&
        t < best) {
      best = t;
      hit = {f, t};
    }
  }
  return hit.face >= 0;
}

TEST(QRNMeshBVH, MatchesBruteForceOnRandomSegments) {
  const ON_Mesh mesh = BumpySphere(60);
  QRNMeshBVH tree;
  tree.Build(mesh);
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> around(-1.5, 1.5);
  int hits = 0;
  for (int i = 0; i < 1000; ++i) {
    const ON_3dPoint a(around(random) * 3, around(random) * 3, around(random) * 3);
    const ON_3dPoint b(around(random), around(random), around(random));
    QRNRayHit expected, got;
    const bool hit = BruteForce(mesh, a, b, expected);
    ASSERT_EQ(tree.Intersect(a, b, got), hit) << i;
    if (!hit) continue;
    ++hits;
    EXPECT_NEAR(got.t, expected.t, 1e-12) << i;
    // Only a segment through a shared edge could name the neighbour.
    if (got.face != expected.face) {
      EXPECT_NEAR(got.t, expected.t, 1e-15) << i;
    }
  }
  EXPECT_GT(hits, 300);  // the sample really exercises hits
}

class ModelPicking : public model_fixtures::CubeModelTest {
 protected:
  // The second triple is the end point, not a direction: the segment drops straight through the
  // cube, meeting z = 1 at t = 0.4.
  const ON_3dRay down{{0.5, 0.5, 5}, {0.5, 0.5, -5}};
};

TEST_F(ModelPicking, RayHitsTheTopFace) {
  ON_UUID id;
  int face = -1;
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, face, down), 0);
  EXPECT_EQ(id, cube);
  const ON_Object* object = nullptr;
  model.GetGeometryObject(id, object);
  const ON_Mesh& mesh = *ON_Mesh::Cast(object);
  // The ray meets the centre of the square top, which lies on the diagonal between its two
  // triangles. Either may be reported, so the test checks the height of the corners and not a face
  // index.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.m_V[mesh.m_F[face].vi[k]].z, 1.0f);

  ON_3dPoint hit;
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, hit, down), 0);
  EXPECT_NEAR(hit.x, 0.5, 1e-12);
  EXPECT_NEAR(hit.z, 1.0, 1e-12);

  // The segment ends at m_V: stopping short of the cube is a miss, and a
  // miss leaves the outputs alone.
  const ON_3dRay short_ray{{0.5, 0.5, 5}, {0.5, 0.5, 2}};
  ON_UUID untouched = ON_nil_uuid;
  EXPECT_EQ(model.GetUUIDOfIntersectingObject(untouched, short_ray), 1);
  EXPECT_EQ(untouched, ON_nil_uuid);
}

TEST_F(ModelPicking, FollowsTheViewTransformAndBakedGeometry) {
  // Shown 10 along X: the old place is empty, the new one is hit.
  ASSERT_EQ(model.SetGraphicsTransformation(cube, ON_Xform::TranslationTransformation(10, 0, 0)),
            0);
  ON_UUID id;
  ON_3dPoint hit;
  EXPECT_EQ(model.GetUUIDOfIntersectingObject(id, down), 1);
  const ON_3dRay moved{{10.5, 0.5, 5}, {10.5, 0.5, -5}};
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, hit, moved), 0);
  EXPECT_NEAR(hit.x, 10.5, 1e-12);
  ON_BoundingBox box;
  model.GetBoundingBox(box, true);
  EXPECT_EQ(box.m_min.x, 10);
  model.GetBoundingBox(box, false);
  EXPECT_EQ(box.m_min.x, 0);

  // Baking a transform into the geometry (as writing does) and taking it
  // out again moves what is picked with it.
  const ON_Xform lift = ON_Xform::TranslationTransformation(0, 0, 3);
  // The view transform still applies on top of the changed geometry: the cube is hit at x = 10.5
  // and now at z = 1 + 3 = 4.
  ASSERT_EQ(model.Transform(cube, lift), 0);
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, hit, moved), 0);
  EXPECT_NEAR(hit.z, 4.0, 1e-6);
  ASSERT_EQ(model.Transform(cube, lift.Inverse()), 0);
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, hit, moved), 0);
  EXPECT_NEAR(hit.z, 1.0, 1e-6);
}

TEST_F(ModelPicking, NearestOfSeveralObjectsAndBoxesAfterTransform) {
  ASSERT_EQ(model.LoadModel(Write("high.stl", model_fixtures::BinaryStlCube()), 1.0, false, 1, true,
                            true, false),
            0);
  std::vector<ON_UUID> layers, ids;
  model.GetAllLayerUUIDs(layers);
  model.GetGeometryUUIDsOfLayer(layers[1], ids);
  // The scale, passed last, acts first: the top goes from 1 to 0.5 and then up to 2.5. The other
  // order would give (1 + 2) * 0.5 = 1.5.
  ASSERT_EQ(model.SetGraphicsTransformation(ids[0], ON_Xform::TranslationTransformation(0, 0, 2),
                                            ON_Xform::ScaleTransformation({0, 0, 0}, 1, 1, 0.5)),
            0);
  ON_UUID id;
  ON_3dPoint hit;
  ASSERT_EQ(model.GetUUIDOfIntersectingObject(id, hit, down), 0);
  EXPECT_EQ(id, ids[0]);
  EXPECT_NEAR(hit.z, 2.5, 1e-12);

  // Despite its name this is a turn of 45 degrees. Corner (0, 1) goes to x = -sqrt(0.5) and corner
  // (1, 1) to y = sqrt(2), the two limits checked below.
  const ON_Xform quarter =
      ON_Xform::RotationTransformation(std::numbers::pi / 4, {0, 0, 1}, {0, 0, 0});
  const ON_BoundingBox turned =
      model.GetBoundingBoxAfterXFormObjectsOfLayer(layers[0], quarter, false);
  EXPECT_NEAR(turned.m_min.x, -std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(turned.m_max.y, std::sqrt(2.0), 1e-6);
  ON_BoundingBox with_view;
  model.GetBoundingBoxAfterXFormObjectsOfLayer(with_view, ON_Xform(), true);
  EXPECT_NEAR(with_view.m_max.z, 2.5, 1e-12);
  ON_BoundingBox tight;
  // The list mixes a layer id with an object id. The first cube gives the minimum at 0, the
  // second, shown from z = 2 to 2.5, the maximum.
  model.GetTightBoundingBox(std::vector<ON_UUID>{layers[0], ids[0]}, tight, true);
  EXPECT_EQ(tight.m_min, ON_3dPoint(0, 0, 0));
  EXPECT_NEAR(tight.m_max.z, 2.5, 1e-12);
}

}  // namespace
