// The scan-line booleans: chains and their order, coincident edges, the
// same outlines as the vertex-graph engine on squares and on seeded random
// polygon pairs, and the failure flag with the dispatcher's retry.
#include "korvoit/zsliceNT/minmax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/polylist.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"

namespace {

using slice_test::Contours;
using slice_test::MakePolyline;
using slice_test::Ring;
using slice_test::Square;
using List = std::unique_ptr<POLYLIST>;

// The vertex-graph engine rounds every crossing to its grid of 1/400 of a
// unit (resolution 400), and a rounded crossing can pull a neighbouring one
// a few cells further; the scan-line engine keeps crossings as computed.
constexpr double kSnap = 4.0 / 400;

class MinmaxTest : public slice_test::SlicerTest {};

using slice_test::Area;

std::vector<DPOINT> Vertices(const POLYLIST* list) {
  std::vector<DPOINT> out;
  for (const POLYLINE* p = list != nullptr ? list->head : nullptr; p != nullptr; p = p->next) {
    const VERTEX* v = p->first;
    do {
      out.push_back(v->point());
      v = v->next;
    } while (v != nullptr && v != p->first);
  }
  std::sort(out.begin(), out.end(), [](const DPOINT& a, const DPOINT& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  return out;
}

// Both engines on copies of the same operands; the outlines after clean-up
// must have the same area and the same vertices (within the vertex-graph
// engine's snapping).
void ExpectSameAsVertexGraph(const std::vector<Ring>& a, const std::vector<Ring>& b,
                             int operation) {
  List graph(POLYLIST::smooth_polylist(boolean_polylists2(Contours(a), Contours(b), operation)));
  List scan(
      POLYLIST::smooth_polylist(scanline_boolean_polylists(Contours(a), Contours(b), operation)));
  EXPECT_EQ(korvoit::slicer::thread_state().booleanFailure, 0);
  const double expected = Area(graph.get());
  EXPECT_NEAR(Area(scan.get()), expected, 1e-3 * std::max(1.0, std::fabs(expected)));
  const std::vector<DPOINT> g = Vertices(graph.get()), s = Vertices(scan.get());
  ASSERT_EQ(s.size(), g.size());
  for (const DPOINT& p : s) {
    double nearest = 1e100;
    for (const DPOINT& q : g) nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
    EXPECT_LE(nearest, kSnap) << p.x << " " << p.y;
  }
}

TEST_F(MinmaxTest, ASquareGivesTwoChainsFromItsLowToItsHighCorner) {
  const List square(Contours({Square(0, 0, 1, 1)}));
  std::unique_ptr<MINMAXLIST> chains(MINMAXLIST::minmax_polylist(square.get()));
  ASSERT_NE(chains, nullptr);
  ASSERT_EQ(chains->count(), 2);
  int directions = 0;
  for (const MINMAX* m = chains->head; m != nullptr; m = m->next) {
    EXPECT_EQ(m->low->point(), (DPOINT{0, 0}));
    EXPECT_EQ(m->high->point(), (DPOINT{1, 1}));
    const DPOINT via = m->next_vertex()->point();
    EXPECT_EQ(via, m->direction > 0 ? (DPOINT{1, 0}) : (DPOINT{0, 1}));  // A, B, C and A, D, C
    directions += m->direction;
  }
  EXPECT_EQ(directions, 0);
  const List none(new POLYLIST(1, 0, 1));
  EXPECT_EQ(MINMAXLIST::minmax_polylist(none.get()), nullptr);
}

TEST_F(MinmaxTest, ChainOrderTakesYWithinATolerance) {
  MINMAX a, b;
  a.x = 5.0;
  b.x = 3.0;
  for (const auto& [dy, aFirst] : {std::pair{0.0005, false}, std::pair{0.002, true}}) {
    a.y = 10.0;
    b.y = 10.0 + dy;
    EXPECT_EQ(MINMAX::compare_minmaxs(&a, &b), aFirst ? -1 : 1) << dy;
  }
}

TEST_F(MinmaxTest, CoincidentEdgesCancelOrAddUp) {
  // Adjacent squares: the shared edge runs both ways and vanishes.
  List both(scanline_boolean_polylists(Contours({Square(0, 0, 1, 1)}),
                                       Contours({Square(1, 0, 2, 1)}), 1));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->polyline_count(), 1);
  EXPECT_DOUBLE_EQ(Area(both.get()), 2.0);
  // The same square twice: weight 2 everywhere, kept at level 2.
  List twice(scanline_boolean_polylists(Contours({Square(0, 0, 1, 1)}),
                                        Contours({Square(0, 0, 1, 1)}), 2));
  EXPECT_DOUBLE_EQ(Area(twice.get()), 1.0);
}

TEST_F(MinmaxTest, OverlappingSquaresInsertTheirCrossingsAndMatchTheVertexGraph) {
  List a(Contours({Square(0, 0, 2, 2)}));
  List b(Contours({Square(1, 1, 3, 3)}));
  std::unique_ptr<MINMAXLIST> chains(MINMAXLIST::minmax_polylist(a.get()));
  std::unique_ptr<MINMAXLIST> other(MINMAXLIST::minmax_polylist(b.get()));
  chains->reassign(other.get());
  EXPECT_EQ(other->head, nullptr);
  EXPECT_EQ(chains->count(), 4);
  double low = 0.0, high = 1e100;
  EXPECT_EQ(chains->split_polylist(1, low, high), 1);
  // The crossings (2, 1) and (1, 2) are now vertices of both inputs.
  EXPECT_EQ(a->head->vertex_count(), 6);
  EXPECT_EQ(b->head->vertex_count(), 6);

  ExpectSameAsVertexGraph({Square(0, 0, 2, 2)}, {Square(1, 1, 3, 3)}, 1);
  ExpectSameAsVertexGraph({Square(0, 0, 2, 2)}, {Square(1, 1, 3, 3)}, 2);
}

// Counter-clockwise star-shaped polygon with corners on the slicer's grid
// of 1/400 (as contours read from a layer lie).
Ring Star(std::uint32_t& seed, double cx, double cy, int n) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double r = 20.0 + static_cast<double>(seed >> 24) / 255.0 * 30.0;
    const double angle = 2.0 * M_PI * i / n;
    ring.push_back({std::round((cx + r * std::cos(angle)) * 400) / 400,
                    std::round((cy + r * std::sin(angle)) * 400) / 400});
  }
  return ring;
}

