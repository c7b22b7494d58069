// korvoit run on a part made in a test, with supports on or off, and the
// build text the printer gets read back as paths per layer: the part's
// border loops and the support extruder's paths, in the build's coordinates
// (millimetres, the build centred on the plate's middle). The tests of
// supports in print look at these.
#pragma once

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

namespace print_traces {

using work_stl_fixture::Mesh;

// The support extruder of the jobs, and their layer thickness (mm).
constexpr int kSupportsExtruder = 2;
constexpr double kLayer = 0.1925;
// Build text coordinates have three decimals; a support path may come this
// close to a border of the part (their extrusions touch) without counting as
// inside it.
constexpr double kTouching = 0.02;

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
    return static_cast<int>(std::count_if(
        layers.begin(), layers.end(), [](const auto& l) { return !l.second.supports.empty(); }));
  }
};

// Move types of the part's borders (outer, down- and up-facing, first,
// further and innermost boundaries).
inline bool IsBorder(int type) {
  for (const int border : {1, 9, 12, 22, 221, 222})
    if (type == border) return true;
  return false;
}

// Reads the moves: "#Vector T<type>" sets the type of what follows, "M<e>01"
// switches extruder e on, "M103" every extruder off, "G1 X.. Y.. Z.." moves.
inline BuildText ParseBuildText(const std::string& text) {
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
inline int Winding(const TracePoint& p, const std::vector<Trace>& loops) {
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

// Distance from p to the nearest of the paths (closed loops when closed).
inline double DistanceToPaths(const TracePoint& p, const std::vector<Trace>& paths, bool closed) {
  double best = 1e30;
  for (const Trace& path : paths) {
    const std::size_t n = path.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
      const TracePoint& a = path[i];
      const TracePoint& b = path[(i + 1) % n];
      const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
      const double t =
          length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
      best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
  }
  return best;
}

inline double DistanceToLoops(const TracePoint& p, const std::vector<Trace>& loops) {
  return DistanceToPaths(p, loops, true);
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
inline void ExpectNoSupportInsideThePart(const BuildText& build) {
  int inside = 0;
  EachSupportPoint(build, [&](double z, const Layer& layer, const TracePoint& p) {
    if (Winding(p, layer.borders) != 0 && DistanceToLoops(p, layer.borders) > kTouching) {
      if (++inside <= 5)
        ADD_FAILURE() << "support inside the part at Z " << z << ": " << p.x << ", " << p.y;
    }
  });
  EXPECT_EQ(inside, 0);
}

// A T standing on its stem, along Y from 0 to 10: the stem 10 wide and 20
// high, the arms reaching 10 further out on both sides, 5 thick.
constexpr float kStemHalf = 5, kArmHalf = 15, kArmUnderside = 20, kTDepth = 10;
inline Mesh TShape() {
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

class PrintTest : public job_fixture::SupportJobTest {
 protected:
  // korvoit on the part with or without supports; the build text.
  BuildText Print(const Mesh& part, bool supports) {
    WriteJob(part, supports ? kSupportsExtruder : -1, -1, "PLA_WHITE");
    const job_fixture::ChildResult result = RunJob();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(job_fixture::RunProgram(KORVOIT_CRYPT_PATH,
                                      {"decipher", HandOff("job.korvo3"), Path("plain")}, {},
                                      Path("crypt.txt"))
                  .status,
              0);
    return ParseBuildText(job_fixture::ReadText(Path("plain")));
  }

  // A value of the shipped support parameters converted to mm.
  double ShippedMillimetres(const char* name) {
    PARAMETERS shipped;
    EXPECT_EQ(shipped.file_read(Path("support/korvoit/velmora.srg")), 0);
    EXPECT_GT(shipped.value("Grid Size"), 0.0f) << "the shipped parameter file was not read";
    return shipped.value(name) * 25.4;
  }
};

}  // namespace print_traces
