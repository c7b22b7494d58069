// Timing of the slicer's polygon booleans on per-layer contour sets, against
// the Clipper library on the same integer coordinates. The booleans run many
// times per layer and dominate slicing time.
//
// Inputs, in the booleans' units (millimetres times 400, as in high-fidelity
// slicing):
// - torus layers: cross-sections of a torus tessellated into 150,000
//   triangles (outer ring and hole of 1,000 cut points each) at eight heights;
//   each boolean combines one layer with the next, or with itself shifted;
// - islands: 100 small sphere sections side by side (many contours across
//   every scan line), combined with the same set shifted;
// - grating: 60 tall thin bars with 1,200 small round islands between them:
//   the bars' long edges span almost every vertex of the layer; combined
//   with the same set shifted;
// - stars: 300 overlapping random star polygons, united into one region.
// The beam-width compensation (checked_inset) insets the torus layers and
// the islands by 0.2 mm, against Clipper's mitred offset of the same contours.
#include <benchmark/benchmark.h>

#include <clipper.hpp>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/beam_comp.h"
#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/minmax.h"
#include "korvoit/zsliceNT/old_contours.h"
#include "korvoit/zsliceNT/planar_polygon.h"
#include "korvoit/zsliceNT/poly_boolean.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

namespace {

constexpr float kScale = 400.0f;  // booleans' units per millimetre

// Torus: 500 meridians x 150 segments, two triangles per quad = 150,000.
constexpr int kTorusMeridians = 500;
constexpr int kTorusSegments = 150;
constexpr double kTorusMajor = 40.0, kTorusMinor = 15.0;  // mm
constexpr int kTorusLayers = 8;

struct Pt {
  double x, y, z;
};

Pt TorusPoint(int i, int j) {
  const double u = 2 * M_PI * i / kTorusMeridians, v = 2 * M_PI * j / kTorusSegments;
  const double w = kTorusMajor + kTorusMinor * std::cos(v);
  return {w * std::cos(u), w * std::sin(u), kTorusMinor * std::sin(v)};
}

Pt Lerp(const Pt& a, const Pt& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The cut of the tessellated torus at height z: for the quad row that z
// crosses (on the outer or the inner side), the cut point on every meridian
// edge and on every quad's diagonal, in meridian order.
Polyline2f TorusRing(double z, bool outer, double shift_x) {
  Polyline2f ring;
  for (int j = 0; j < kTorusSegments; ++j) {
    const double z0 = TorusPoint(0, j).z, z1 = TorusPoint(0, j + 1).z;
    const bool crosses = (z0 <= z && z < z1) || (z1 <= z && z < z0);
    const bool outer_side = TorusPoint(0, j).x + TorusPoint(0, j + 1).x > 2 * kTorusMajor;
    if (!crosses || outer_side != outer) continue;
    const double t = (z - z0) / (z1 - z0);
    for (int i = 0; i < kTorusMeridians; ++i) {
      const Pt a = Lerp(TorusPoint(i, j), TorusPoint(i, j + 1), t);
      const Pt b = Lerp(TorusPoint(i, j), TorusPoint(i + 1, j + 1), t);
      ring.points.push_back(
          PbVec2f(std::round((a.x + shift_x) * kScale), std::round(a.y * kScale)));
      ring.points.push_back(
          PbVec2f(std::round((b.x + shift_x) * kScale), std::round(b.y * kScale)));
    }
    break;
  }
  // Material to the left: outer ring counter-clockwise, hole clockwise.
  if ((signed_area(ring) > 0) != outer) ring = ReversePoly()(ring);
  return ring;
}

Polylist2f TorusLayer(double z, double shift_x = 0.0) {
  Polylist2f layer;
  layer.push_back(TorusRing(z, true, shift_x));
  layer.push_back(TorusRing(z, false, shift_x));
  return layer;
}

double TorusHeight(int layer) {
  return -0.9 * kTorusMinor + 1.8 * kTorusMinor * layer / kTorusLayers;
}

// 10 x 10 sphere sections of 200 points, radius 4 mm, 10 mm apart.
Polylist2f Islands(double shift) {
  constexpr int kSide = 10, kPoints = 200;
  constexpr double kRadius = 4.0, kPitch = 10.0;
  Polylist2f set;
  for (int gx = 0; gx < kSide; ++gx)
    for (int gy = 0; gy < kSide; ++gy) {
      Polyline2f ring;
      for (int k = 0; k < kPoints; ++k) {
        const double a = 2 * M_PI * k / kPoints;
        ring.points.push_back(
            PbVec2f(std::round((gx * kPitch + shift + kRadius * std::cos(a)) * kScale),
                    std::round((gy * kPitch + shift + kRadius * std::sin(a)) * kScale)));
      }
      set.push_back(ring);
    }
  return set;
}

// 60 bars of 0.6 x 100 mm, 2 mm apart, and between them 20 rows of round
// islands (24 points, radius 0.5 mm).
Polylist2f Grating(double shift) {
  constexpr int kBars = 60, kRows = 20, kPoints = 24;
  constexpr double kPitch = 2.0, kBarWidth = 0.6, kHeight = 100.0, kRadius = 0.5;
  Polylist2f set;
  auto at = [&](double x, double y) {
    return PbVec2f(std::round((x + shift) * kScale), std::round((y + shift) * kScale));
  };
  for (int b = 0; b < kBars; ++b) {
    const double x = b * kPitch;
    Polyline2f bar;
    bar.points.push_back(at(x, 0));
    bar.points.push_back(at(x + kBarWidth, 0));
    bar.points.push_back(at(x + kBarWidth, kHeight));
    bar.points.push_back(at(x, kHeight));
    set.push_back(bar);
    for (int r = 0; r < kRows; ++r) {
      Polyline2f dot;
      const double cx = x + kBarWidth + (kPitch - kBarWidth) / 2, cy = (r + 0.5) * kHeight / kRows;
      for (int k = 0; k < kPoints; ++k) {
        const double a = 2 * M_PI * k / kPoints;
        dot.points.push_back(at(cx + kRadius * std::cos(a), cy + kRadius * std::sin(a)));
      }
      set.push_back(dot);
    }
  }
  return set;
}

Polylist2f Stars() {
  constexpr int kStars = 300, kPoints = 24;
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  Polylist2f set;
  for (int s = 0; s < kStars; ++s) {
    const double cx = next() * 120, cy = next() * 120;
    Polyline2f ring;
    for (int k = 0; k < kPoints; ++k) {
      const double a = 2 * M_PI * k / kPoints, r = 2 + next() * 8;
      ring.points.push_back(PbVec2f(std::round((cx + r * std::cos(a)) * kScale),
                                    std::round((cy + r * std::sin(a)) * kScale)));
    }
    set.push_back(ring);
  }
  return set;
}

ClipperLib::Paths ToPaths(const Polylist2f& list) {
  ClipperLib::Paths paths;
  for (int p = 0; p < list.size(); ++p) {
    ClipperLib::Path path;
    for (const PbVec2f& v : list[p].points)
      path.emplace_back(static_cast<ClipperLib::cInt>(v.x), static_cast<ClipperLib::cInt>(v.y));
    paths.push_back(path);
  }
  return paths;
}

// Pairs of operands of one workload.
struct Workload {
  std::vector<Polylist2f> a, b;
  std::vector<ClipperLib::Paths> ca, cb;
  void add(const Polylist2f& first, const Polylist2f& second) {
    a.push_back(first);
    b.push_back(second);
    ca.push_back(ToPaths(first));
    cb.push_back(ToPaths(second));
  }
};

const Workload& TorusNextLayer() {
  static const Workload w = [] {
    Workload w;
    for (int k = 0; k < kTorusLayers; ++k)
      w.add(TorusLayer(TorusHeight(k)), TorusLayer(TorusHeight(k) + 0.2));
    return w;
  }();
  return w;
}

const Workload& TorusShifted() {
  static const Workload w = [] {
    Workload w;
    for (int k = 0; k < kTorusLayers; ++k)
      w.add(TorusLayer(TorusHeight(k)), TorusLayer(TorusHeight(k), 0.5));
    return w;
  }();
  return w;
}

const Workload& IslandsShifted() {
  static const Workload w = [] {
    Workload w;
    w.add(Islands(0.0), Islands(1.5));
    return w;
  }();
  return w;
}

const Workload& GratingShifted() {
  static const Workload w = [] {
    Workload w;
    w.add(Grating(0.0), Grating(0.3));
    return w;
  }();
  return w;
}

const Workload& StarsUnion() {
  static const Workload w = [] {
    Workload w;
    w.add(Stars(), Polylist2f());
    return w;
  }();
  return w;
}

enum Op { kUnion, kIntersection };

// Shoelace areas in square millimetres: the engine's and Clipper's results of
// the same workload must agree, or the timings compare unlike work.
double AreaMm2(const Polylist2f& list) {
  double twice = 0;
  for (int p = 0; p < list.size(); ++p) {
    const Polyline2f& poly = list[p];
    for (int i = 0, n = poly.size(); i < n; ++i) {
      const PbVec2f& a = poly[i];
      const PbVec2f& b = poly[(i + 1) % n];
      twice += double{a.x} * b.y - double{b.x} * a.y;
    }
  }
  return twice / 2 / (double{kScale} * kScale);
}

double AreaMm2(const ClipperLib::Paths& paths) {
  double sum = 0;
  for (const ClipperLib::Path& path : paths) sum += ClipperLib::Area(path);
  return sum / (double{kScale} * kScale);
}

void RunEngine(benchmark::State& state, const Workload& w, Op op, bool indexed) {
  booleanisor().set_indexed_search(indexed);
  std::int64_t vertices = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < w.a.size(); ++k) {
      const Polylist2f out = op == kUnion ? w.a[k] + w.b[k] : (w.a[k] & w.b[k]);
      vertices += out.size();
      benchmark::DoNotOptimize(out.polys.items.get());
    }
  }
  double area = 0;  // once more, untimed, for the cross-check
  for (std::size_t k = 0; k < w.a.size(); ++k)
    area += AreaMm2(op == kUnion ? w.a[k] + w.b[k] : (w.a[k] & w.b[k]));
  state.counters["area_mm2"] = area;
  booleanisor().set_indexed_search(true);
  benchmark::DoNotOptimize(vertices);
}

