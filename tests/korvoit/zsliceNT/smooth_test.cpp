// Clean-up of a layer's contours: gap repair, collinear-vertex removal,
// re-orientation with splitting of self-touching rings, and the raw-output
// path with its end-point grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/vert_track.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

using Points = std::vector<DPOINT>;
using slice_test::MakePolyline;

// Shows up in the abort texts expected by the degap table ("on layer 7"), so the number and those
// strings have to change together.
constexpr std::uint32_t kSmoothLayer = 7;

// One input chain of a test list. Because closed defaults to true, {square} in a table is a ring
// and {lower, false} an open chain.
struct Contour {
  Points points;
  bool closed = true;
};

// Returns an owning raw pointer, since smooth_polylist, degap_polylist and reorient_polylist take
// over a list that has contours. Tests of calls that work in place wrap the result in a unique_ptr
// instead. The heights 1.0 and 1.25 are checked again on the degap result.
POLYLIST* LoopList(const std::vector<Contour>& contours) {
  auto list = std::make_unique<POLYLIST>(kSmoothLayer, 1.0, 1.25);
  for (const Contour& c : contours) list->append_polyline(MakePolyline(c.points, c.closed));
  return list.release();
}

// Reads the rings in list order and each ring from its first vertex. A comparison with the result
// therefore also fixes the order of the rings and the vertex each one starts at.
std::vector<Points> RingsOf(const POLYLIST& list) {
  std::vector<Points> out;
  for (const POLYLINE* p = list.head; p != nullptr; p = p->next) {
    // A polyline moved from one list to another must have its back pointer changed as well.
    EXPECT_EQ(p->owner, &list);
    out.push_back(slice_test::LinkedPointsOf(*p));
  }
  return out;
}

// Gives the message of the SliceAbort that the body throws, or an empty string when it returns
// normally. The empty string lets the degap table use an empty abort field for cases that should
// succeed.
std::string AbortText(const std::function<void()>& body) {
  try {
    body();
  } catch (const SliceAbort& abort) {
    return abort.message;
  }
  return "";
}

// Every test starts from a default run record, so setting HiFi to 0 in one test does not reach the
// next.
class ContourCleanupTest : public slice_test::SlicerTest {};

// ---- smooth_polylist ----

