// The crease region kept between calls must answer every call as a fresh
// growth would: a larger angle extends it, and a smaller angle, another seed
// or a changed or different mesh must not get the kept region back.
#include "platform/QRNONUtilities/QRNCreaseRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace {

// Two unit panels of two triangles each, meeting at x = 1 with a crease of
// 30 degrees: faces 0 and 1 lie flat, faces 2 and 3 rise towards x = 2.
ON_Mesh Roof() {
  const float h = static_cast<float>(std::tan(std::numbers::pi / 6));
  ON_Mesh mesh;
  for (const ON_3fPoint& p : {ON_3fPoint(0, 0, 0), ON_3fPoint(1, 0, 0), ON_3fPoint(0, 1, 0),
                              ON_3fPoint(1, 1, 0), ON_3fPoint(2, 0, h), ON_3fPoint(2, 1, h)})
    mesh.m_V.Append(p);
  for (const ON_MeshFace& f : {ON_MeshFace{{0, 1, 3, 3}}, ON_MeshFace{{0, 3, 2, 2}},
                               ON_MeshFace{{1, 4, 5, 5}}, ON_MeshFace{{1, 5, 3, 3}}})
    mesh.m_F.Append(f);
  return mesh;
}

std::set<int> FacesOf(const QRNCreaseRegion& region) {
  return {region.Faces().begin(), region.Faces().end()};
}

TEST(QRNCreaseRegion, EveryCallAnswersAsAFreshGrowth) {
  const ON_Mesh roof = Roof();
  const std::set<int> flat = {0, 1}, all = {0, 1, 2, 3}, rising = {2, 3};
  const struct {
    int seed;
    double angle;
    std::set<int> faces;
  } steps[] = {
      {0, 2, flat},    {0, 20, flat}, {0, 40, all},   // extended across the crease
      {0, 40, all},    {0, 20, flat},                 // a smaller angle shrinks it
      {3, 20, rising}, {3, 31, all},  {0, 29, flat},  // another seed starts anew
  };
  QRNCreaseRegion kept;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "seed " << step.seed << " at " << step.angle);
    ASSERT_EQ(kept.Grow(roof, {step.seed}, step.angle), 0);
    EXPECT_EQ(kept.Faces().front(), step.seed);
    EXPECT_EQ(kept.Faces().size(), step.faces.size());
    EXPECT_EQ(FacesOf(kept), step.faces);
    QRNCreaseRegion fresh;
    fresh.Grow(roof, {step.seed}, step.angle);
    EXPECT_EQ(kept.VertexMarks(), fresh.VertexMarks());
  }
  EXPECT_EQ(kept.Grow(roof, {-1, 4}, 40), 1);
  EXPECT_TRUE(kept.Faces().empty());
  EXPECT_EQ(kept.Grow(roof, {0}, 40), 0);  // and grows again afterwards
  EXPECT_EQ(FacesOf(kept), all);
}

TEST(QRNCreaseRegion, AChangedOrOtherMeshIsGrownAnew) {
  ON_Mesh roof = Roof();
  QRNCreaseRegion kept;
  ASSERT_EQ(kept.Grow(roof, {0}, 20), 0);
  ASSERT_EQ(FacesOf(kept), (std::set<int>{0, 1}));

  // Flattened to a tenth of its height the crease is about 3.3 degrees.
  ASSERT_TRUE(roof.Transform(ON_Xform::ScaleTransformation(ON_3dPoint(), 1, 1, 0.1)));
  ASSERT_EQ(kept.Grow(roof, {0}, 20), 0);
  EXPECT_EQ(FacesOf(kept), (std::set<int>{0, 1, 2, 3}));

  // Raised again by writing the vertices directly.
  roof.m_V[4].z = roof.m_V[5].z = static_cast<float>(std::tan(std::numbers::pi / 6));
  roof.GeometryChanged();
  ASSERT_EQ(kept.Grow(roof, {0}, 20), 0);
  EXPECT_EQ(FacesOf(kept), (std::set<int>{0, 1}));

  // The same call on a copy of the same size that was made flat: a copy is
  // another mesh.
  ON_Mesh other = roof;
  other.m_V[4].z = other.m_V[5].z = 0;
  ASSERT_EQ(kept.Grow(other, {0}, 20), 0);
  EXPECT_EQ(FacesOf(kept), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(kept.VertexMarks(), (std::vector<std::uint8_t>(6, 1)));
  // A mesh with more vertices gets marks for all of them.
  other.m_V.Append(ON_3fPoint(5, 5, 5));
  ASSERT_EQ(kept.Grow(other, {2}, 40), 0);
  EXPECT_EQ(kept.VertexMarks(), (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 0}));
}

}  // namespace
