/*
 * Takes the segment list through its chain of steps: segments are normalised when built, appended,
 * sorted, condensed, split at crossings, reoriented and finally joined into contours. Each step
 * relies on the state the one before it leaves, so the tests sort before they condense and
 * condense before they split or reorient. Pieces turns a list into plain values and checks the
 * links on the way, which lets a whole result be compared with a literal. A segment's direction
 * survives only in the sign of its count. reorient_seglist is given a released list and returns
 * one the test owns.
 */
#include "korvoit/zsliceNT/seglist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

namespace {

struct Piece {
  DPOINT start;
  DPOINT end;
  int count;
  bool operator==(const Piece&) const = default;
};

// Makes a failed comparison readable: a piece from (0, 0) to (5, 5) with count -2 prints as
// (0,0)-(5,5) x-2.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "(" << p.start.x << "," << p.start.y << ")-(" << p.end.x << "," << p.end.y << ") x"
            << p.count;
}

// Appends a piece running from a to b.
SEGMENT* Add(SEGLIST& list, DPOINT a, DPOINT b, int count = 1) {
  // The unique_ptr keeps the segment while append_segment can still throw, as it does on a closed
  // list. It is released only once the append has succeeded.
  auto s = std::make_unique<SEGMENT>(a, b, count);
  list.append_segment(s.get(), 1);
  return s.release();
}

// The list's pieces in order, after checking every link.
std::vector<Piece> Pieces(const SEGLIST& list) {
  std::vector<Piece> out;
  // Starting from null makes the first pass require head->prev to be null. An empty list makes no
  // pass, so the check after the loop then requires a null tail.
  const SEGMENT* prev = nullptr;
  for (const SEGMENT* s = list.head; s != nullptr; s = s->next) {
    EXPECT_EQ(s->prev, prev);
    EXPECT_EQ(s->parent, &list);
    out.push_back(Piece{s->start, s->end, s->count});
    prev = s;
  }
  EXPECT_EQ(list.tail, prev);
  return out;
}

// Ends must be given in stored order, lower end first or left end first when level, or the segment
// is not found. Gives null when nothing matches.
const SEGMENT* Find(const SEGLIST& list, DPOINT start, DPOINT end) {
  for (const SEGMENT* s = list.head; s != nullptr; s = s->next) {
    if (s->start == start && s->end == end) return s;
  }
  return nullptr;
}

class SeglistTest : public slice_test::SlicerTest {};

TEST_F(SeglistTest, ConstructionStoresTheLowerEndFirstAndSignsTheDirection) {
  const SEGMENT up({1, 1}, {3, 5}, 1);
  EXPECT_EQ(up.start, (DPOINT{1, 1}));
  EXPECT_EQ(up.end, (DPOINT{3, 5}));
  EXPECT_EQ(up.count, 1);
  // Same two ends, given top to bottom: they are stored swapped, and only the count's change from
  // 1 to -1 keeps the direction.
  const SEGMENT down({3, 5}, {1, 1}, 1);
  EXPECT_EQ(down.start, (DPOINT{1, 1}));
  EXPECT_EQ(down.count, -1);
  const SEGMENT level_leftward({4, 2}, {2, 2}, 2);  // level: the left end is the start
  EXPECT_EQ(level_leftward.start, (DPOINT{2, 2}));
  EXPECT_EQ(level_leftward.count, -2);
  // sweep begins at the stored start (2, 2), not at (4, 2), the point passed first.
  EXPECT_EQ(level_leftward.sweep, level_leftward.start);
}

TEST_F(SeglistTest, AppendWidensTheBoxFromTheEmptyBox) {
  SEGLIST list(3, 0.0, 1.0);
  EXPECT_EQ(list.min.x, 1e100);
  EXPECT_EQ(list.max.x, 0.0);
  // The corners mix both ends of the piece: min takes x from (2, 9) and y from (5, 7), max the
  // other two values.
  Add(list, {5, 7}, {2, 9});
  EXPECT_EQ(list.min, (DPOINT{2, 7}));
  EXPECT_EQ(list.max, (DPOINT{5, 9}));
}

