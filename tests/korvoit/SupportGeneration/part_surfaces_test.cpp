#include "korvoit/SupportGeneration/part_surfaces.h"

#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using synthetic_meshes::BuildEdgeModel;
using synthetic_meshes::Mesh;

class PartSurfacesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegionFindingState(); }
  void TearDown() override { ResetRegionFindingState(); }

  static PartSurfaces SurfacesOf(const Mesh& mesh) {
    auto model = BuildEdgeModel(mesh);
    EXPECT_EQ(model->status, 0);
    return PartSurfaces(model->list);
  }
};

using Span = std::optional<std::pair<float, float>>;

// Two blocks stacked apart over [0, 10]^2: solid from 2 to 5 and from 8 to 9.
// A point on the faces' diagonals lies where two triangles of each face
// meet; each face still counts once.
TEST_F(PartSurfacesTest, SolidSpansAlongVerticalLines) {
  Mesh mesh = synthetic_meshes::Block(0, 0, 2, 10, 10, 5);
  const Mesh upper = synthetic_meshes::Block(0, 0, 8, 10, 10, 9);
  mesh.insert(mesh.end(), upper.begin(), upper.end());
  const PartSurfaces part = SurfacesOf(mesh);
  EXPECT_EQ(part.triangle_count(), 8u) << "the walls are vertical";
  const struct {
    float x, y, z;
    Span span;
  } cases[] = {
      {3, 7, 3, std::pair{2.0f, 5.0f}},
      {5, 5, 3, std::pair{2.0f, 5.0f}},  // on the faces' diagonals
      {3, 7, 8.5f, std::pair{8.0f, 9.0f}},
      {3, 7, 6, std::nullopt},      // between the blocks
      {3, 7, 1, std::nullopt},      // below
      {3, 7, 9.5f, std::nullopt},   // above
      {3, 7, 5.01f, std::nullopt},  // just above the lower block
      {12, 7, 3, std::nullopt},     // beside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    EXPECT_EQ(part.solid_around(c.x, c.y, c.z), c.span);
  }
}

// A point just inside the part goes to the nearer end of its span, a point
// deeper inside than the reach stays; supports may reach into the part as
// far as they are meant to.
TEST_F(PartSurfacesTest, PointsJustInsideGoBackOntoTheSurface) {
  const PartSurfaces part = SurfacesOf(synthetic_meshes::Block(0, 0, 2, 10, 10, 5));
  const struct {
    float x, y, z, top_reach, bottom_reach, out;
  } cases[] = {
      {5, 5, 2.3f, 0, 0, 2},          // above the underside: down onto it
      {5, 5, 2.3f, 0.1f, 0, 2.1f},    // but for the top's reach
      {5, 5, 2.05f, 0.1f, 0, 2.05f},  // already within it
      {5, 5, 4.8f, 0, 0, 5},          // below the top: up onto it
      {5, 5, 4.8f, 0, 0.1f, 4.9f},    // but for the bottom's reach
      {5, 5, 3.5f, 0, 0, 3.5f},       // deeper than the reach
      {5, 5, 1.5f, 0, 0, 1.5f},       // outside
      {11, 5, 2.3f, 0, 0, 2.3f},      // beside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z << " (" << c.top_reach << ", " << c.bottom_reach << ")");
    EXPECT_NEAR(part.out_of_part(c.x, c.y, c.z, 1.0f, c.top_reach, c.bottom_reach), c.out, 1e-5);
  }
}

}  // namespace
