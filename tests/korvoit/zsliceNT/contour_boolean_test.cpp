/*
 * Runs the boolean operations on contour lists, area clean-up, ring randomizing, segment
 * predicates and tiling on small shapes whose results can be worked out by hand. Points become
 * closed polylines and then lists, go through one call, and are read back as signed areas in list
 * order or as rings of points. Ownership runs through it: an operand without its keep flag belongs
 * to the call, which may hand it back as the result. The unit mode is read from the shared state,
 * so HiFi has to be set before the call it is meant for.
 */
#include "korvoit/zsliceNT/contour_boolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/tileinfo.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

using slice_test::Reversed;
using slice_test::Ring;
using slice_test::Rings;
using slice_test::Square;

// Gives each vertex the kind 7, which the randomizing test uses to tell copied vertices from newly
// made ones, whose kind is 0. The polyline belongs to the caller until it is appended to a list.
POLYLINE* MakeRing(const Ring& points, int kind = 0) {
  auto p = new POLYLINE();
  for (const DPOINT& d : points) p->append_vertex(new VERTEX(d, 7), 1);
  p->close_polyline();
  p->kind = kind;
  return p;
}

// Without rings this gives an empty list, not null, and the tests need both. The heights 1.0 and
// 1.25 are there to be found again in a result made from the list.
POLYLIST* Outlines(const std::vector<Ring>& rings, std::uint32_t layer = 3) {
  auto list = new POLYLIST(layer, 1.0, 1.25);
  for (const Ring& r : rings) list->append_polyline(MakeRing(r));
  return list;
}

// calcPolyArea also stores the area in the polyline, and the smallestHole checks call this
// function for that effect alone.
std::vector<double> Areas(POLYLIST* list) {
  std::vector<double> out;
  for (POLYLINE* p = list->head; p; p = p->next) out.push_back(p->calcPolyArea());
  return out;
}

// Holes count as negative, so this is the net area; it suits results whose split into rings or
// ring order is not under test.
double TotalArea(POLYLIST* list) {
  double sum = 0;
  for (double a : Areas(list)) sum += a;
  return sum;
}

class ContourBooleanTest : public slice_test::SlicerTest {};

