// korvoit end to end on overhanging parts made here, read back from the
// build text: a part and its mirror image get mirrored supports, no support
// is printed inside the part, every point of an overhang lies within the
// hatch spacing of a support (or of the part below it), the part sits on the
// plate where it sits without supports, and one rule says what rests on the
// bed, with supports on and off.
#include "tests/korvoit/SupportGeneration/print_traces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace supports_on_overhangs_test {

using namespace print_traces;
using synthetic_meshes::P2;
using work_stl_fixture::Triangle;

// ------------------------------------------------------------------ parts (mm)

// The part turned over in X (axis 0) or Y (axis 1), still facing outward.
Mesh Mirrored(Mesh mesh, int axis) {
  for (Triangle& t : mesh) {
    for (auto& v : t.v) v[axis] = -v[axis];
    std::swap(t.v[1], t.v[2]);
  }
  return mesh;
}

// The part turned a quarter round Z: (x, y) to (-y, x).
Mesh Turned(Mesh mesh) {
  for (Triangle& t : mesh) {
    for (auto& v : t.v) {
      const float x = v[0];
      v[0] = -v[1];
      v[1] = x;
    }
  }
  return mesh;
}

// An L along Y from 0 to 10: a post 10 wide and 25 high at x 0..10 with an
// arm 5 thick reaching out to x = 30, its underside at z 20.
Mesh LShape() {
  return synthetic_meshes::ExtrudeXZ({{0, 0}, {10, 0}, {10, 20}, {30, 20}, {30, 25}, {0, 25}}, 0,
                                     10);
}

// A post 10 wide with a ledge whose underside rises from the post's face at
// z 10 to x = 20 at the given angle above the horizontal, 5 thick at its
// edge; along Y from 0 to 10.
float LedgeRise(float degrees) {
  return 10.0f * std::tan(degrees * static_cast<float>(M_PI) / 180.0f);
}
Mesh SlopedLedge(float degrees) {
  const float rise = LedgeRise(degrees);
  return synthetic_meshes::ExtrudeXZ(
      {{0, 0}, {10, 0}, {10, 10}, {20, 10 + rise}, {20, 15 + rise}, {0, 15 + rise}}, 0, 10);
}

// A 10 mm cube with its underside at the height given.
Mesh FloatingBox(float underside) {
  return synthetic_meshes::Block(0, 0, underside, 10, 10, underside + 10);
}

// Two pillars 5 wide joined 10 above the bed by a slab 3 thick; the span
// between them is 10 wide, along Y from 0 to 10.
Mesh Bridge() {
  return synthetic_meshes::ExtrudeXZ(
      {{0, 0}, {5, 0}, {5, 10}, {15, 10}, {15, 0}, {20, 0}, {20, 13}, {0, 13}}, 0, 10);
}

// A ball of radius 10 resting on the bed at the origin.
constexpr float kBall = 10;
Mesh BallOnTheBed() {
  std::vector<P2> profile;
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    const double polar = M_PI * i / kSteps;
    profile.push_back({static_cast<float>(i == 0 || i == kSteps ? 0.0 : kBall * std::sin(polar)),
                       static_cast<float>(kBall - kBall * std::cos(polar))});
  }
  return synthetic_meshes::Lathe(profile, 32);
}

// ------------------------------------------------------------ measures

struct Extents {
  double min_x = 1e30, max_x = -1e30, min_y = 1e30, max_y = -1e30;
  void add(const TracePoint& p) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
};

// Length of the support paths (mm), and of those whose middle lies at
// x < 0 (the left half of a build centred at x 0).
struct Supports {
  double length = 0;
  double left = 0;
  Extents extents;
};

Supports Measure(const BuildText& build) {
  Supports s;
  for (const auto& [z, layer] : build.layers) {
    for (const Trace& path : layer.supports) {
      double length = 0, x = 0;
      for (std::size_t i = 0; i < path.size(); ++i) {
        s.extents.add(path[i]);
        x += path[i].x;
        if (i > 0) length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
      }
      s.length += length;
      if (x / static_cast<double>(path.size()) < 0) s.left += length;
    }
  }
  return s;
}

// The middle of the part's border extents over all layers.
TracePoint PartCentre(const BuildText& build) {
  Extents e;
  for (const auto& [z, layer] : build.layers)
    for (const Trace& loop : layer.borders)
      for (const TracePoint& p : loop) e.add(p);
  return {(e.min_x + e.max_x) / 2, (e.min_y + e.max_y) / 2};
}

struct Point3 {
  double x, y, z;
};

// Points every half millimetre over a rectangle of an overhang, its height
// given by surface(x, y).
std::vector<Point3> Grid(double x0, double x1, double y0, double y1,
                         const std::function<double(double, double)>& surface) {
  std::vector<Point3> points;
  for (double x = x0; x <= x1 + 1e-9; x += 0.5)
    for (double y = y0; y <= y1 + 1e-9; y += 0.5) points.push_back({x, y, surface(x, y)});
  return points;
}

