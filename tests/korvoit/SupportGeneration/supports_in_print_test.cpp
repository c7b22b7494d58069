// korvoit end to end with supports on, on parts made here, read back from
// the build text the printer gets: what rests on the platform gets no
// support, an overhang gets supports under it and nowhere else, and no
// support is printed inside the part.
#include "korvoit/SupportGeneration/parameters.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/job/support_job_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using job_fixture::ChildResult;
using synthetic_meshes::P2;
using work_stl_fixture::Mesh;

constexpr int kSupportsExtruder = 2;
constexpr double kLayer = 0.1925;  // mm, the job fixture's layers
// Build text coordinates have three decimals; a support path may come this
// close to a border of the part (their extrusions touch) without counting as
// inside it.
constexpr double kTouching = 0.02;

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

// A T standing on its stem, along Y from 0 to 10: the stem 10 wide and 20
// high, the arms reaching 10 further out on both sides, 5 thick.
constexpr float kStemHalf = 5, kArmHalf = 15, kArmUnderside = 20, kTDepth = 10;
Mesh TShape() {
  return synthetic_meshes::ExtrudeXZ({{10, 0},
                                      {20, 0},
                                      {20, kArmUnderside},
                                      {30, kArmUnderside},
                                      {30, kArmUnderside + 5},
                                      {0, kArmUnderside + 5},
                                      {0, kArmUnderside},
                                      {10, kArmUnderside}},
                                     0, kTDepth);
}

// A ball of radius 8 on a post of radius 3 and height 8, its centre above
// the post.
constexpr float kBall = 8, kPost = 3, kPostHeight = 8;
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

// -------------------------------------------------------------- build text

struct TracePoint {
  double x, y;
};
using Trace = std::vector<TracePoint>;

// One layer of the build text: the part's border loops and the support
// extruder's paths.
struct Layer {
  std::vector<Trace> borders;
  std::vector<Trace> supports;
};

struct BuildText {
  int layer_count = -1;
  std::map<double, Layer> layers;  // by Z

  int support_layers() const {
    return static_cast<int>(std::count_if(layers.begin(), layers.end(),
                                          [](const auto& l) { return !l.second.supports.empty(); }));
  }
};

// Move types of the part's borders (outer, down- and up-facing, first,
// further and innermost boundaries).
bool IsBorder(int type) {
  for (const int border : {1, 9, 12, 22, 221, 222})
    if (type == border) return true;
  return false;
}

// Reads the moves: "#Vector T<type>" sets the type of what follows, "M<e>01"
// switches extruder e on, "M103" every extruder off, "G1 X.. Y.. Z.." moves.
BuildText ParseBuildText(const std::string& text) {
  BuildText build;
  std::istringstream lines(text);
  int type = -1, extruder = 0;
  TracePoint at{0, 0};
  double z = 0;
  Trace* path = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("^LayerCount:", 0) == 0) {
      build.layer_count = std::atoi(line.c_str() + 12);
    } else if (line.rfind("#Vector T", 0) == 0) {
      type = std::atoi(line.c_str() + 9);
    } else if (line.size() == 4 && line[0] == 'M' && line.compare(2, 2, "01") == 0) {
      extruder = line[1] - '0';
      path = nullptr;
    } else if (line.rfind("M103", 0) == 0) {
      extruder = 0;
      path = nullptr;
    } else if (line.rfind("G1 ", 0) == 0) {
      TracePoint to = at;
      double to_z = z;
      std::istringstream words(line.substr(3));
      for (std::string word; words >> word;) {
        const double value = std::atof(word.c_str() + 1);
        if (word[0] == 'X') to.x = value;
        if (word[0] == 'Y') to.y = value;
        if (word[0] == 'Z') to_z = value;
      }
      if (to_z != z) path = nullptr;
      if (extruder != 0) {
        if (path == nullptr) {
          Layer& layer = build.layers[to_z];
          if (extruder == kSupportsExtruder) {
            path = &layer.supports.emplace_back();
          } else if (IsBorder(type)) {
            path = &layer.borders.emplace_back();
          }
          if (path != nullptr) path->push_back(at);
        }
        if (path != nullptr) path->push_back(to);
      }
      at = to;
      z = to_z;
    }
  }
  return build;
}

// Winding number of the closed loops round p: the slicer runs holes the
// other way round from outlines, so non-zero means inside the part.
int Winding(const TracePoint& p, const std::vector<Trace>& loops) {
  int winding = 0;
  for (const Trace& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const TracePoint& a = loop[i];
      const TracePoint& b = loop[(i + 1) % loop.size()];
      const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
      if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
      if (b.y <= p.y && a.y > p.y && side < 0) --winding;
    }
  }
  return winding;
}

double DistanceToLoops(const TracePoint& p, const std::vector<Trace>& loops) {
  double best = 1e30;
  for (const Trace& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const TracePoint& a = loop[i];
      const TracePoint& b = loop[(i + 1) % loop.size()];
      const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
      const double t =
          length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
      best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
  }
  return best;
}

// Every support path of every layer, sampled every 0.1 mm.
template <class Visit>
void EachSupportPoint(const BuildText& build, Visit visit) {
  for (const auto& [z, layer] : build.layers) {
    for (const Trace& path : layer.supports) {
      for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const TracePoint& a = path[i];
        const TracePoint& b = path[i + 1];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.1));
        for (int k = 0; k <= steps; ++k) {
          visit(z, layer, TracePoint{a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
        }
      }
    }
  }
}

// No support point of a layer lies inside that layer's part outline.
void ExpectNoSupportInsideThePart(const BuildText& build) {
  int inside = 0;
  EachSupportPoint(build, [&](double z, const Layer& layer, const TracePoint& p) {
    if (Winding(p, layer.borders) != 0 && DistanceToLoops(p, layer.borders) > kTouching) {
      if (++inside <= 5) ADD_FAILURE() << "support inside the part at Z " << z << ": " << p.x << ", " << p.y;
    }
  });
  EXPECT_EQ(inside, 0);
}

class SupportsInPrintTest : public job_fixture::SupportJobTest {
 protected:
  // korvoit on the part with or without supports; the build text.
  BuildText Print(const Mesh& part, bool supports) {
    WriteJob(part, supports ? kSupportsExtruder : -1, -1, "PLA_WHITE");
    const ChildResult result = RunJob();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(job_fixture::RunProgram(KORVOIT_CRYPT_PATH,
                                      {"decipher", HandOff("job.korvo3"), Path("plain")}, {},
                                      Path("crypt.txt"))
                  .status,
              0);
    return ParseBuildText(job_fixture::ReadText(Path("plain")));
  }

  // "Top Intersect" of the shipped support parameters, in mm.
  double TopIntersect() {
    PARAMETERS shipped;
    EXPECT_EQ(shipped.file_read(Path("support/korvoit/velmora.srg")), 0);
    EXPECT_GT(shipped.value("Grid Size"), 0.0f) << "the shipped parameter file was not read";
    return shipped.value("Top Intersect") * 25.4;
  }
};

TEST_F(SupportsInPrintTest, PartsRestingOnThePlatformGetNoSupport) {
  const struct {
    const char* name;
    Mesh part;
  } parts[] = {{"box", Box()}, {"hexagonal nut", HexNut()}, {"thin disk", ThinDisk()},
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
  EXPECT_LE(farthest, kBall + kTouching);
}

}  // namespace
