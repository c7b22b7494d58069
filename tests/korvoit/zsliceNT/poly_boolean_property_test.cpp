// Randomized checks of the polygon booleans against an independent oracle:
// sets of simple, touching, self-touching and holed polygons with whole-unit
// coordinates (fixed seeds), their union, intersection and difference
// classified point by point with a plain even-odd test, and their areas
// checked by inclusion-exclusion and against a raster count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/planar_polygon.h"
#include "korvoit/zsliceNT/poly_boolean.h"
#include "tests/korvoit/zsliceNT/polygon_test_fixture.h"

namespace {

// A snapped crossing moves at most half a grid diagonal from the exact one.
constexpr double kSnapShift = 0.7072;
// Sample points closer than this to an input edge may fall either side of the
// snapped result's boundary.
constexpr double kBoundaryMargin = 1.0;

// Small deterministic generator (the same sequence on every platform).
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

 private:
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t state_;
};

// Polygons whose even-odd inside is one region of an operand; an operand is
// the union of its groups.
using Group = std::vector<Polyline2f>;
using Operand = std::vector<Group>;

Polyline2f FromPoints(const std::vector<std::pair<int, int>>& pts) {
  Polyline2f p;
  for (const auto& [x, y] : pts)
    p.points.push_back(PbVec2f(static_cast<float>(x), static_cast<float>(y)));
  return p;
}

// Counter-clockwise star-shaped polygon around (cx, cy): angles evenly spaced
// (30 degrees or less apart), radii well above the rounding, so it stays
// simple after rounding to whole units.
std::vector<std::pair<int, int>> StarPoints(Rng& rng, int cx, int cy, int rmin, int rmax, int n) {
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const int r = rng.between(rmin, rmax);
    pts.emplace_back(static_cast<int>(std::lround(cx + r * std::cos(a))),
                     static_cast<int>(std::lround(cy + r * std::sin(a))));
  }
  return pts;
}

Group RandomGroup(Rng& rng, int extent) {
  const int kind = rng.below(4);
  const int cx = rng.between(20, extent - 20), cy = rng.between(20, extent - 20);
  switch (kind) {
    case 0: {  // star
      return {FromPoints(StarPoints(rng, cx, cy, 8, 18, rng.between(5, 12)))};
    }
    case 1: {  // axis-parallel rectangle: collinear overlaps and shared edges
      const int w = rng.between(3, 25), h = rng.between(3, 25);
      const int x = cx - w / 2, y = cy - h / 2;
      return {FromPoints({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})};
    }
    case 2: {  // one ring of two lobes touching at a vertex
      const int w = rng.between(3, 12), h = rng.between(3, 12);
      const int w2 = rng.between(3, 12), h2 = rng.between(3, 12);
      const int x = cx - w, y = cy - h, sx = cx, sy = cy;
      return {FromPoints({{x, y},
                          {sx, y},
                          {sx, sy},
                          {sx + w2, sy},
                          {sx + w2, sy + h2},
                          {sx, sy + h2},
                          {sx, sy},
                          {x, sy}})};
    }
    default: {  // star with a clockwise star-shaped hole inside
      Polyline2f outer = FromPoints(StarPoints(rng, cx, cy, 14, 18, rng.between(6, 12)));
      Polyline2f hole = FromPoints(StarPoints(rng, cx, cy, 4, 8, rng.between(5, 8)));
      Polyline2f reversed = ReversePoly()(hole);
      return {outer, reversed};
    }
  }
}

Operand RandomOperand(Rng& rng, int groups, int extent) {
  Operand op;
  for (int i = 0; i < groups; ++i) op.push_back(RandomGroup(rng, extent));
  return op;
}

Polylist2f ToList(const Operand& op) {
  Polylist2f list;
  for (const Group& g : op)
    for (const Polyline2f& p : g) list.push_back(p);
  return list;
}