std::function<double(double, double)> Flat(double z) {
  return [z](double, double) { return z; };
}

// How far each point of an overhang (model coordinates, the part's XY centre
// given) lies from what holds it up in the print: the support paths, and the
// part's own borders below it (a wall under the overhang's edge), in the
// layers no more than 2 mm (plus as much as the point lies off to the side:
// on a slope, the support a little lower) below it. Points within one layer
// of the bed rest on it. Answers the largest distance and the point.
std::pair<double, Point3> FarthestFromItsHold(const BuildText& build,
                                              const std::vector<Point3>& points, double centre_x,
                                              double centre_y) {
  constexpr double kWindow = 2.0;
  double worst = 0;
  Point3 at{0, 0, 0};
  for (const Point3& p : points) {
    if (p.z <= kLayer) continue;
    const TracePoint q{p.x - centre_x, p.y - centre_y};
    double best = 1e30;
    for (const auto& [z, layer] : build.layers) {
      if (z > p.z + kLayer || z < p.z - kWindow - best) continue;
      const double reach = p.z - z - kWindow;  // the slope allowance used up
      for (const auto* paths : {&layer.supports, &layer.borders}) {
        const double d = DistanceToPaths(q, *paths, paths == &layer.borders);
        if (d >= reach) best = std::min(best, d);
      }
    }
    if (best > worst) {
      worst = best;
      at = p;
    }
  }
  return {worst, at};
}

// ------------------------------------------------------------------ tests

class SupportsOnOverhangsTest : public PrintTest {
 protected:
  // Each part is printed once per test program: the tests share the prints.
  const BuildText& PrintOnce(const std::string& name, const Mesh& part, bool supports) {
    static std::map<std::string, BuildText> prints;
    const std::string key = name + (supports ? " with supports" : " without supports");
    auto found = prints.find(key);
    if (found == prints.end()) found = prints.emplace(key, Print(part, supports)).first;
    return found->second;
  }
};

TEST_F(SupportsOnOverhangsTest, MirroredPartsGetMirroredSupports) {
  // Path lengths agree within this share and extents within this (mm): the
  // build text's decimals and the grid's rounding leave that much.
  constexpr double kLengthShare = 0.03;
  constexpr double kExtents = 0.3;
  const struct {
    const char* name;
    Mesh part;
    int axis;  // the mirror's: 0 turns X over, 1 Y
  } pairs[] = {{"L", LShape(), 0},
               {"L turned", Turned(LShape()), 1},
               {"ledge at 30 degrees", SlopedLedge(30), 0},
               {"T", TShape(), 0}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const Supports a = Measure(PrintOnce(pair.name, pair.part, true));
    const Supports b = Measure(
        PrintOnce(std::string(pair.name) + " mirrored", Mirrored(pair.part, pair.axis), true));
    ASSERT_GT(a.length, 100.0) << "no supports";
    EXPECT_NEAR(b.length, a.length, kLengthShare * a.length);
    if (pair.axis == 0) {
      EXPECT_NEAR(b.extents.min_x, -a.extents.max_x, kExtents);
      EXPECT_NEAR(b.extents.max_x, -a.extents.min_x, kExtents);
      EXPECT_NEAR(b.extents.min_y, a.extents.min_y, kExtents);
      EXPECT_NEAR(b.extents.max_y, a.extents.max_y, kExtents);
      // Left in one is right in the other.
      EXPECT_NEAR(b.left, a.length - a.left, kLengthShare * a.length);
    } else {
      EXPECT_NEAR(b.extents.min_y, -a.extents.max_y, kExtents);
      EXPECT_NEAR(b.extents.max_y, -a.extents.min_y, kExtents);
      EXPECT_NEAR(b.extents.min_x, a.extents.min_x, kExtents);
      EXPECT_NEAR(b.extents.max_x, a.extents.max_x, kExtents);
    }
  }
  // The T is its own mirror image: both arms are held alike.
  const Supports t = Measure(PrintOnce("T", TShape(), true));
  EXPECT_NEAR(t.left, t.length - t.left, kLengthShare * t.length);
  EXPECT_NEAR(t.extents.min_x, -t.extents.max_x, kExtents);
}

// The part moved by (dx, dy) on the plate.
Mesh Moved(Mesh mesh, float dx, float dy) {
  for (Triangle& t : mesh) {
    for (auto& v : t.v) {
      v[0] += dx;
      v[1] += dy;
    }
  }
  return mesh;
}