TEST_F(ContourCleanupTest, SmoothRemovesRepeatedAndCollinearVerticesAndSmallRings) {
  struct Case {
    std::string name;
    std::vector<Contour> input;
    std::vector<Points> expected;  // empty: the list is deleted, null returned
  };
  // Runs counter-clockwise from (0, 0). When the first vertex is itself dropped, the ring starts
  // at the next one kept: input from (5, 0) comes back starting at (10, 0), which is why that case
  // does not expect this same list.
  const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<Case> cases = {
      {"plain square kept", {{square}}, {square}},
      {"mid-side vertex dropped", {{{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}}}, {square}},
      {"repeated vertex dropped", {{{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}}}, {square}},
      {"collinear first vertex: first moves on",
       {{{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
       {{{10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
      {"three collinear points deleted", {{{{0, 0}, {5, 0}, {10, 0}}}}, {}},
      {"ring on one point deleted", {{{{3, 3}, {3, 3}, {3, 3}}}}, {}},
      {"ring of one vertex deleted", {{{{3, 3}}}}, {}},
      {"bad ring dropped, good one kept", {{{{0, 0}, {5, 0}, {10, 0}}}, {square}}, {square}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    POLYLIST* out = POLYLIST::smooth_polylist(LoopList(c.input));
    // A list that loses all its rings comes back as null, so there is nothing to own or walk in
    // these cases.
    if (c.expected.empty()) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    const std::unique_ptr<POLYLIST> owned(out);
    EXPECT_EQ(RingsOf(*out), c.expected);
    for (const POLYLINE* p = out->head; p != nullptr; p = p->next) {
      EXPECT_TRUE(p->is_closed());
      // In a closed ring last is the first vertex again, not the one before it. Dropping the first
      // vertex means that both pointers have to move.
      EXPECT_EQ(p->last, p->first);
    }
  }
  EXPECT_EQ(POLYLIST::smooth_polylist(nullptr), nullptr);
}

TEST_F(ContourCleanupTest, SmoothToleranceFollowsTheHiFiOption) {
  // 0.3 off the line of a 100-long side: noise in slice units (eps 0.5),
  // a real feature in millimetres.
  const Points bent = {{0, 0}, {50, 0.3}, {100, 0}, {100, 100}, {0, 100}};
  {
    // With the default HiFi setting the 0.3 bend counts as a feature and all five vertices stay.
    const std::unique_ptr<POLYLIST> out(POLYLIST::smooth_polylist(LoopList({{bent}})));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->head->vertex_count(), 5);
  }
  // The option is read from the run record when smoothing runs, so changing it here affects the
  // next call. Now 0.3 is below the tolerance of 0.5, and (50, 0.3) goes as if it lay on the side,
  // leaving four vertices.
  state().ui->HiFi = 0;
  const std::unique_ptr<POLYLIST> out(POLYLIST::smooth_polylist(LoopList({{bent}})));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->head->vertex_count(), 4);
}

// ---- degap_polylist ----

TEST_F(ContourCleanupTest, DegapJoinsNearestEndsIntoClosedRings) {
  // The two flags say whether a counter is passed for that defect. When abort is filled in, the
  // expected rings and counts are not looked at.
  struct Case {
    std::string name;
    std::vector<Contour> input;
    int reorient;
    bool missing_flag;
    bool misoriented_flag;
    std::string abort;
    std::vector<Points> expected;
    int missing;
    int misoriented;
  };
  // The last ends (10, 10) and (10, 10.1) lie 0.1 apart, so with reorient the upper chain is
  // turned and joined there. With reorient 0 just last-to-first joins count: from (10, 10) to (0,
  // 0.2) is about 14.0, less than the 14.14 back to lower's own start, so the upper chain follows
  // unturned.
  const Points lower = {{0, 0}, {10, 0}, {10, 10}};
  // Runs the wrong way: its last end meets lower's last end.
  const Points upper_backward = {{0, 0.2}, {0, 10}, {10, 10.1}};
  // Already closed, so it goes to the result unchanged and ahead of the repaired chains, even when
  // it was appended after them.
  const Points ring = {{20, 20}, {30, 20}, {30, 30}};
  // The missing count is 1 both for one chain closed on itself and for two chains bridged at both
  // ends, so it is not the number of gaps. A chain whose two ends coincide at (0, 0) but which is
  // still open also counts as missing.
  const std::vector<Case> cases = {
      {"one open chain is closed by its gap", {{lower, false}}, 1, true, true, "", {lower}, 1, 0},
      {"repeated end dropped when closing",
       {{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false}},
       1,
       true,
       true,
       "",
       {lower},
       1,
       0},
      {"A's end near B's start: A then B",
       {{{{0, 0}, {10, 0}, {10, 10}}, false}, {{{9.9, 10.2}, {0, 10}}, false}},
       1,
       true,
       true,
       "",
       {{{0, 0}, {10, 0}, {10, 10}, {9.9, 10.2}, {0, 10}}},
       1,
       0},
      {"last to last: B reversed when reorienting",
       {{lower, false}, {upper_backward, false}},
       1,
       true,
       true,
       "",
       {{{0, 0}, {10, 0}, {10, 10}, {10, 10.1}, {0, 10}, {0, 0.2}}},
       1,
       1},
      {"last to last ignored without reorient",
       {{lower, false}, {upper_backward, false}},
       0,
       true,
       true,
       "",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 0.2}, {0, 10}, {10, 10.1}}},
       1,
       0},
      {"first to first: A reversed",
       {{{{0, 0.05}, {0, 10}, {10, 10.5}}, false}, {lower, false}},
       1,
       true,
       true,
       "",
       {{{10, 10.5}, {0, 10}, {0, 0.05}, {0, 0}, {10, 0}, {10, 10}}},
       1,
       1},
      {"closed rings pass, open ones follow",
       {{lower, false}, {ring}},
       1,
       true,
       true,
       "",
       {ring, lower},
       1,
       0},
      {"nothing to repair", {{ring}}, 1, false, false, "", {ring}, 0, 0},
      {"gap without a missing flag",
       {{lower, false}},
       1,
       false,
       true,
       "ERROR #5052:  Missing segment on layer 7\n",
       {},
       0,
       0},
      {"last to last without a misoriented flag",
       {{lower, false}, {upper_backward, false}},
       1,
       true,
       false,
       "ERROR #5054:  Misoriented segment on layer 7\n",
       {},
       0,
       0},
      {"first to first without a misoriented flag",
       {{{{0, 0.05}, {0, 10}, {10, 10.5}}, false}, {lower, false}},
       1,
       true,
       false,
       "ERROR #5053:  Misoriented segment on layer 7\n",
       {},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int missing = 0;
    int misoriented = 0;
    // A null counter means that the defect is not tolerated: degap_polylist ends the run instead
    // of counting it. The code differs by kind: 5052 for a gap, 5053 for first to first, 5054 for
    // last to last. A list without defects passes with both counters null.
    int* missing_ptr = c.missing_flag ? &missing : nullptr;
    int* misoriented_ptr = c.misoriented_flag ? &misoriented : nullptr;
    if (!c.abort.empty()) {
      EXPECT_EQ(AbortText([&] {
                  POLYLIST::degap_polylist(LoopList(c.input), c.reorient, missing_ptr,
                                           misoriented_ptr);
                }),
                c.abort);
      continue;
    }
    const std::unique_ptr<POLYLIST> out(
        POLYLIST::degap_polylist(LoopList(c.input), c.reorient, missing_ptr, misoriented_ptr));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(RingsOf(*out), c.expected);
    for (const POLYLINE* p = out->head; p != nullptr; p = p->next) EXPECT_TRUE(p->is_closed());
    // The repaired list must keep the layer number and both heights of the input.
    EXPECT_EQ(out->layer, kSmoothLayer);
    EXPECT_EQ(out->bottom_z, 1.0);
    EXPECT_EQ(out->top_z, 1.25);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(misoriented, c.misoriented);
  }
}

TEST_F(ContourCleanupTest, DegapOfAnEmptyListGivesAnEmptyList) {
  int missing = 0;
  const std::unique_ptr<POLYLIST> out(POLYLIST::degap_polylist(LoopList({}), 1, &missing, nullptr));
  ASSERT_NE(out, nullptr);
  // An empty list comes back as an empty list here, whereas reorient_polylist answers an empty
  // list with null. Callers cannot treat the two results alike.
  EXPECT_TRUE(out->empty());
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(POLYLIST::degap_polylist(nullptr, 1, &missing, nullptr), nullptr);

  // A polyline without vertices has no ends to join: it is dropped.
  POLYLIST* with_empty = LoopList({{{{0, 0}, {10, 0}, {10, 10}}, false}});
  // The list owns the added polyline from here on. The counter is still 0 from the calls above, so
  // the 1 checked below comes from the open chain alone and the polyline without vertices adds
  // nothing.
  with_empty->append_polyline(new POLYLINE());
  const std::unique_ptr<POLYLIST> repaired(
      POLYLIST::degap_polylist(with_empty, 1, &missing, nullptr));
  EXPECT_EQ(RingsOf(*repaired), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}}}));
  EXPECT_EQ(missing, 1);
}