TEST_F(SeglistTest, SortOrdersBottomToTopThenLeftToRightAndIsStable) {
  SEGLIST list(1, 0, 1);
  Add(list, {0, 5}, {0, 9});
  Add(list, {4, 0}, {4, 3});
  Add(list, {0, 0}, {-2, 6});  // leaves (0,0) further left than the next one
  Add(list, {0, 0}, {2, 6});
  Add(list, {0, 0}, {0, 3});     // between the two above by direction
  Add(list, {4, 0}, {4, 3}, 2);  // coincident with the second: stays behind it
  list.sort_seglist();
  // Start y decides first, then start x, so (0, 5) comes last. The three pieces from (0, 0) go by
  // direction, left to right. The two equal pieces at (4, 0) are told apart by their counts, 1
  // before 2, which is their append order.
  const std::vector<Piece> expected = {
      {{0, 0}, {-2, 6}, 1}, {{0, 0}, {0, 3}, 1}, {{0, 0}, {2, 6}, 1},
      {{4, 0}, {4, 3}, 1},  {{4, 0}, {4, 3}, 2}, {{0, 5}, {0, 9}, 1},
  };
  EXPECT_EQ(Pieces(list), expected);

  SEGLIST single(1, 0, 1);
  const SEGMENT* only = Add(single, {1, 1}, {2, 2});
  single.sort_seglist();
  EXPECT_EQ(single.head, only);
  EXPECT_EQ(single.tail, only);
  EXPECT_EQ(only->next, nullptr);
  EXPECT_EQ(only->prev, nullptr);
}