TEST_F(MinmaxTest, RandomPairsMatchTheVertexGraph) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::uint32_t s = seed;
    const Ring a = Star(s, 200, 200, 5 + static_cast<int>(seed % 7));
    const Ring b = Star(s, 215 + seed % 13, 190 + seed % 11, 4 + static_cast<int>(seed % 5));
    ExpectSameAsVertexGraph({a}, {b}, 1);
    ExpectSameAsVertexGraph({a}, {b}, 2);
  }
  // Many overlapping stars in one operand, united.
  std::uint32_t s = 7;
  std::vector<Ring> crowd;
  for (int i = 0; i < 12; ++i) crowd.push_back(Star(s, 200 + 9 * (i % 4), 200 + 11 * (i / 4), 9));
  ExpectSameAsVertexGraph(crowd, {}, 1);
}

// 2 x 2 circles of 200 points against the same set shifted diagonally: the
// crossings of neighbouring pairs lie within a hair of the same height, so
// the sweep sees bands far thinner than the points' spacing.
TEST_F(MinmaxTest, ThinBandsBetweenCrossingsKeepTheirOrder) {
  const auto circles = [](double shift) {
    std::vector<Ring> set;
    for (int gx = 0; gx < 2; ++gx) {
      for (int gy = 0; gy < 2; ++gy) {
        Ring ring;
        for (int k = 0; k < 200; ++k) {
          const double a = 2 * M_PI * k / 200;
          ring.push_back({std::round((20 + gx * 10 + shift + 4 * std::cos(a)) * 400) / 400,
                          std::round((20 + gy * 10 + shift + 4 * std::sin(a)) * 400) / 400});
        }
        set.push_back(ring);
      }
    }
    return set;
  };
  // (Where rounded crossings of the vertex-graph engine land beside the
  // circles' own points, clean-up keeps a few more of its vertices: areas
  // are compared.)
  for (int operation : {1, 2}) {
    List graph(boolean_polylists2(Contours(circles(0)), Contours(circles(1.5)), operation));
    List scan(scanline_boolean_polylists(Contours(circles(0)), Contours(circles(1.5)), operation));
    EXPECT_EQ(korvoit::slicer::thread_state().booleanFailure, 0);
    EXPECT_NEAR(Area(scan.get()), Area(graph.get()), 1e-2) << operation;
    EXPECT_EQ(scan->polyline_count(), graph->polyline_count());
  }
}

TEST_F(MinmaxTest, UnlinkablePiecesRaiseTheFlagAndTheDispatcherFallsBack) {
  // A square without its top edge: the pieces that bound it cannot close.
  List open(new POLYLIST(1, 0, 1));
  open->append_polyline(MakePolyline({{0, 4}, {0, 0}, {4, 0}, {4, 4}}, false));
  std::unique_ptr<MINMAXLIST> chains(MINMAXLIST::minmax_polylist(open.get()));
  ASSERT_NE(chains, nullptr);
  EXPECT_EQ(MINMAXLIST::boolean_minmax(1, chains->break_minmaxlist()), nullptr);
  EXPECT_EQ(korvoit::slicer::thread_state().booleanFailure, 1);
  korvoit::slicer::thread_state().booleanFailure = 0;

  // Twice failing: the first operand comes back as it is, the flag cleared.
  state().ui->newBool = 0;
  POLYLIST* a = open.release();
  List result(POLYLIST::union_polylists(a, Contours({Square(10, 10, 12, 12)}), KEEP_NO_OPERAND));
  EXPECT_EQ(result.get(), a);
  EXPECT_EQ(result->polyline_count(), 1);
  EXPECT_EQ(korvoit::slicer::thread_state().booleanFailure, 0);

  // With newBool off the contour booleans go through this engine.
  List diff(POLYLIST::difference_polylists(Contours({Square(0, 0, 4, 4)}),
                                           Contours({Square(1, 1, 3, 3)}), KEEP_NO_OPERAND));
  ASSERT_NE(diff, nullptr);
  EXPECT_EQ(diff->polyline_count(), 2);
  EXPECT_DOUBLE_EQ(Area(diff.get()), 12.0);
}

}  // namespace