// ---- reorient_polylist and breakup_polylist ----

double Area(POLYLINE* p) { return p->calcPolyArea(); }

// The outer ring must end up counter-clockwise with positive area and the hole inside it clockwise
// with negative area: 100 x 100 gives 10000, 20 x 20 gives -400.
TEST_F(ContourCleanupTest, ReorientPutsMaterialOnTheLeft) {
  const Points outer_cw = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const Points hole_ccw = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
  int misoriented = 0;
  const std::unique_ptr<POLYLIST> out(
      POLYLIST::reorient_polylist(LoopList({{outer_cw}, {hole_ccw}}), &misoriented));
  ASSERT_NE(out, nullptr);
  // Both rings were the wrong way round, yet the result is 1, so this is not a count of turned
  // rings.
  EXPECT_EQ(misoriented, 1);
  EXPECT_EQ(out->layer, kSmoothLayer);
  ASSERT_EQ(out->polyline_count(), 2);
  std::vector<double> areas;
  for (POLYLINE* p = out->head; p != nullptr; p = p->next) {
    EXPECT_TRUE(p->is_closed());
    EXPECT_EQ(p->vertex_count(), 4);
    areas.push_back(Area(p));
  }
  EXPECT_EQ(areas, (std::vector<double>{10000.0, -400.0}));

  // Already right: nothing to report.
  misoriented = 0;
  // A new list built from out goes in, because the call takes over its argument while out is still
  // owned here.
  const std::unique_ptr<POLYLIST> again(
      POLYLIST::reorient_polylist(new POLYLIST(out.get(), 0), &misoriented));
  EXPECT_EQ(misoriented, 0);
  EXPECT_EQ(again->polyline_count(), 2);

  // Without a counter a ring that runs the wrong way ends the run. The check asks for some message
  // and leaves its wording open.
  EXPECT_NE(AbortText([&] { POLYLIST::reorient_polylist(LoopList({{outer_cw}}), nullptr); }), "");
  EXPECT_EQ(POLYLIST::reorient_polylist(nullptr, &misoriented), nullptr);
  // For an empty list the answer is null and the list stays with the caller, hence the unique_ptr
  // around the input.
  const std::unique_ptr<POLYLIST> empty(LoopList({}));
  EXPECT_EQ(POLYLIST::reorient_polylist(empty.get(), &misoriented), nullptr);
}