// Who owns what after each entry point, for empty, null and kept operands.
// Lists that should have been deleted but were not show up as leaks, lists
// deleted twice as use-after-free, under the sanitizers.
TEST_F(ContourBooleanTest, EntryPointsPassOnOrConsumeOperandsByTheirKeepFlags) {
  enum Operand { kNull, kEmpty, kSquare };
  // kIsA and kIsB compare pointers, so they cover null results too: null minus b gives back a,
  // which is null, and a intersected with null gives back b.
  enum Expect { kIsA, kIsB, kCopyOfA, kCopyOfB, kNew };
  using Entry = POLYLIST* (*)(POLYLIST*, POLYLIST*, int);
  struct Case {
    const char* what;
    Entry op;
    Operand a, b;
    // A bit mask: 1 keeps a, 2 keeps b, 3 keeps both.
    int keep;
    Expect expect;
    double area;  // of a new result: differs from both operands' 16
  };
  // The squares [0,4]^2 and [2,6]^2 overlap in [2,4]^2: a union covers 28, an
  // intersection 4, a difference 12.
  const Case cases[] = {
      {"union a, null", POLYLIST::union_polylists, kSquare, kNull, 0, kIsA, 0},
      {"union a kept, null", POLYLIST::union_polylists, kSquare, kNull, 1, kCopyOfA, 0},
      {"union a, empty b", POLYLIST::union_polylists, kSquare, kEmpty, 0, kIsA, 0},
      {"union a, empty b kept", POLYLIST::union_polylists, kSquare, kEmpty, 2, kIsA, 0},
      {"union empty a, b", POLYLIST::union_polylists, kEmpty, kSquare, 0, kIsB, 0},
      {"union null, b kept", POLYLIST::union_polylists, kNull, kSquare, 2, kCopyOfB, 0},
      {"union null, null", POLYLIST::union_polylists, kNull, kNull, 0, kIsB, 0},
      {"union both kept", POLYLIST::union_polylists, kSquare, kSquare, 3, kNew, 28},
      {"union none kept", POLYLIST::union_polylists, kSquare, kSquare, 0, kNew, 28},
      {"intersect empty a, b", POLYLIST::intersect_polylists, kEmpty, kSquare, 0, kIsA, 0},
      {"intersect empty a kept, b kept", POLYLIST::intersect_polylists, kEmpty, kSquare, 3,
       kCopyOfA, 0},
      {"intersect a, empty b", POLYLIST::intersect_polylists, kSquare, kEmpty, 0, kIsB, 0},
      {"intersect a kept, null", POLYLIST::intersect_polylists, kSquare, kNull, 1, kIsB, 0},
      {"intersect a, b kept", POLYLIST::intersect_polylists, kSquare, kSquare, 2, kNew, 4},
      {"difference a, null", POLYLIST::difference_polylists, kSquare, kNull, 0, kIsA, 0},
      {"difference a, empty b", POLYLIST::difference_polylists, kSquare, kEmpty, 0, kIsA, 0},
      {"difference null, b kept", POLYLIST::difference_polylists, kNull, kSquare, 2, kIsA, 0},
      {"difference a kept, b", POLYLIST::difference_polylists, kSquare, kSquare, 1, kNew, 12},
      {"difference both kept", POLYLIST::difference_polylists, kSquare, kSquare, 3, kNew, 12},
  };
  const Ring squareA = Square(0, 0, 4, 4), squareB = Square(2, 2, 6, 6);
  // Builds new operands for every case, since a call may free them.
  auto make = [](Operand o, const Ring& square) -> POLYLIST* {
    if (o == kNull) return nullptr;
    if (o == kEmpty) return Outlines({});
    return Outlines({square});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLYLIST* a = make(c.a, squareA);
    POLYLIST* b = make(c.b, squareB);
    const bool keep_a = c.keep & KEEP_FIRST_OPERAND, keep_b = c.keep & KEEP_SECOND_OPERAND;
    POLYLIST* result = c.op(a, b, c.keep);
    // A consumed operand is freed, and the allocator may hand its address to
    // the result: addresses are compared only with operands still alive.
    switch (c.expect) {
      case kIsA:
        EXPECT_EQ(result, a);
        break;
      case kIsB:
        EXPECT_EQ(result, b);
        break;
      case kCopyOfA:
      case kCopyOfB: {
        POLYLIST* source = c.expect == kCopyOfA ? a : b;  // kept in every such case
        ASSERT_NE(result, nullptr);
        EXPECT_NE(result, source);
        if (source) {
          EXPECT_EQ(Rings(result), Rings(source));
        }
        break;
      }
      case kNew:
        ASSERT_NE(result, nullptr);
        if (keep_a) {
          EXPECT_NE(result, a);
        }
        if (keep_b) {
          EXPECT_NE(result, b);
        }
        EXPECT_DOUBLE_EQ(TotalArea(result), c.area);
        break;
    }
    // Kept operands are alive and unchanged; the result is the caller's.
    if (keep_a && c.a == kSquare) {
      EXPECT_EQ(Rings(a), std::vector<Ring>{squareA});
    }
    if (keep_b && c.b == kSquare) {
      EXPECT_EQ(Rings(b), std::vector<Ring>{squareB});
    }
    // A kept operand is still the test's to delete, unless it came back as the result, which the
    // last line deletes. An operand that was not kept is not touched here: it is either gone or is
    // the result, and a delete would free it twice.
    if (keep_a && a != result) delete a;
    if (keep_b && b != result) delete b;
    delete result;
  }
}