// Plain crossing-number test, in double.
bool InsideEvenOdd(const std::vector<const Polyline2f*>& polys, double px, double py) {
  bool inside = false;
  for (const Polyline2f* poly : polys) {
    const int n = poly->size();
    for (int i = 0; i < n; ++i) {
      const PbVec2f& a = (*poly)[i];
      const PbVec2f& b = (*poly)[(i + 1) % n];
      if ((a.y > py) != (b.y > py)) {
        const double x =
            a.x + (py - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
        if (px < x) inside = !inside;
      }
    }
  }
  return inside;
}

int WindingNumber(const Polylist2f& list, double px, double py) {
  int w = 0;
  for (int p = 0; p < list.size(); ++p) {
    const Polyline2f& poly = list[p];
    const int n = poly.size();
    for (int i = 0; i < n; ++i) {
      const PbVec2f& a = poly[i];
      const PbVec2f& b = poly[(i + 1) % n];
      const double cross = (static_cast<double>(b.x) - a.x) * (py - a.y) -
                           (px - a.x) * (static_cast<double>(b.y) - a.y);
      if (a.y <= py && b.y > py && cross > 0) ++w;
      if (a.y > py && b.y <= py && cross < 0) --w;
    }
  }
  return w;
}

bool InsideOperand(const Operand& op, double px, double py) {
  for (const Group& g : op) {
    std::vector<const Polyline2f*> polys;
    for (const Polyline2f& p : g) polys.push_back(&p);
    if (InsideEvenOdd(polys, px, py)) return true;
  }
  return false;
}

double SegmentDistance(const PbVec2f& a, const PbVec2f& b, double px, double py) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

bool NearEdge(const Polylist2f& list, double px, double py) {
  for (int p = 0; p < list.size(); ++p) {
    const int n = list[p].size();
    for (int i = 0; i < n; ++i)
      if (SegmentDistance(list[p][i], list[p][(i + 1) % n], px, py) < kBoundaryMargin) return true;
  }
  return false;
}

double Area(const Polylist2f& list) {
  double total = 0;
  for (int p = 0; p < list.size(); ++p) {
    const int n = list[p].size();
    for (int i = 0; i < n; ++i) {
      const PbVec2f& a = list[p][i];
      const PbVec2f& b = list[p][(i + 1) % n];
      total += (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y) / 2;
    }
  }
  return total;
}

double Perimeter(const Polylist2f& list) {
  double total = 0;
  for (int p = 0; p < list.size(); ++p) {
    const int n = list[p].size();
    for (int i = 0; i < n; ++i) {
      const PbVec2f& a = list[p][i];
      const PbVec2f& b = list[p][(i + 1) % n];
      total += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    }
  }
  return total;
}

using Point = std::pair<float, float>;
// Every input vertex with its neighbours (either way round: a difference
// reverses the second operand).
using Corners = std::set<std::tuple<Point, Point, Point>>;

Corners InputCorners(const Polylist2f& a, const Polylist2f& b) {
  Corners out;
  for (const Polylist2f* list : {&a, &b})
    for (int p = 0; p < list->size(); ++p) {
      const Polyline2f& poly = (*list)[p];
      const int n = poly.size();
      for (int i = 0; i < n; ++i) {
        const Point prev{poly[(i + n - 1) % n].x, poly[(i + n - 1) % n].y};
        const Point here{poly[i].x, poly[i].y};
        const Point next{poly[(i + 1) % n].x, poly[(i + 1) % n].y};
        out.insert({prev, here, next});
        out.insert({next, here, prev});
      }
    }
  return out;
}

// The most the area of a result can be off through snapping: a crossing or a
// touching split moves the boundary by at most kSnapShift at a vertex that is
// not an input corner as it was (a new vertex, or an input vertex with new
// neighbours); the area between moves by at most that times half the span
// between the vertex's neighbours.
double SnapAreaBound(const Polylist2f& result, const Corners& input) {
  double bound = 0;
  for (int p = 0; p < result.size(); ++p) {
    const Polyline2f& poly = result[p];
    const int n = poly.size();
    for (int i = 0; i < n; ++i) {
      const PbVec2f& prev = poly[(i + n - 1) % n];
      const PbVec2f& next = poly[(i + 1) % n];
      if (input.count({{prev.x, prev.y}, {poly[i].x, poly[i].y}, {next.x, next.y}})) continue;
      bound +=
          kSnapShift / 2 *
          std::hypot(static_cast<double>(next.x) - prev.x, static_cast<double>(next.y) - prev.y);
    }
  }
  return bound;
}

using PolyBooleanPropertyTest = polygon_test::PolygonTest;

TEST_F(PolyBooleanPropertyTest, UnionIntersectionAndDifferenceMatchAnIndependentOracle) {
  constexpr int kCases = 40;
  constexpr int kExtent = 120;
  for (int seed = 1; seed <= kCases; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    const Operand opA = RandomOperand(rng, rng.between(1, 4), kExtent);
    const Operand opB = RandomOperand(rng, rng.between(1, 4), kExtent);
    const Polylist2f a = ToList(opA), b = ToList(opB);

    testing::internal::CaptureStdout();
    // Union takes overlapping polygons as they are; intersection and
    // difference count coverage, so their operands are cleaned up first (as
    // the slicer's contour lists always are).
    const Polylist2f clean_a = booleanize(a), clean_b = booleanize(b);
    const Polylist2f both = a + b, common = clean_a & clean_b, rest = clean_a - clean_b;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // every outline closed
    EXPECT_EQ(booleanisor().vertex_count(), 0);

    // Point by point, away from the boundaries that snapping may move.
    int checked = 0;
    double raster_union = 0, raster_common = 0, raster_rest = 0;
    for (int i = 0; i < kExtent; ++i) {
      for (int j = 0; j < kExtent; ++j) {
        const double px = i + 0.5, py = j + 0.5;  // never on a whole-unit vertex or level edge
        const bool in_a = InsideOperand(opA, px, py), in_b = InsideOperand(opB, px, py);
        raster_union += in_a || in_b;
        raster_common += in_a && in_b;
        raster_rest += in_a && !in_b;
        if (NearEdge(a, px, py) || NearEdge(b, px, py)) continue;
        ++checked;
        ASSERT_EQ(WindingNumber(both, px, py), (in_a || in_b) ? 1 : 0) << px << "," << py;
        ASSERT_EQ(WindingNumber(common, px, py), (in_a && in_b) ? 1 : 0) << px << "," << py;
        ASSERT_EQ(WindingNumber(rest, px, py), (in_a && !in_b) ? 1 : 0) << px << "," << py;
      }
    }
    EXPECT_GT(checked, kExtent * kExtent / 2);

    // Inclusion-exclusion, within what the snapped crossings may shift.
    const Corners input = InputCorners(a, b);
    const double snap = SnapAreaBound(both, input) + SnapAreaBound(common, input) +
                        SnapAreaBound(rest, input) + SnapAreaBound(clean_a, input) +
                        SnapAreaBound(clean_b, input) + 1e-6;
    EXPECT_NEAR(Area(both) + Area(common), Area(clean_a) + Area(clean_b), snap);
    EXPECT_NEAR(Area(rest), Area(clean_a) - Area(common), snap);
    // Against the raster count: each unit cell the boundary passes may be
    // counted either way.
    const double raster_tolerance = 1.5 * (Perimeter(a) + Perimeter(b)) + snap;
    EXPECT_NEAR(Area(both), raster_union, raster_tolerance);
    EXPECT_NEAR(Area(common), raster_common, raster_tolerance);
    EXPECT_NEAR(Area(rest), raster_rest, raster_tolerance);
  }
}

void ExpectSameResults(const std::vector<Polylist2f>& got, const std::vector<Polylist2f>& want) {
  for (std::size_t r = 0; r < got.size(); ++r) {
    ASSERT_EQ(got[r].size(), want[r].size()) << "result " << r;
    for (int p = 0; p < got[r].size(); ++p) {
      const Polyline2f &x = got[r][p], &y = want[r][p];
      ASSERT_EQ(x.size(), y.size());
      EXPECT_EQ(x.tag, y.tag);
      for (int i = 0; i < x.size(); ++i) {
        ASSERT_EQ(x[i].x, y[i].x);
        ASSERT_EQ(x[i].y, y[i].y);
      }
    }
  }
}

// The x-indexed searches must give exactly the graph the plain scans give:
// same polygons, same points, same order, same tags.
TEST_F(PolyBooleanPropertyTest, IndexedSearchesGiveTheSameResultAsPlainScans) {
  constexpr int kCases = 12;
  for (int seed = 100; seed < 100 + kCases; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    // Many contours side by side, and tall bars whose long edges span most
    // of the vertices: wide bands between edge ends.
    const Operand opA = RandomOperand(rng, 60, 400), opB = RandomOperand(rng, 60, 400);
    Polylist2f a = ToList(opA), b = ToList(opB);
    for (int bar = 0; bar < 6; ++bar) {
      const int x = rng.between(0, 390), w = rng.between(1, 8);
      (bar % 2 ? b : a).push_back(FromPoints({{x, 2}, {x + w, 1}, {x + w, 398}, {x, 399}}));
    }
    for (int p = 0; p < a.size(); ++p) a[p].tag = p;
    for (int p = 0; p < b.size(); ++p) b[p].tag = 1000 + p;

    auto run_all = [&] { return std::vector<Polylist2f>{a + b, a & b, a - b, booleanize(a)}; };
    booleanisor().set_indexed_search(true);
    const std::vector<Polylist2f> indexed = run_all();
    booleanisor().set_indexed_search(false);
    const std::vector<Polylist2f> scanned = run_all();
    booleanisor().set_indexed_search(true);
    ExpectSameResults(indexed, scanned);
  }
}

// Outlines that nearly coincide (a layer's region and its neighbours', off by
// less than the grid here and there) make crossings whose snapped points lie
// on or across edges already searched, so the crossing search needs several
// passes; the later passes, which test only around what changed, must split
// exactly as passes that walk every edge whole.
TEST_F(PolyBooleanPropertyTest, LaterPassesSplitAsWholeWalksDo) {
  constexpr int kCases = 8;
  int most_passes = 0;
  for (int seed = 200; seed < 200 + kCases; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    Polylist2f a, b;
    for (int ring = 0; ring < 6; ++ring) {
      const double cx = rng.between(60, 340), cy = rng.between(60, 340);
      const double r = rng.between(30, 60);
      const int n = rng.between(40, 160);
      std::vector<std::pair<int, int>> first;
      for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        first.emplace_back(static_cast<int>(std::lround(cx + r * std::cos(angle))),
                           static_cast<int>(std::lround(cy + r * std::sin(angle))));
      }
      for (int copy = 0; copy < 3; ++copy) {
        // Each copy shares most points with the first; the others moved by
        // a grid step, so edges overlap, cross at a slant and end on others.
        std::vector<std::pair<int, int>> pts = first;
        if (copy > 0)
          for (auto& [x, y] : pts)
            if (rng.below(3) == 0) {
              x += rng.between(-1, 1);
              y += rng.between(-1, 1);
            }
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        Polyline2f poly = FromPoints(pts);
        poly.tag = ring * 10 + copy;
        (copy == 1 ? b : a).push_back(poly);
      }
    }

    auto run_all = [&] {
      std::vector<Polylist2f> results;
      for (int op = 0; op < 4; ++op) {
        results.push_back(op == 0 ? a + b : op == 1 ? a & b : op == 2 ? a - b : booleanize(a));
        most_passes = std::max(most_passes, booleanisor().passes());
      }
      return results;
    };
    const std::vector<Polylist2f> tracked = run_all();
    booleanisor().set_indexed_search(false);
    const std::vector<Polylist2f> walked = run_all();
    booleanisor().set_indexed_search(true);
    ExpectSameResults(tracked, walked);
  }
  // The fixture does reach the later passes.
  EXPECT_GE(most_passes, 3);
}

}  // namespace