// An L of a 10 x 10 x 20 post with a 25 x 10 x 4 arm on top reaching 15 out
// towards +x; its arm ends where the gusset's reach (12.7) does not.
Mesh ShortArmL() {
  return synthetic_meshes::ExtrudeXZ({{0, 0}, {10, 0}, {10, 20}, {25, 20}, {25, 24}, {0, 24}}, 0,
                                     10);
}

class MirrorImagesTest : public SupportsOnOverhangsTest {
 protected:
  // The part placed at one spot of the plate and its mirror image in the
  // given axis placed at another get support paths of alike length.
  void ExpectAlikeSupports(const std::string& name, const Mesh& part, int axis) {
    const Supports a = Measure(PrintOnce(name + " placed", Moved(part, 23.7f, -41.3f), true));
    const Supports b =
        Measure(PrintOnce(name + " mirrored", Moved(Mirrored(part, axis), -61.1f, 17.9f), true));
    ASSERT_GT(a.length, 100.0) << "no supports";
    EXPECT_GE(b.length / a.length, 0.8) << a.length << " mm against " << b.length << " mm";
    EXPECT_LE(b.length / a.length, 1.25) << a.length << " mm against " << b.length << " mm";
  }
};

TEST_F(MirrorImagesTest, LMirroredInX) { ExpectAlikeSupports("short-arm L", ShortArmL(), 0); }
TEST_F(MirrorImagesTest, LMirroredInY) {
  ExpectAlikeSupports("short-arm L turned", Turned(ShortArmL()), 1);
}
TEST_F(MirrorImagesTest, TMirroredInX) { ExpectAlikeSupports("T", TShape(), 0); }
TEST_F(MirrorImagesTest, TMirroredInY) { ExpectAlikeSupports("T turned", Turned(TShape()), 1); }
TEST_F(MirrorImagesTest, LedgeMirroredInX) {
  ExpectAlikeSupports("ledge at 30 degrees", SlopedLedge(30), 0);
}
TEST_F(MirrorImagesTest, LedgeMirroredInY) {
  ExpectAlikeSupports("ledge at 30 degrees turned", Turned(SlopedLedge(30)), 1);
}

// A ball of radius 15 resting on the bed, faceted as modelling tools facet
// it: rings of sides at polar angles (i + 1/2) 180 / rings degrees, closed by
// flat caps, resting on its lower cap. Every point of its underside flatter
// than the support angle (45 degrees), sampled every half millimetre, lies
// within 3 mm of a support move: the distance in space from the point to the
// support paths of the layers up to 3 mm below it.
TEST_F(SupportsOnOverhangsTest, EveryFlatPointOfABallsUndersideIsNearASupportMove) {
  constexpr double kRadius = 15, kReach = 3;
  for (const int sides : {30, 48}) {
    SCOPED_TRACE(std::to_string(sides) + " sides");
    const int rings = sides / 2;
    const double centre_z = kRadius * std::cos(M_PI / (2 * rings));
    std::vector<P2> profile{{0, 0}};
    for (int i = 0; i < rings; ++i) {
      const double polar = M_PI * (i + 0.5) / rings;
      profile.push_back({static_cast<float>(kRadius * std::sin(polar)),
                         static_cast<float>(centre_z - kRadius * std::cos(polar))});
    }
    profile.push_back({0, static_cast<float>(2 * centre_z)});
    const BuildText& build = PrintOnce("ball of radius 15, " + std::to_string(sides) + " sides",
                                       synthetic_meshes::Lathe(profile, sides), true);
    const double flat = kRadius * std::sin(M_PI / 4);  // radius of the 45-degree line
    double worst = 0;
    Point3 at{0, 0, 0};
    int sampled = 0;
    for (double x = -10.75; x <= flat; x += 0.5) {
      for (double y = -10.75; y <= flat; y += 0.5) {
        const double r2 = x * x + y * y;
        if (r2 >= flat * flat) continue;
        const double z = centre_z - std::sqrt(kRadius * kRadius - r2);
        if (z <= kLayer) continue;  // on the bed
        ++sampled;
        double best = 1e30;
        for (const auto& [layer_z, layer] : build.layers) {
          const double dz = z - layer_z;
          if (dz < -kLayer || dz > kReach) continue;
          const double d = DistanceToPaths({x, y}, layer.supports, false);
          best = std::min(best, std::hypot(d, std::max(dz, 0.0)));
        }
        if (best > worst) {
          worst = best;
          at = {x, y, z};
        }
      }
    }
    EXPECT_GT(sampled, 1200);
    EXPECT_LE(worst, kReach) << "at " << at.x << ", " << at.y << ", " << at.z;
  }
}