ClipperLib::Paths ClipperRun(const Workload& w, std::size_t k, Op op) {
  ClipperLib::Clipper c;
  c.AddPaths(w.ca[k], ClipperLib::ptSubject, true);
  if (!w.cb[k].empty()) c.AddPaths(w.cb[k], ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(op == kUnion ? ClipperLib::ctUnion : ClipperLib::ctIntersection, out,
            ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

void RunClipper(benchmark::State& state, const Workload& w, Op op) {
  for (auto _ : state) {
    for (std::size_t k = 0; k < w.ca.size(); ++k) {
      const ClipperLib::Paths out = ClipperRun(w, k, op);
      benchmark::DoNotOptimize(out.data());
    }
  }
  double area = 0;
  for (std::size_t k = 0; k < w.ca.size(); ++k) area += AreaMm2(ClipperRun(w, k, op));
  state.counters["area_mm2"] = area;
}

#define POLYGON_BENCH(name, workload, op)                                                      \
  void BM_Engine_##name(benchmark::State& s) { RunEngine(s, workload(), op, true); }           \
  void BM_EnginePlainScan_##name(benchmark::State& s) { RunEngine(s, workload(), op, false); } \
  void BM_Clipper_##name(benchmark::State& s) { RunClipper(s, workload(), op); }               \
  BENCHMARK(BM_Engine_##name)->Unit(benchmark::kMillisecond);                                  \
  BENCHMARK(BM_EnginePlainScan_##name)->Unit(benchmark::kMillisecond);                         \
  BENCHMARK(BM_Clipper_##name)->Unit(benchmark::kMillisecond)

// The slicer's two boolean engines side by side on its own contour lists
// (millimetres, high fidelity at resolution 400): the vertex-graph engine
// through its slicer entry (conversion to and from its polygons included)
// and the scan-line engine that newBool off selects. Both consume their
// operands, so each run works on fresh copies (copying is timed for both).
struct SlicerOperands {
  std::vector<std::unique_ptr<POLYLIST>> a, b;
};

const SlicerOperands& OperandsOf(const Workload& w) {
  static std::map<const Workload*, SlicerOperands> cache;
  SlicerOperands& o = cache[&w];
  if (o.a.empty()) {
    for (std::size_t k = 0; k < w.a.size(); ++k) {
      o.a.emplace_back(create_old(w.a[k], kScale));
      o.b.emplace_back(create_old(w.b[k], kScale));
    }
  }
  return o;
}

template <class Engine>
void RunSlicerEngine(benchmark::State& state, const Workload& w, Op op, Engine engine) {
  korvoit::slicer::state().ui = std::make_unique<USERINFO>();
  const SlicerOperands& o = OperandsOf(w);
  const int operation = op == kUnion ? 1 : 2;
  double area = 0;
  for (auto _ : state) {
    area = 0;
    for (std::size_t k = 0; k < o.a.size(); ++k) {
      std::unique_ptr<POLYLIST> out(
          engine(new POLYLIST(o.a[k].get(), 0), new POLYLIST(o.b[k].get(), 0), operation));
      if (out != nullptr) area += out->calcPolyArea();
      benchmark::DoNotOptimize(out.get());
    }
  }
  state.counters["area_mm2"] = area;
  korvoit::slicer::state().ui.reset();
}

#define SLICER_ENGINES_BENCH(name, workload, op)                         \
  void BM_SlicerVertexGraph_##name(benchmark::State& s) {                \
    RunSlicerEngine(s, workload(), op, boolean_polylists2);              \
  }                                                                      \
  void BM_SlicerScanLine_##name(benchmark::State& s) {                   \
    RunSlicerEngine(s, workload(), op, scanline_boolean_polylists);      \
  }                                                                      \
  BENCHMARK(BM_SlicerVertexGraph_##name)->Unit(benchmark::kMillisecond); \
  BENCHMARK(BM_SlicerScanLine_##name)->Unit(benchmark::kMillisecond)

POLYGON_BENCH(UnionTorusNextLayer, TorusNextLayer, kUnion);
POLYGON_BENCH(IntersectTorusNextLayer, TorusNextLayer, kIntersection);
POLYGON_BENCH(UnionTorusShifted, TorusShifted, kUnion);
POLYGON_BENCH(IntersectTorusShifted, TorusShifted, kIntersection);
POLYGON_BENCH(UnionIslands, IslandsShifted, kUnion);
POLYGON_BENCH(IntersectIslands, IslandsShifted, kIntersection);
POLYGON_BENCH(UnionGrating, GratingShifted, kUnion);
POLYGON_BENCH(IntersectGrating, GratingShifted, kIntersection);
POLYGON_BENCH(UnionStars, StarsUnion, kUnion);

SLICER_ENGINES_BENCH(UnionTorusNextLayer, TorusNextLayer, kUnion);
SLICER_ENGINES_BENCH(IntersectTorusNextLayer, TorusNextLayer, kIntersection);
SLICER_ENGINES_BENCH(UnionIslands, IslandsShifted, kUnion);
SLICER_ENGINES_BENCH(IntersectIslands, IslandsShifted, kIntersection);
SLICER_ENGINES_BENCH(UnionGrating, GratingShifted, kUnion);
SLICER_ENGINES_BENCH(UnionStars, StarsUnion, kUnion);

// Beam-width compensation against Clipper's offset: every torus layer and the
// islands inset by half a 0.4 mm line.
constexpr double kInsetMm = 0.2;

const std::vector<Polylist2f>& InsetLayers() {
  static const std::vector<Polylist2f> layers = [] {
    std::vector<Polylist2f> l;
    for (int k = 0; k < kTorusLayers; ++k) l.push_back(TorusLayer(TorusHeight(k)));
    l.push_back(Islands(0.0));
    return l;
  }();
  return layers;
}

void BM_CheckedInset(benchmark::State& state) {
  // High fidelity, resolution 400: scale 400.
  korvoit::slicer::state().ui = std::make_unique<USERINFO>();
  for (auto _ : state) {
    for (const Polylist2f& layer : InsetLayers()) {
      state.PauseTiming();
      POLYLIST* contours = create_old(layer, kScale);  // millimetres, as the slicer holds them
      state.ResumeTiming();
      std::unique_ptr<POLYLIST> out(checked_inset(contours, kInsetMm));
      benchmark::DoNotOptimize(out.get());
    }
  }
  korvoit::slicer::state().ui.reset();
}

void BM_ClipperOffset(benchmark::State& state) {
  std::vector<ClipperLib::Paths> paths;
  for (const Polylist2f& layer : InsetLayers()) paths.push_back(ToPaths(layer));
  for (auto _ : state) {
    for (const ClipperLib::Paths& p : paths) {
      ClipperLib::ClipperOffset offset;
      offset.AddPaths(p, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      ClipperLib::Paths out;
      offset.Execute(out, -kInsetMm * kScale);  // Clipper grows for positive deltas
      benchmark::DoNotOptimize(out.data());
    }
  }
}

BENCHMARK(BM_CheckedInset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperOffset)->Unit(benchmark::kMillisecond);

}  // namespace