// A kept operand is read where it is, not copied first, and a difference
// reads its second operand backwards instead of turning a copy round: the
// results must be those of copies handed over, ring for ring and point for
// point, in both unit modes, for rings of many points, holes, kinds and an
// open chain.
TEST_F(ContourBooleanTest, KeptOperandsGiveWhatTheirCopiesGive) {
  // Every third point lies at the full radius and the others at 0.7 of it, which gives a jagged
  // ring with dents. Coordinates are rounded to whole numbers, which integer mode can hold.
  auto star = [](double cx, double cy, double r, int n, double turn) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n + turn;
      const double radius = r * (i % 3 == 0 ? 1.0 : 0.7);
      ring.push_back(
          DPOINT{std::round(cx + radius * std::cos(a)), std::round(cy + radius * std::sin(a))});
    }
    return ring;
  };
  // The second ring runs backwards around the same centre and so is a hole. Kind 5 on the first
  // ring gives the comparison of kinds a value other than 0 to find. Each call builds an equal
  // list, so one can be handed over while another is kept.
  auto operand_a = [&] {
    POLYLIST* list = Outlines({star(100, 100, 60, 23, 0.0), Reversed(star(100, 100, 15, 9, 0.3))});
    list->head->kind = 5;
    return list;
  };
  auto operand_b = [&] {
    POLYLIST* list = Outlines({star(140, 110, 55, 31, 0.1), Square(20, 20, 60, 200)});
    // An open chain within a alone: read forwards it is a ring, turned
    // round it keeps only its first point.
    auto chain = new POLYLINE();
    // There is no close_polyline here, which leaves the chain open. It lies between x 64 and 80,
    // clear of b's other rings: the square ends at 60 and the star begins no further left than 85.
    for (const DPOINT& d : star(72, 100, 8, 7, 0.2)) chain->append_vertex(new VERTEX(d, 0), 1);
    list->append_polyline(chain);
    return list;
  };
  using Entry = POLYLIST* (*)(POLYLIST*, POLYLIST*, int);
  const std::pair<const char*, Entry> entries[] = {{"union", POLYLIST::union_polylists},
                                                   {"intersect", POLYLIST::intersect_polylists},
                                                   {"difference", POLYLIST::difference_polylists}};
  for (const int hifi : {1, 0}) {
    state().ui->HiFi = hifi;
    for (const auto& [what, op] : entries) {
      for (const int keep : {KEEP_FIRST_OPERAND, KEEP_SECOND_OPERAND, KEEP_BOTH_OPERANDS}) {
        SCOPED_TRACE(std::string(what) + " keep " + std::to_string(keep) + " hifi " +
                     std::to_string(hifi));
        // Both are built even if only one is kept: they are also the source of the copies below
        // and the measure for the check that nothing changed.
        std::unique_ptr<POLYLIST> a(operand_a()), b(operand_b());
        const std::vector<Ring> a_before = Rings(a.get()), b_before = Rings(b.get());
        const bool keep_a = keep & KEEP_FIRST_OPERAND, keep_b = keep & KEEP_SECOND_OPERAND;
        // An operand without its keep flag is freed by the call, so it gets a fresh list; passing
        // one held by a unique_ptr would free it twice.
        std::unique_ptr<POLYLIST> kept(
            op(keep_a ? a.get() : operand_a(), keep_b ? b.get() : operand_b(), keep));
        // a minus b is a united with b turned round (a copy made so).
        const bool difference = op == POLYLIST::difference_polylists;
        // The second constructor argument, 1, turns the copy round. A union with it must then
        // match the difference that read b backwards in place. Both copies are handed over.
        std::unique_ptr<POLYLIST> copied((difference ? POLYLIST::union_polylists : op)(
            new POLYLIST(a.get(), 0), new POLYLIST(b.get(), difference ? 1 : 0), KEEP_NO_OPERAND));
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(copied, nullptr);
        // Two empty results would also compare equal, so the match below needs rings to mean
        // something.
        EXPECT_FALSE(Rings(copied.get()).empty());
        EXPECT_EQ(Rings(kept.get()), Rings(copied.get()));
        // Rings holds points only, so the polylines' kinds are gathered and compared apart from
        // it.
        std::vector<int> kinds_kept, kinds_copied;
        for (POLYLINE* p = kept->head; p; p = p->next) kinds_kept.push_back(p->kind);
        for (POLYLINE* p = copied->head; p; p = p->next) kinds_copied.push_back(p->kind);
        EXPECT_EQ(kinds_kept, kinds_copied);
        EXPECT_EQ(Rings(a.get()), a_before);
        EXPECT_EQ(Rings(b.get()), b_before);
      }
    }
  }
}