TEST_F(SeglistTest, CondenseCombinesCoincidentPiecesAndCancelsOppositeOnes) {
  struct Case {
    std::string name;
    std::vector<Piece> given;  // start/end as appended (direction from start to end)
    // In stored form, lower end first, since that is what Pieces returns.
    std::vector<Piece> expected;
  };
  // Signed counts are summed: up, down, up gives 1 - 1 + 1 = 1, and two downward copies give -2 in
  // one piece. A sum of 0 removes the piece, which can empty the list.
  const std::vector<Case> cases = {
      {"opposite directions cancel", {{{0, 0}, {5, 5}, 1}, {{5, 5}, {0, 0}, 1}}, {}},
      {"two up and one down leave one up",
       {{{0, 0}, {5, 5}, 1}, {{5, 5}, {0, 0}, 1}, {{0, 0}, {5, 5}, 1}},
       {{{0, 0}, {5, 5}, 1}}},
      {"copies in one direction add up",
       {{{5, 5}, {0, 0}, 1}, {{5, 5}, {0, 0}, 1}},
       {{{0, 0}, {5, 5}, -2}}},
      {"distinct pieces stay",
       {{{0, 0}, {5, 5}, 1}, {{5, 5}, {0, 0}, 1}, {{0, 0}, {5, 6}, 1}},
       {{{0, 0}, {5, 6}, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SEGLIST list(1, 0, 1);
    for (const Piece& p : c.given) Add(list, p.start, p.end, p.count);
    // Sorting brings coincident pieces next to each other before they are combined.
    list.sort_seglist();
    list.condense_seglist();
    EXPECT_EQ(Pieces(list), c.expected);
  }
}

TEST_F(SeglistTest, SegmentsFromContoursTakeEveryNonZeroStep) {
  POLYLIST contours(4, 1.0, 2.0);
  auto ring = std::make_unique<POLYLINE>();
  // The repeated (4, 0) makes a step of length zero, which must not become a segment.
  for (DPOINT p : {DPOINT{0, 0}, DPOINT{4, 0}, DPOINT{4, 0}, DPOINT{4, 4}}) {
    ring->append_vertex(new VERTEX(p, 0), 1);
  }
  // Closing adds the step from (4, 4) back to (0, 0). It runs downward, hence the last expected
  // piece with count -1.
  ring->close_polyline();
  contours.append_polyline(ring.release());
  SEGLIST list(&contours, 1);
  EXPECT_EQ(list.layer, 4u);
  EXPECT_EQ(list.bottom_z, 1.0);
  const std::vector<Piece> expected = {
      {{0, 0}, {4, 0}, 1}, {{4, 0}, {4, 4}, 1}, {{0, 0}, {4, 4}, -1}};
  EXPECT_EQ(Pieces(list), expected);
}

// Two overlapping counter-clockwise squares: after splitting at their two
// crossings the sweep follows the even-odd rule, so the square they share
// bounds no material and its sides run as a hole's do.
TEST_F(SeglistTest, OverlappingSquaresAreSplitAndReorientedEvenOdd) {
  const DPOINT a[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  const DPOINT b[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  // Builds a fresh list for each call, because reorient_seglist is handed ownership and a list can
  // be used only once.
  const auto make = [&]() {
    auto list = std::make_unique<SEGLIST>(7, 0.0, 1.0);
    SEGLIST::append_polygon(list.get(), {&a[0], &a[1], &a[2], &a[3], nullptr});
    SEGLIST::append_polygon(list.get(), {&b[0], &b[1], &b[2], &b[3], nullptr});
    list->sort_seglist();
    list->condense_seglist();
    list->split_seglist();
    return list;
  };

  auto split = make();
  // Four of the eight sides are crossed, so 4 whole sides and 4 x 2 halves make 12.
  EXPECT_EQ(Pieces(*split).size(), 12u);  // each square's two crossed sides in two
  ASSERT_NE(Find(*split, {20, 0}, {20, 10}), nullptr);
  ASSERT_NE(Find(*split, {10, 10}, {20, 10}), nullptr);

  int misoriented = 0;
  std::unique_ptr<SEGLIST> result(SEGLIST::reorient_seglist(split.release(), &misoriented));
  EXPECT_EQ(misoriented, 1);
  EXPECT_EQ(result->layer, 7u);
  // Sides of the shared square now leave it on their right.
  for (const auto& [start, end] :
       {std::pair{DPOINT{10, 10}, DPOINT{20, 10}}, std::pair{DPOINT{20, 10}, DPOINT{20, 20}},
        std::pair{DPOINT{10, 20}, DPOINT{20, 20}}, std::pair{DPOINT{10, 10}, DPOINT{10, 20}}}) {
    const SEGMENT* s = Find(*result, start, end);
    ASSERT_NE(s, nullptr);
    // As given, the shared square's bottom ran right and its right side ran up, both count 1; its
    // top and left side had -1. All four signs are now reversed.
    const bool bottom_or_right = start.y == end.y ? start.y == 10 : start.x == 20;
    EXPECT_EQ(s->count, bottom_or_right ? -1 : 1) << start.x << "," << start.y;
  }
  for (const Piece& p : Pieces(*result)) EXPECT_TRUE(p.count == 1 || p.count == -1) << p;

  POLYLIST contours(result.release(), 0, nullptr, 1);
  for (POLYLINE* p = contours.head; p != nullptr; p = p->next) EXPECT_TRUE(p->is_closed());
  // The shared 10 x 10 area is taken off both squares, leaving 600.
  EXPECT_DOUBLE_EQ(contours.calcPolyArea(), 400.0 + 400.0 - 2 * 100.0);

  auto again = make();
  // With no flag to report through, the same misorientation aborts instead.
  EXPECT_THROW(SEGLIST::reorient_seglist(again.release(), nullptr), SliceAbort);
}

TEST_F(SeglistTest, ReorientingAPieceOfCountTwoNeedsAFlag) {
  const DPOINT sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const auto make = [&]() {
    auto list = std::make_unique<SEGLIST>(5, 0.0, 1.0);
    SEGLIST::append_polygon(list.get(), {&sq[0], &sq[1], &sq[2], &sq[3], nullptr});
    // The polygon already holds this side once, so condensing gives it count 2.
    Add(*list, {0, 0}, {10, 0});  // the bottom side twice
    list->sort_seglist();
    list->condense_seglist();
    return list;
  };
  try {
    SEGLIST::reorient_seglist(make().release(), nullptr);
    FAIL() << "no abort";
  } catch (const SliceAbort& abort) {
    EXPECT_EQ(abort.message, "ERROR #4018:  Misoriented segment on layer 5\n");
  }
  int misoriented = 0;
  std::unique_ptr<SEGLIST> result(SEGLIST::reorient_seglist(make().release(), &misoriented));
  EXPECT_EQ(misoriented, 1);
  EXPECT_EQ(Find(*result, {0, 0}, {10, 0}), nullptr);  // count 2 leaves nothing
  EXPECT_EQ(Pieces(*result).size(), 3u);
}

TEST_F(SeglistTest, AppendingToAClosedListFails) {
  SEGLIST list(1, 0, 1);
  Add(list, {0, 0}, {1, 1});
  list.close_seglist();
  auto s = std::make_unique<SEGMENT>(DPOINT{2, 2}, DPOINT{3, 3}, 1);
  EXPECT_THROW(list.append_segment(s.get(), 1), SliceAbort);
  // A refused append must leave the segment unlinked, otherwise the list would point to memory
  // that s frees.
  EXPECT_EQ(s->parent, nullptr);  // still the caller's
  list.open_seglist();
  EXPECT_EQ(Pieces(list).size(), 1u);
}

}  // namespace