TEST_F(ContourCleanupTest, BreakupSplitsAFigureEightAtItsTouchingPoint) {
  // Two squares meeting at (10, 10), walked as one ring.
  const Points eight = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}};
  // A ring behind the figure eight shows whether the split-off loop is linked in between the two:
  // the links backwards from the tail are checked as well as the forward order.
  const Points other = {{50, 50}, {60, 50}, {60, 60}};
  const std::unique_ptr<POLYLIST> list(LoopList({{eight}, {other}}));
  // Works in place. (10, 10) occurs at positions 2 and 6 of the ring; the vertices from the first
  // up to the second become a new ring, and the rest closes up as the old one.
  list->breakup_polylist();
  EXPECT_EQ(RingsOf(*list), (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                 {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
                                                 other}));
  const POLYLINE* p = list->head;
  const POLYLINE* q = p->next;
  EXPECT_TRUE(p->is_closed());
  EXPECT_TRUE(q->is_closed());
  EXPECT_EQ(q->last, q->first);
  EXPECT_EQ(q->prev, p);
  EXPECT_EQ(list->tail->prev, q);
  // The bounding boxes must be worked out anew after the cut: the old ring's maximum shrinks from
  // (20, 20) to (10, 10).
  EXPECT_EQ(p->max, (DPOINT{10, 10}));
  EXPECT_EQ(q->min, (DPOINT{10, 10}));
  EXPECT_EQ(q->max, (DPOINT{20, 20}));

  // Touching at the first vertex, and twice: every loop comes apart.
  const std::unique_ptr<POLYLIST> clover(LoopList(
      {{{{10, 10}, {20, 10}, {20, 20}, {10, 10}, {0, 10}, {0, 0}, {10, 10}, {10, 0}, {15, 5}}}}));
  // (10, 10) occurs three times, so two loops are cut off and the remainder stays at the head. The
  // second loop lands directly behind the head too, and so comes before the first one.
  clover->breakup_polylist();
  // Each loop is cut off behind the ring as it is found.
  EXPECT_EQ(RingsOf(*clover), (std::vector<Points>{{{10, 10}, {10, 0}, {15, 5}},
                                                   {{10, 10}, {0, 10}, {0, 0}},
                                                   {{10, 10}, {20, 10}, {20, 20}}}));
}

