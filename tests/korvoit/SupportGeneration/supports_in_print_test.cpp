// korvoit end to end with supports on, on parts made here, read back from
// the build text the printer gets: what rests on the platform gets no
// support, an overhang gets supports under it and nowhere else, and no
// support is printed inside the part.
#include "tests/korvoit/SupportGeneration/print_traces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace print_traces;
using synthetic_meshes::P2;

// ------------------------------------------------------------------ parts (mm)

std::vector<P2> Circle(double radius, int points, double cx = 0, double cy = 0) {
  std::vector<P2> ring;
  for (int k = 0; k < points; ++k) {
    const double angle = 2.0 * M_PI * k / points;
    ring.push_back({static_cast<float>(cx + radius * std::cos(angle)),
                    static_cast<float>(cy + radius * std::sin(angle))});
  }
  return ring;
}

Mesh Joined(std::initializer_list<Mesh> parts) {
  Mesh all;
  for (const Mesh& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Mesh Box() { return synthetic_meshes::Block(0, 0, 0, 20, 20, 10); }

// An M5-like nut: a hexagon 8 mm across the flats, 4 mm high, round hole.
Mesh HexNut() {
  constexpr int kRays = 24;  // every 15 degrees: the corners lie on rays
  constexpr double kApothem = 4.0;
  std::vector<P2> hexagon;
  for (int k = 0; k < kRays; ++k) {
    const double angle = 2.0 * M_PI * k / kRays;
    // The flat faced by the ray: normals at 30 + 60 i degrees.
    const double sector = std::floor(angle / (M_PI / 3));
    const double radius = kApothem / std::cos(angle - (sector * M_PI / 3 + M_PI / 6));
    hexagon.push_back({static_cast<float>(radius * std::cos(angle)),
                       static_cast<float>(radius * std::sin(angle))});
  }
  return synthetic_meshes::RingPrism(hexagon, Circle(2.6, kRays), 0, 4);
}

// One layer thick.
Mesh ThinDisk() { return synthetic_meshes::ExtrudeXY(Circle(10, 48), 0, 0.2f); }

// "LVO" 2 mm high.
Mesh Text() {
  const std::vector<P2> l = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 10}, {0, 10}};
  const std::vector<P2> v = {{11, 0}, {13, 0}, {16, 10}, {14, 10}, {12, 2.5f}, {10, 10}, {8, 10}};
  return Joined({synthetic_meshes::ExtrudeXY(l, 0, 2), synthetic_meshes::ExtrudeXY(v, 0, 2),
                 synthetic_meshes::RingPrism(Circle(5, 32, 23, 5), Circle(3, 32, 23, 5), 0, 2)});
}

// A ball of radius 8 on a post of radius 3 and height 8, its centre above
// the post.
constexpr float kBall = 8, kPost = 3, kPostHeight = 8;
// How far a brace's foot reaches out from its support line (mm).
constexpr double kBraceFootReach = 8.0;
float BallCentreZ() { return kPostHeight + std::sqrt(kBall * kBall - kPost * kPost); }
Mesh SphereOnPost() {
  std::vector<P2> profile = {{0, 0}, {kPost, 0}};
  constexpr int kSteps = 24;
  const double from = std::asin(kPost / kBall);  // the post meets the ball here
  for (int i = 0; i <= kSteps; ++i) {
    const double polar = from + (M_PI - from) * i / kSteps;
    profile.push_back({static_cast<float>(i == kSteps ? 0.0 : kBall * std::sin(polar)),
                       static_cast<float>(BallCentreZ() - kBall * std::cos(polar))});
  }
  return synthetic_meshes::Lathe(profile, 32);
}

class SupportsInPrintTest : public PrintTest {
 protected:
  // "Top Intersect" of the shipped support parameters, in mm.
  double TopIntersect() { return ShippedMillimetres("Top Intersect"); }
};

TEST_F(SupportsInPrintTest, PartsRestingOnThePlatformGetNoSupport) {
  const struct {
    const char* name;
    Mesh part;
  } parts[] = {{"box", Box()},
               {"hexagonal nut", HexNut()},
               {"thin disk", ThinDisk()},
               {"extruded text", Text()}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    ASSERT_FALSE(part.part.empty());
    const BuildText without = Print(part.part, false);
    const BuildText with = Print(part.part, true);
    EXPECT_GT(with.layer_count, 0);
    EXPECT_EQ(with.layer_count, without.layer_count);
    EXPECT_EQ(with.support_layers(), 0);
  }
}

TEST_F(SupportsInPrintTest, TShapeIsSupportedUnderItsArmsOnly) {
  const BuildText build = Print(TShape(), true);
  ASSERT_GT(build.support_layers(), 0) << "the arms get no support";
  ExpectNoSupportInsideThePart(build);

  // The part is centred on the plate: the stem spans |x| <= 5, the arms
  // 5 < |x| <= 15. The arms' first layer is the first whose border reaches
  // beyond the stem.
  double arms_first = 1e30;
  for (const auto& [z, layer] : build.layers) {
    for (const Trace& loop : layer.borders)
      for (const TracePoint& p : loop)
        if (std::abs(p.x) > kStemHalf + 1) arms_first = std::min(arms_first, z);
  }
  ASSERT_LT(arms_first, 1e30);
  double highest = -1e30, nearest_x = 1e30, farthest_x = 0, farthest_y = 0;
  EachSupportPoint(build, [&](double z, const Layer&, const TracePoint& p) {
    highest = std::max(highest, z);
    nearest_x = std::min(nearest_x, std::abs(p.x));
    farthest_x = std::max(farthest_x, std::abs(p.x));
    farthest_y = std::max(farthest_y, std::abs(p.y));
  });
  // Support layers end at the arms' underside, or "Top Intersect" above it.
  EXPECT_LE(highest, arms_first - kLayer + TopIntersect() + 1e-6);
  EXPECT_GE(nearest_x, kStemHalf - kTouching) << "support under the stem";
  EXPECT_LE(farthest_x, kArmHalf + kTouching);
  EXPECT_LE(farthest_y, kTDepth / 2 + kTouching);
}

TEST_F(SupportsInPrintTest, BallOnAPostIsSupportedUnderItsLowerHalfOnly) {
  const BuildText build = Print(SphereOnPost(), true);
  ASSERT_GT(build.support_layers(), 0) << "the ball gets no support";
  ExpectNoSupportInsideThePart(build);
  double highest = -1e30, farthest = 0;
  EachSupportPoint(build, [&](double z, const Layer&, const TracePoint& p) {
    highest = std::max(highest, z);
    farthest = std::max(farthest, std::hypot(p.x, p.y));
  });
  EXPECT_LT(highest, BallCentreZ());
  // The ring under the ball is too wide for the post's gussets alone: its
  // curtains and hatch walls, too short to stand, are widened to the
  // minimum base width and braced, and their feet reach up to 8 mm out.
  EXPECT_LE(farthest, kBall + kBraceFootReach);
}

}  // namespace