TEST_F(SupportsOnOverhangsTest, NoSupportIsPrintedInsideThePart) {
  const struct {
    const char* name;
    Mesh part;
  } parts[] = {{"L", LShape()},
               {"ledge at 30 degrees", SlopedLedge(30)},
               {"ledge at 30 degrees mirrored", Mirrored(SlopedLedge(30), 0)},
               {"ledge at 45 degrees", SlopedLedge(45)},
               {"ledge at 45 degrees mirrored", Mirrored(SlopedLedge(45), 0)},
               {"bridge", Bridge()},
               {"ball on the bed", BallOnTheBed()}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    const BuildText& build = PrintOnce(part.name, part.part, true);
    ASSERT_GT(build.support_layers(), 0) << "no supports";
    ExpectNoSupportInsideThePart(build);
  }
}

TEST_F(SupportsOnOverhangsTest, EveryPointOfAnOverhangIsHeldWithinTheHatchSpacing) {
  const double spacing = ShippedMillimetres("Line Spacing");
  const double rise = LedgeRise(30);
  const struct {
    const char* name;
    Mesh part;
    double centre_x, centre_y;  // the part's XY centre
    std::vector<Point3> overhang;
  } parts[] = {
      {"T", TShape(), 15, 5,
       [] {
         auto points = Grid(0, 10, 0, 10, Flat(20));
         const auto right = Grid(20, 30, 0, 10, Flat(20));
         points.insert(points.end(), right.begin(), right.end());
         return points;
       }()},
      {"L", LShape(), 15, 5, Grid(10, 30, 0, 10, Flat(20))},
      {"L mirrored", Mirrored(LShape(), 0), -15, 5, Grid(-30, -10, 0, 10, Flat(20))},
      {"ledge at 30 degrees", SlopedLedge(30), 10, 5,
       Grid(10, 20, 0, 10, [rise](double x, double) { return 10 + (x - 10) * rise / 10; })},
      {"floating box", FloatingBox(5), 5, 5, Grid(0, 10, 0, 10, Flat(5))},
      {"bridge", Bridge(), 10, 5, Grid(5, 15, 0, 10, Flat(10))},
      // The ball's lower cap, where it faces down by more than 45 degrees.
      {"ball on the bed", BallOnTheBed(), 0, 0, [] {
         std::vector<Point3> points;
         for (const Point3& p : Grid(-7, 7, -7, 7, Flat(0))) {
           const double r2 = p.x * p.x + p.y * p.y;
           if (r2 <= 6.8 * 6.8) points.push_back({p.x, p.y, kBall - std::sqrt(kBall * kBall - r2)});
         }
         return points;
       }()}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    const auto [distance, at] = FarthestFromItsHold(PrintOnce(part.name, part.part, true),
                                                    part.overhang, part.centre_x, part.centre_y);
    EXPECT_LE(distance, spacing) << "at " << at.x << ", " << at.y << ", " << at.z;
  }
}

TEST_F(SupportsOnOverhangsTest, ThePartSitsWhereItSitsWithoutSupports) {
  const struct {
    const char* name;
    Mesh part;
  } parts[] = {{"T", TShape()}, {"L", LShape()}, {"floating box", FloatingBox(5)}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    const BuildText& with = PrintOnce(part.name, part.part, true);
    ASSERT_GT(with.support_layers(), 0);
    // A part floating above the bed is refused without supports; lowered
    // onto the bed it lies where it lay, in X and Y.
    Mesh lowered = part.part;
    if (std::string(part.name) == "floating box") lowered = FloatingBox(0);
    const TracePoint on = PartCentre(with);
    const TracePoint off =
        PartCentre(PrintOnce(std::string(part.name) + " on the bed", lowered, false));
    EXPECT_NEAR(on.x, off.x, 0.002);
    EXPECT_NEAR(on.y, off.y, 0.002);
  }
}

TEST_F(SupportsOnOverhangsTest, WithinOneLayerOfTheBedAPartRestsOnItWithSupportsOnAndOff) {
  // Just within a layer above the bed: printed from the bed either way, with
  // no support; just above a layer: refused without supports, supported with.
  const BuildText& off = PrintOnce("box a tenth above the bed", FloatingBox(0.1f), false);
  const BuildText& on = PrintOnce("box a tenth above the bed", FloatingBox(0.1f), true);
  EXPECT_GT(off.layer_count, 0);
  EXPECT_EQ(on.layer_count, off.layer_count);
  EXPECT_EQ(on.support_layers(), 0);

  WriteJob(FloatingBox(0.3f), -1, -1, "PLA_WHITE");
  const job_fixture::ChildResult refused = RunJob();
  EXPECT_EQ(refused.status, 3);
  EXPECT_NE(refused.errors.find("floats 0.3 mm above the bed and supports are off"),
            std::string::npos)
      << refused.errors;
  EXPECT_GT(PrintOnce("box above a layer over the bed", FloatingBox(0.3f), true).support_layers(),
            0);
}

}  // namespace supports_on_overhangs_test