TEST_F(ContourCleanupTest, ReorientSplitsTouchingLobes) {
  const Points eight = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}};
  int misoriented = 0;
  const std::unique_ptr<POLYLIST> out(
      POLYLIST::reorient_polylist(LoopList({{eight}}), &misoriented));
  ASSERT_NE(out, nullptr);
  // Reorienting breaks up self-touching rings as well: the eight vertices come back as two rings
  // of four, each counter-clockwise with area 100, instead of one ring of area 200.
  ASSERT_EQ(out->polyline_count(), 2);
  for (POLYLINE* p = out->head; p != nullptr; p = p->next) {
    EXPECT_EQ(p->vertex_count(), 4);
    EXPECT_EQ(Area(p), 100.0);
  }
}

// ---- smooth_raw_polylist and its grid ----

TEST_F(ContourCleanupTest, RawPathStraightensChainsAndOrdersThemByNearestEnds) {
  // The three inner vertices lie on the line and go, leaving (0, 0) and (40, 0).
  const Points straight = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
  // Its start is less than 3 away from (40, 0), yet the two chains stay separate polylines: this
  // path sorts chains and may turn them, but does not join these.
  const Points follows = {{42, 2}, {60, 60}};  // starts in the cell where `straight` ends
  const Points scanned_later = {{15, 50}, {15, 70}};
  // Since its last end is the one found, the chain is turned and comes out from (0, 110) to (100,
  // 110). That end also puts it ahead of scanned_later, whose ends both have x = 15.
  const Points backward = {{100, 110}, {0, 110}};  // its last end lies in column 0
  // Closed rings come after the open chains, wherever they stood in the input. (85, 90) lies on a
  // side and is dropped.
  const Points square = {{80, 80}, {90, 80}, {90, 90}, {85, 90}, {80, 90}};
  const std::unique_ptr<POLYLIST> list(LoopList(
      {{scanned_later, false}, {square}, {backward, false}, {follows, false}, {straight, false}}));
  // The same list comes back, changed in place, so the unique_ptr goes on owning it.
  EXPECT_EQ(POLYLIST::smooth_raw_polylist(list.get()), list.get());
  EXPECT_EQ(RingsOf(*list), (std::vector<Points>{{{0, 0}, {40, 0}},
                                                 follows,
                                                 {{0, 110}, {100, 110}},
                                                 scanned_later,
                                                 {{80, 80}, {90, 80}, {90, 90}, {80, 90}}}));
  std::vector<bool> closed;
  for (const POLYLINE* p = list->head; p != nullptr; p = p->next) closed.push_back(p->is_closed());
  EXPECT_EQ(closed, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(list->head->last->point(), (DPOINT{40, 0}));
  EXPECT_EQ(list->head->min, (DPOINT{0, 0}));
  EXPECT_EQ(list->head->max, (DPOINT{40, 0}));
}

// Chains moved into a grid as the raw path does it.
VERT_TRACK* Track(GRID& grid, const Points& points, VERT_TRACK** other_end = nullptr) {
  // The polyline is freed when this function returns. Its vertices must be detached before that,
  // because the grid goes on using them and frees them itself.
  std::unique_ptr<POLYLINE> p(MakePolyline(points, false));
  VERTEX* last = p->last;
  VERTEX* first = p->detach_vertices();
  VERT_TRACK* a = grid.push_vert_track(first);
  VERT_TRACK* b = grid.push_vert_track(last);
  // Each end must know the other: merging two ends uses these links to find the free ends of the
  // joined chain.
  a->partner = b;
  b->partner = a;
  if (other_end != nullptr) *other_end = b;
  return a;
}

// Works for open chains and rings alike: it stops at a null link or on coming back to the start.
// The test follows the step, as v equals start at the beginning. The start vertex must not be
// null.
Points ChainFrom(const VERTEX* v) {
  Points out;
  const VERTEX* start = v;
  do {
    out.push_back(v->point());
    v = v->next;
  } while (v != nullptr && v != start);
  return out;
}

// Counts tracked ends over the whole grid: two for an open chain, one for a ring.
int TrackCount(const GRID& grid) {
  int n = 0;
  for (const auto& column : grid.cell) {
    for (const VERT_TRACK* t : column) {
      for (; t != nullptr; t = t->next) ++n;
    }
  }
  return n;
}

TEST_F(ContourCleanupTest, GridMergeJoinsChainsLastToFirst) {
  {
    GRID grid;
    grid.setup({0, 0}, {110, 110});
    VERT_TRACK* a_last = nullptr;
    VERT_TRACK* b_last = nullptr;
    VERT_TRACK* a_first = Track(grid, {{0, 0}, {10, 0}}, &a_last);
    VERT_TRACK* b_first = Track(grid, {{20, 0}, {20, 10}}, &b_last);
    grid.merge(a_last, b_first);  // (10, 0) is freed, (0, 0) links on to (20, 0)
    EXPECT_EQ(ChainFrom(a_first->vertex), (Points{{0, 0}, {20, 0}, {20, 10}}));
    // The tracks of the two ends that met are gone, which takes the count from four to two. What
    // remains are the outer ends, now each other's partners; a_last and b_first must not be used
    // any more.
    EXPECT_EQ(a_first->partner, b_last);
    EXPECT_EQ(b_last->partner, a_first);
    EXPECT_EQ(TrackCount(grid), 2);
  }
  {
    GRID grid;
    grid.setup({0, 0}, {110, 110});
    VERT_TRACK* a_last = nullptr;
    VERT_TRACK* b_last = nullptr;
    VERT_TRACK* a_first = Track(grid, {{0, 0}, {10, 0}}, &a_last);
    VERT_TRACK* b_first = Track(grid, {{20, 10}, {20, 0}}, &b_last);
    grid.merge(a_last, b_last);  // both last: b turned round first
    EXPECT_EQ(ChainFrom(a_first->vertex), (Points{{0, 0}, {20, 0}, {20, 10}}));
    // After the turn b_first holds the free end (20, 10), so it takes the part that b_last has in
    // the block above.
    EXPECT_EQ(a_first->partner, b_first);
    EXPECT_EQ(TrackCount(grid), 2);
  }
  {
    GRID grid;
    grid.setup({0, 0}, {110, 110});
    VERT_TRACK* last = nullptr;
    VERT_TRACK* first = Track(grid, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, &last);
    grid.merge(last, first);  // one chain: a ring
    // The repeated (0, 0) at the end is freed, so the ring has three vertices and its single
    // remaining track is its own partner.
    EXPECT_EQ(ChainFrom(first->vertex), (Points{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(first->vertex->prev->point(), (DPOINT{10, 10}));
    EXPECT_EQ(first->partner, first);
    EXPECT_EQ(TrackCount(grid), 1);
  }  // the grid frees the chains it still holds
}

TEST_F(ContourCleanupTest, GridQuadrantWindows) {
  // The expected window around cell (5, 3), as a start and one past the end: columns 5 to 7 and
  // rows 3 to 5 mean the cell, its right and upper neighbours and the one between them. Straight
  // directions take a whole row or column, 0 to 11. An angle beyond pi, such as 4.0, gives just
  // the cell itself.
  struct Case {
    double angle;
    int code;
    int c0, c1, r0, r1;
  };
  const double kPi = 3.141592653589793;
  const std::vector<Case> cases = {
      {kPi / 4, QUADRANT_UP_RIGHT, 5, 7, 3, 5},
      {3 * kPi / 4, QUADRANT_UP_LEFT, 4, 6, 3, 5},
      {-kPi / 4, QUADRANT_DOWN_RIGHT, 5, 7, 2, 4},
      {-3 * kPi / 4, QUADRANT_DOWN_LEFT, 4, 6, 2, 4},
      {kPi, QUADRANT_LEFT, 0, 11, 3, 4},
      {kPi / 2, QUADRANT_UP, 5, 6, 0, 11},
      {-kPi / 2, QUADRANT_DOWN, 5, 6, 0, 11},
      {0.0, QUADRANT_RIGHT, 0, 11, 3, 4},
      {4.0, QUADRANT_NONE, 5, 6, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // No window holds a negative number, so an output the call leaves unset shows up as -9.
    int c0 = -9, c1 = -9, r0 = -9, r1 = -9;
    EXPECT_EQ(GRID::determine_quadrant(c0, c1, r0, r1, c.angle, 5, 3), c.code);
    EXPECT_EQ((std::vector<int>{c0, c1, r0, r1}), (std::vector<int>{c.c0, c.c1, c.r0, c.r1}));
  }
}

TEST_F(ContourCleanupTest, GridSearchHelpers) {
  GRID grid;
  grid.setup({0, 0}, {110, 110});
  Track(grid, {{10, 5}, {12, 5}});  // off the search line
  Track(grid, {{20, 0}, {50, 0}});  // on it; its far end lies outside the window
  int col = -1, row = -1, x = -1, y = -1;
  // Looks right from (0, 0) and meets the chain at (20, 0), but returns its other end: (50, 0)
  // with that end's cell, column 5 and row 0.
  grid.do_directional_search(0, 3, 0, 1, col, row, x, y, 0, 0, 0.0);
  EXPECT_EQ((std::vector<int>{x, y, col, row}), (std::vector<int>{50, 0, 5, 0}));
  // Looking up from (5, 0) finds nothing: the current point comes back.
  col = row = -1;
  // x and y still hold (50, 0) from the search before, so (5, 0) proves that they are written even
  // without a find. The untouched -1 in col and row is what marks the miss.
  grid.do_directional_search(0, 3, 0, 1, col, row, x, y, 5, 0, 1.5707963);
  EXPECT_EQ((std::vector<int>{x, y, col, row}), (std::vector<int>{5, 0, -1, -1}));

  // Chains whose two ends lie within 3 of y = 1: only the second one.
  int x1 = 0, x2 = 0, y2 = 0, min_x = 1000, min_x_y = 0, max_x = -1, max_x_y = 0;
  grid.find_closest_EndX(0, 11, 0, 11, x1, 1, x2, y2, min_x, min_x_y, max_x, max_x_y);
  EXPECT_EQ((std::vector<int>{x1, min_x_y, x2, y2}), (std::vector<int>{20, 0, 50, 0}));
  int y1 = 0, min_y_x = 0, min_y = 1000, max_y_x = 0, max_y = -1;
  // The same search with the axes exchanged, around x = 11: the ends at x = 10 and 12 are 1 away,
  // those at 20 and 50 too far.
  grid.find_closest_EndY(0, 11, 0, 11, 11, y1, x2, y2, min_y_x, min_y, max_y_x, max_y);
  // Both ends tie on y: the last end met wins.
  EXPECT_EQ((std::vector<int>{min_y_x, y1, x2, y2}), (std::vector<int>{12, 5, 12, 5}));
}

}  // namespace