TEST_F(ContourBooleanTest, UnionIntersectionAndDifferenceFollowTheEngine) {
  struct Case {
    const char* what;
    POLYLIST* (*op)(POLYLIST*, POLYLIST*, int);
    std::vector<Ring> a, b;
    std::vector<double> areas;  // of the result's rings, in order
  };
  // Worked by hand: the union is 4 + 4 - 1 = 7; the inner square leaves a hole of 6 x 6, read as
  // -36; the overlapping square covers all from x 5 on and leaves 5 x 10 = 50; the frame takes a
  // rim 1 wide off the 10 x 10 square and leaves 8 x 8 = 64.
  const Case cases[] = {
      {"overlapping squares united",
       POLYLIST::union_polylists,
       {Square(0, 0, 2, 2)},
       {Square(1, 1, 3, 3)},
       {7}},
      {"overlapping squares intersected",
       POLYLIST::intersect_polylists,
       {Square(0, 0, 2, 2)},
       {Square(1, 1, 3, 3)},
       {1}},
      {"disjoint squares intersected",
       POLYLIST::intersect_polylists,
       {Square(0, 0, 2, 2)},
       {Square(5, 5, 6, 6)},
       {}},
      {"square minus an inner square: one hole",
       POLYLIST::difference_polylists,
       {Square(0, 0, 10, 10)},
       {Square(2, 2, 8, 8)},
       {100, -36}},
      {"square minus a disjoint square",
       POLYLIST::difference_polylists,
       {Square(0, 0, 10, 10)},
       {Square(20, 0, 30, 10)},
       {100}},
      {"square minus an overlapping square",
       POLYLIST::difference_polylists,
       {Square(0, 0, 10, 10)},
       {Square(5, -1, 12, 11)},
       {50}},
      // b's hole keeps a's material: the frame's inside stays.
      {"square minus a frame",
       POLYLIST::difference_polylists,
       {Square(0, 0, 10, 10)},
       {Square(-1, -1, 11, 11), Reversed(Square(1, 1, 9, 9))},
       {64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<POLYLIST> out(c.op(Outlines(c.a), Outlines(c.b), KEEP_NO_OPERAND));
    ASSERT_NE(out, nullptr);
    const std::vector<double> areas = Areas(out.get());
    // Stops the test on a wrong number of rings, since the loop below indexes both vectors by the
    // same i.
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-9);
  }

  // A disjoint difference leaves a's shape as it was.
  std::unique_ptr<POLYLIST> same(POLYLIST::difference_polylists(
      Outlines({Square(0, 0, 10, 10)}), Outlines({Square(20, 0, 30, 10)}), 0));
  // Compares points and not just area, so a changed starting point would fail as well.
  EXPECT_EQ(Rings(same.get()), std::vector<Ring>{Square(0, 0, 10, 10)});
}

TEST_F(ContourBooleanTest, ResultsHoldInIntegerModeToo) {
  state().ui->HiFi = 0;
  std::unique_ptr<POLYLIST> out(POLYLIST::difference_polylists(
      Outlines({Square(0, 0, 400, 400)}), Outlines({Square(100, 100, 300, 300)}), 0));
  // Whole coordinates give exact areas, so no tolerance is needed: 400 x 400 outside and a hole of
  // 200 x 200.
  EXPECT_EQ(Areas(out.get()), (std::vector<double>{160000, -40000}));
}

TEST_F(ContourBooleanTest, PolylineAgainstList) {
  std::unique_ptr<POLYLIST> islands(Outlines({Square(0, 0, 4, 4), Square(10, 0, 14, 4)}));
  std::unique_ptr<POLYLINE> across(MakeRing(Square(2, 1, 12, 3)));
  std::unique_ptr<POLYLINE> inside(MakeRing(Square(1, 1, 3, 3)));
  std::unique_ptr<POLYLINE> apart(MakeRing(Square(5, 0, 8, 4)));

  // A value the calls do not give, so the 0 read afterwards shows that the call itself sets split.
  islands->split = 7;
  std::unique_ptr<POLYLIST> one(islands->intersectPolylineWithPolylist(inside.get()));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->polyline_count(), 1);
  EXPECT_NEAR(TotalArea(one.get()), 4, 1e-9);
  EXPECT_EQ(islands->split, 0);
  // The bar from x 2 to 12 meets the first island in 2 to 4 and the second in 10 to 12. Two pieces
  // give no result.
  EXPECT_EQ(islands->intersectPolylineWithPolylist(across.get()), nullptr);
  EXPECT_EQ(islands->split, 1);  // it fell apart into two pieces
  // This square lies in the gap between the islands. The result is null as before, so split is
  // what tells "no overlap" (0) from "fell apart" (1).
  EXPECT_EQ(islands->intersectPolylineWithPolylist(apart.get()), nullptr);
  EXPECT_EQ(islands->split, 0);
  EXPECT_EQ(islands->intersectPolylineWithPolylist(nullptr), nullptr);
  EXPECT_EQ(islands->polyline_count(), 2);  // the list survives every call

  std::unique_ptr<POLYLINE> right(MakeRing(Square(12, 1, 20, 2)));
  std::unique_ptr<POLYLINE> found(islands->findIntersectingPolyline(right.get()));
  ASSERT_NE(found, nullptr);
  // The polyline found is not the list's own, so the unique_ptr may delete it while the island
  // stays in the list.
  EXPECT_NE(found.get(), islands->tail);
  EXPECT_EQ(found->min.x, 10);  // a copy of the second island
  // The bar meets both islands; the first in list order is taken.
  std::unique_ptr<POLYLINE> first(islands->findIntersectingPolyline(across.get()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->min.x, 0);
  EXPECT_EQ(islands->findIntersectingPolyline(apart.get()), nullptr);
  EXPECT_EQ(islands->findIntersectingPolyline(nullptr), nullptr);
  EXPECT_EQ(islands->polyline_count(), 2);
}

TEST_F(ContourBooleanTest, SmallAreaAndInteriorRemoval) {
  // Rings by area: outer 100, hole -4, hole -3000, hole -5000, outer 2.
  auto make = [] {
    POLYLIST* list = Outlines({Square(0, 0, 10, 10), Reversed(Square(1, 1, 3, 3)),
                               Reversed(Square(0, 0, 30, 100)), Reversed(Square(0, 0, 50, 100)),
                               Square(20, 20, 21, 22)});
    // Only this ring has kind 1, and it is the one that removal in mode 2 drops.
    list->tail->kind = 1;
    list->append_polyline(new POLYLINE());  // no vertices: always deleted
    return list;
  };
  struct Case {
    const char* what;
    void (*op)(POLYLIST*, double);
    double value;
    std::vector<double> left;
  };
  // remove_all_small_areas goes by size without sign and takes outer rings too, so -4 and 2 both
  // go. remove_small_areas takes holes only: 0.9 x 4000 = 3600 removes -4 and -3000 but not -5000,
  // and 0.9 x 4 = 3.6 is too low for -4. The outer ring of 2 stays each time.
  const Case cases[] = {
      {"all small areas below 50", POLYLIST::remove_all_small_areas, -50, {100, -3000, -5000}},
      {"small holes below 0.9 x 4000", POLYLIST::remove_small_areas, 4000, {100, -5000, 2}},
      // 0.9 x 10000 would take the -5000 hole, the 4000 ceiling keeps it.
      {"small holes, ceiling 4000", POLYLIST::remove_small_areas, 10000, {100, -5000, 2}},
      {"small holes below 0.9 x 4", POLYLIST::remove_small_areas, 4, {100, -4, -3000, -5000, 2}},
      {"every hole for limit 0", POLYLIST::remove_small_areas, 0, {100, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<POLYLIST> list(make());
    c.op(list.get(), c.value);
    EXPECT_EQ(Areas(list.get()), c.left);
  }
  const struct {
    int mode;
    std::vector<double> left;
  } modes[] = {{1, {100, 2}}, {2, {100, -4, -3000, -5000}}, {0, {100, -4, -3000, -5000, 2}}};
  // Mode 1 drops the holes, mode 2 the ring of kind 1, and mode 0 neither.
  for (const auto& m : modes) {
    std::unique_ptr<POLYLIST> list(make());
    // A stale value, so the 0 checked below shows that the list's area is reset in each mode, even
    // where no ring with points was dropped.
    list->area = 99;
    POLYLIST::removeInteriorBoundaries(list.get(), m.mode);
    EXPECT_EQ(Areas(list.get()), m.left) << "mode " << m.mode;
    EXPECT_EQ(list->area, 0);
  }

  // smallestHole reads the stored areas.
  std::unique_ptr<POLYLIST> list(make());
  EXPECT_EQ(POLYLIST::smallestHole(list.get()), 0);  // nothing stored yet
  EXPECT_EQ(list->polyline_count(), 5);              // the empty polyline went
  // Called only to store each ring's area; the vector is dropped. After that, the smallest hole is
  // the one nearest to 0, which is -4.
  Areas(list.get());
  EXPECT_EQ(POLYLIST::smallestHole(list.get()), -4);
  // With no list the answer is a large positive number, which no hole's negative area can be
  // mistaken for.
  EXPECT_EQ(POLYLIST::smallestHole(nullptr), 1e8);
  POLYLIST::remove_all_small_areas(nullptr, 1);
  POLYLIST::remove_small_areas(nullptr, 1);
  POLYLIST::removeInteriorBoundaries(nullptr, 1);
}

TEST_F(ContourBooleanTest, RandomizedRingsKeepTheirPointsInCyclicOrder) {
  const Ring square = Square(0, 0, 4, 4);
  std::unique_ptr<POLYLINE> source(MakeRing(square, 5));
  for (unsigned seed = 1; seed < 12; ++seed) {
    std::srand(seed);
    const int k = std::rand() % 4;
    // Seeding again makes the call draw the same number that k was taken from. This predicts the
    // starting point only as long as randomizePolyline uses its first draw, modulo the vertex
    // count, and nothing draws in between.
    std::srand(seed);
    std::unique_ptr<POLYLINE> ring(POLYLIST::randomizePolyline(source.get()));
    // Has to stop the test on failure: the walk below ends only on coming back to the first
    // vertex.
    ASSERT_TRUE(ring->is_closed());
    std::vector<DPOINT> got;
    std::vector<int> kinds;
    const VERTEX* v = ring->first;
    do {
      got.push_back(v->point());
      kinds.push_back(v->kind);
      v = v->next;
    } while (v != ring->first);
    Ring expected;
    // Turns the square to start at point k: for k = 3 the order is 3, 0, 1, 2.
    for (int i = 0; i < 4; ++i) expected.push_back(square[(k + i) % 4]);
    EXPECT_EQ(got, expected) << "seed " << seed;
    // A plain copy keeps the vertex kinds; a rotated ring is new.
    EXPECT_EQ(kinds, std::vector<int>(4, k == 0 ? 7 : 0)) << "seed " << seed;
  }
  // With a single vertex there is one possible start, so every draw must give the same point.
  std::unique_ptr<POLYLINE> dot(MakeRing({{3, 3}}));
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<POLYLINE> copy(POLYLIST::randomizePolyline(dot.get()));
    EXPECT_EQ(copy->vertex_count(), 1);
    EXPECT_EQ(copy->first->point(), (DPOINT{3, 3}));
  }

  POLYLIST* list = Outlines({square, Square(10, 10, 12, 13)}, 9);
  list->append_polyline(new POLYLINE());
  // The call takes the list over, so only the result is deleted. The layer, heights and order of
  // the polylines carry over, the extents span both squares, and the polyline without vertices is
  // left out, which leaves the areas 4 x 4 = 16 and 2 x 3 = 6.
  std::unique_ptr<POLYLIST> shuffled(POLYLIST::randomizePolylist(list));
  EXPECT_EQ(shuffled->layer, 9u);
  EXPECT_EQ(shuffled->bottom_z, 1.0);
  EXPECT_EQ(shuffled->top_z, 1.25);
  EXPECT_EQ(Areas(shuffled.get()), (std::vector<double>{16, 6}));
  EXPECT_EQ(shuffled->min.x, 0);
  EXPECT_EQ(shuffled->max.y, 13);
  EXPECT_EQ(POLYLIST::randomizePolylist(nullptr), nullptr);
}

TEST_F(ContourBooleanTest, SegmentPredicates) {
  // o, a, b and c are the corners of a 4 x 4 square, in counterclockwise order; mid and far lie on
  // the line through o and a.
  const DPOINT o{0, 0}, a{4, 0}, b{4, 4}, c{0, 4}, mid{2, 0}, far{8, 0};
  struct Case {
    const char* what;
    DPOINT p, q, r, s;
    // Three grades of contact: lines counts a touching end but not a collinear overlap, proper
    // needs a crossing inside both segments, and any takes every shared point.
    bool lines, proper, any;
  };
  // In the last case the infinite lines meet at (2, 2), but the segments stop at y = 1, so
  // doLinesIntersect is false as well: it tests segments despite its name.
  const Case cases[] = {
      {"diagonals cross", o, b, a, c, true, true, true},
      {"parallel sides", o, a, c, b, false, false, false},
      {"touching at an end", o, a, a, b, true, false, true},
      {"end on the other's middle", mid, {2, 3}, o, a, true, false, true},
      {"collinear overlap", o, a, mid, far, false, false, true},
      {"collinear apart", o, mid, {3, 0}, far, false, false, false},
      {"lines cross beyond the segments", o, {1, 1}, a, {3, 1}, false, false, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(POLYLIST::doLinesIntersect(t.p, t.q, t.r, t.s), t.lines);
    EXPECT_EQ(POLYLIST::IntersectProp(t.p, t.q, t.r, t.s), t.proper);
    EXPECT_EQ(POLYLIST::Intersect(t.p, t.q, t.r, t.s), t.any);
  }
  // Twice the triangle's area: the legs are 4 and 4, so the triangle covers 8. Swapping two
  // corners reverses the turn, which is why Left is true for o, a, b and false for o, b, a.
  EXPECT_EQ(POLYLIST::Area_Tri(o, a, b), 16);
  EXPECT_TRUE(POLYLIST::Left(o, a, b));
  EXPECT_FALSE(POLYLIST::Left(o, b, a));
  EXPECT_TRUE(POLYLIST::Collinear(o, a, far));
  EXPECT_TRUE(POLYLIST::Between(o, a, mid));
  // The ends count as between.
  EXPECT_TRUE(POLYLIST::Between(o, a, a));
  EXPECT_FALSE(POLYLIST::Between(o, a, far));
  EXPECT_TRUE(POLYLIST::Between({0, 0}, {0, 5}, {0, 2}));  // compared on y
  EXPECT_TRUE(POLYLIST::Xor(true, false));
  EXPECT_FALSE(POLYLIST::Xor(true, true));

  // The crossing of the infinite lines, rounded to single precision.
  DPOINT out{-1, -1};
  EXPECT_TRUE(POLYLIST::nonparallel_intersection(o, {1, 1}, a, {3, 1}, out));
  EXPECT_EQ(out, (DPOINT{2, 2}));
  EXPECT_TRUE(POLYLIST::nonparallel_intersection({0, 0.1}, {3, 0.1}, {0.1, 0}, {0.1, 3}, out));
  // The float literals matter: 0.1f widened to double is not 0.1, so an exact comparison with 0.1
  // would fail.
  EXPECT_EQ(out, (DPOINT{0.1f, 0.1f}));
  // Reset to a value that is no crossing, to show that a failed call on parallel lines leaves the
  // output alone.
  out = DPOINT{-1, -1};
  EXPECT_FALSE(POLYLIST::nonparallel_intersection(o, a, c, b, out));
  EXPECT_EQ(out, (DPOINT{-1, -1}));
}

TEST_F(ContourBooleanTest, TilingCutsContoursIntoSquares) {
  // Tiles of 4 every 5 from 0: a 10 x 10 square keeps four whole tiles.
  TILEINFO tiles(4, 1, 0, 0);
  EXPECT_EQ(tiles.spacing, 5);
  POLYLIST* list = Outlines({Square(0, 0, 10, 10)}, 1);
  list->update_all_extents();
  std::unique_ptr<POLYLIST> cut(tiles.tile_polylist(list));
  // Tiles cover 0 to 4 and 5 to 9 in both directions, 4 x 16 in all; the next would start at 10,
  // where the square ends.
  EXPECT_EQ(Areas(cut.get()), (std::vector<double>{16, 16, 16, 16}));

  // Layer 3 with a shift of 2: the pattern starts at fmod(2 x 2 + 1, 5) = 0.
  TILEINFO shifted(4, 1, 1, 2);
  POLYLIST* layer3 = Outlines({Square(0, 0, 10, 10)}, 3);
  layer3->update_all_extents();
  std::unique_ptr<POLYLIST> cut3(shifted.tile_polylist(layer3));
  // The call writes the start it worked out for this layer into the object, so offset is read
  // after tiling. At 0 the layer gets the same four tiles, 4 x 16 = 64.
  EXPECT_EQ(shifted.offset, 0);
  EXPECT_NEAR(TotalArea(cut3.get()), 64, 1e-9);

  // Nothing to cut, or no pattern to cut with: the list comes back.
  EXPECT_EQ(tiles.tile_polylist(nullptr), nullptr);
  std::unique_ptr<POLYLIST> empty(Outlines({}));
  // The list comes back as it is and still belongs to the unique_ptr, so the returned pointer must
  // not be deleted.
  EXPECT_EQ(tiles.tile_polylist(empty.get()), empty.get());
  // Tile and gap of 0 make the spacing 0, so there is no pattern and the square stays whole.
  TILEINFO flat(0, 0, 0, 0);
  std::unique_ptr<POLYLIST> kept(Outlines({Square(0, 0, 10, 10)}));
  EXPECT_EQ(flat.tile_polylist(kept.get()), kept.get());
  EXPECT_EQ(kept->polyline_count(), 1);
}

}  // namespace
