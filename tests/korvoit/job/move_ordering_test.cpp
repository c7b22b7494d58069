#include "korvoit/job/MoveOrdering.h"
#include "korvoit/job/PointGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Seg {
  float x0, y0, x1, y1;
  bool operator==(const Seg& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
};

std::ostream& operator<<(std::ostream& out, const Seg& s) {
  return out << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

Seg Reversed(Seg s) { return {s.x1, s.y1, s.x0, s.y0}; }

double Distance(float ax, float ay, float bx, float by) { return VertDistance(ax, ay, bx, by); }

Vert* Make(MoveList& list, const Seg& s, int type = 0) {
  Vert* v = list.GetVert(s.x0, s.y0, s.x1, s.y1);
  v->type = type;
  return v;
}

// One move of the given segments, appended in order.
VertMove* AddMove(MoveList& list, const std::vector<Seg>& segments, int type = 0, int island = 0) {
  VertMove* move = list.AddVertMove(Make(list, segments.front(), type), island);
  for (std::size_t i = 1; i < segments.size(); ++i) move->AddToList(Make(list, segments[i], type));
  return move;
}

// A closed loop through the corners of a rectangle, counter-clockwise.
VertMove* AddBox(MoveList& list, float minX, float minY, float maxX, float maxY, int type) {
  return AddMove(list,
                 {{minX, minY, maxX, minY},
                  {maxX, minY, maxX, maxY},
                  {maxX, maxY, minX, maxY},
                  {minX, maxY, minX, minY}},
                 type);
}

std::vector<Seg> SegmentsOf(const VertMove* move) {
  std::vector<Seg> out;
  for (const Vert* v = move->head; v; v = v->next) out.push_back({v->x0, v->y0, v->x1, v->y1});
  return out;
}

std::vector<const VertMove*> MovesOf(const MoveList& list) {
  std::vector<const VertMove*> out;
  for (const VertMove* m = list.FirstMove(); m; m = m->next) out.push_back(m);
  return out;
}

// Links of a move agree with its head, tail and count.
void ExpectConsistent(const VertMove* move) {
  int n = 0;
  const Vert* last = nullptr;
  for (const Vert* v = move->head; v; v = v->next) {
    EXPECT_EQ(v->prev, last);
    last = v;
    ++n;
  }
  EXPECT_EQ(move->tail, last);
  EXPECT_EQ(move->count, n);
}

std::vector<Seg> RandomSegments(std::mt19937& rng, int n, int range) {
  // Small integer coordinates, so equal distances (ties) are frequent.
  std::uniform_int_distribution<int> coord(0, range);
  std::vector<Seg> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({static_cast<float>(coord(rng)), static_cast<float>(coord(rng)),
                   static_cast<float>(coord(rng)), static_cast<float>(coord(rng))});
  }
  return out;
}

TEST(MoveOrdering, DoIntersectCases) {
  struct Case {
    const char* name;
    Seg a, b;
    bool crossing;
  } cases[] = {
      {"crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true},
      {"touching: end on the other's middle", {0, 0, 10, 0}, {5, 0, 5, 5}, true},
      {"touching: shared end point", {0, 0, 1, 1}, {1, 1, 2, 0}, true},
      {"collinear overlap", {0, 0, 10, 0}, {5, 0, 15, 0}, false},
      {"collinear, one inside the other", {0, 0, 10, 10}, {2, 2, 3, 3}, false},
      {"apart: boxes apart", {0, 0, 1, 1}, {2, 2, 3, 3}, false},
      {"apart: boxes overlap", {0, 0, 10, 10}, {6, 0, 10, 3}, false},
      {"apart: parallel", {0, 0, 10, 0}, {0, 1, 10, 1}, false},
      // One end within 0.001 of the other's line counts as on it; the other
      // end lies off it, and the first segment's ends lie on both sides.
      {"crossing within the collinear tolerance", {0, 0, 10, 0}, {5, 0.00005f, 5, -1}, true},
  };
  for (const Case& c : cases) {
    Vert a, b;
    a.x0 = c.a.x0, a.y0 = c.a.y0, a.x1 = c.a.x1, a.y1 = c.a.y1;
    b.x0 = c.b.x0, b.y0 = c.b.y0, b.x1 = c.b.x1, b.y1 = c.b.y1;
    EXPECT_EQ(MoveList::doIntersect(a, b), c.crossing) << c.name;
    EXPECT_EQ(MoveList::doIntersect(b, a), c.crossing) << c.name << " (swapped)";
  }
}

TEST(MoveOrdering, OrderLeftTurnsSegmentsRightwardAndSortsByStart) {
  MoveList list;
  VertMove* move =
      AddMove(list, {{5, 0, 3, 1},  // runs left: reversed
                     {1, 0, 1, 4},  // vertical: reversed as well
                     {2, 2, 6, 2},  // already rightward
                     {3, 5, 7, 5},  // same start X as the first: keeps its place after it
                     {0, 1, 0.5f, 1}});
  list.OrderLeft();
  const std::vector<Seg> expected = {
      {0, 1, 0.5f, 1}, {1, 4, 1, 0}, {2, 2, 6, 2}, {3, 1, 5, 0}, {3, 5, 7, 5}};
  EXPECT_EQ(SegmentsOf(move), expected);
  ExpectConsistent(move);
}

TEST(MoveOrdering, EndPointRetractionCutsFromTheLoopEnd) {
  // A chain along X with segments 3, 2 and 0.4 long, ending at x = 5.4.
  const std::vector<Seg> chain = {{0, 0, 3, 0}, {3, 0, 5, 0}, {5, 0, 5.4f, 0}};
  struct Case {
    int moveType;
    float outer, other;
    std::vector<int> types;
    float lastDrawnEnd;  // end X of the last segment not cut away
  } cases[] = {
      {kVertTypeOuterBorder, 1.0f, 7.0f, {0, 0, 999}, 4.4f},  // 0.4 cut, then 0.6 off the 2
      {222, 7.0f, 1.0f, {0, 0, 999}, 4.4f},                   // other loops take `other`
      {kVertTypeOuterBorder, 0.0f, 0.0f, {0, 0, 0}, 5.4f},    // nothing to cut
      {kVertTypeOuterBorder, 0.2f, 0.0f, {0, 0, 0}, 5.2f},    // shortens the last segment only
      {kVertTypeOuterBorder, 2.4f, 0.0f, {0, 0, 999}, 3.0f},  // the 2 shrinks to nothing, not cut
      {kVertTypeOuterBorder, 10.0f, 0.0f, {999, 999, 999}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "outer " << c.outer << " other " << c.other);
    MoveList list;
    VertMove* move = AddMove(list, chain, c.moveType);
    list.VertTypeToMoveType();
    list.EndPointRetraction(c.outer, c.other);
    std::vector<int> types;
    const Vert* lastDrawn = nullptr;
    for (const Vert* v = move->head; v; v = v->next) {
      types.push_back(v->type == kVertTypeRetracted ? 999 : 0);
      if (v->type != kVertTypeRetracted) lastDrawn = v;
    }
    EXPECT_EQ(types, c.types);
    if (lastDrawn) {
      EXPECT_NEAR(lastDrawn->x1, c.lastDrawnEnd, 1e-5);
      EXPECT_EQ(lastDrawn->y1, 0.0f);
    }
  }
}

TEST(MoveOrdering, OrderMovesByStartChainsFirstSegmentStarts) {
  // The left and right loops both start near the top; the middle ones decide
  // by the start of their first segment. After the first loop, B's start is
  // nearest to A's start although C's start is nearest to A's end.
  struct Case {
    int printerType, extruder;
    std::vector<int> expected;  // indices into the moves below
  } cases[] = {
      {3, 1, {0, 1, 2, 3}},  // reference far left: A first
      {3, 2, {3, 2, 1, 0}},  // far right: D first
      {2, 1, {3, 2, 1, 0}},  // other printers: far right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "printer " << c.printerType << " extruder " << c.extruder);
    MoveList list;
    std::vector<VertMove*> moves = {
        AddMove(list, {{-50, 50, 0, 0}}, kVertTypeOuterBorder),    // A: ends at the origin
        AddMove(list, {{-40, 50, -40, 0}}, kVertTypeOuterBorder),  // B: starts 10 from A's start
        AddMove(list, {{1, 0, 1, 30}}, kVertTypeOuterBorder),      // C: starts 1 from A's end
        AddMove(list, {{50, 50, 60, 60}}, kVertTypeOuterBorder),   // D
    };
    list.VertTypeToMoveType();
    list.OrderMovesByStart(c.extruder, c.printerType);
    std::vector<const VertMove*> expected;
    for (int i : c.expected) expected.push_back(moves[i]);
    EXPECT_EQ(MovesOf(list), expected);
  }
}

TEST(MoveOrdering, StartNearPointRotatesEachLoop) {
  struct Case {
    int printerType, extruder;
    Seg first;
  } cases[] = {
      {3, 1, {0, 0, 10, 0}},    // toward (-999.9, 0): the loop starts bottom left
      {3, 2, {10, 0, 10, 10}},  // toward (999.9, 0): bottom right
      {5, 1, {10, 10, 0, 10}},  // toward (999.9, 999.9): top right
  };
  for (const Case& c : cases) {
    MoveList list;
    VertMove* box = AddBox(list, 0, 0, 10, 10, kVertTypeOuterBorder);
    list.StartNearPoint(c.extruder, c.printerType);
    const std::vector<Seg> segments = SegmentsOf(box);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments.front(), c.first) << "printer " << c.printerType;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
      EXPECT_EQ(segments[i].x1, segments[i + 1].x0);  // still one closed chain
      EXPECT_EQ(segments[i].y1, segments[i + 1].y0);
    }
    ExpectConsistent(box);
  }
}

TEST(MoveOrdering, VertMoveOrderChainsNearestSegments) {
  struct Case {
    const char* name;
    std::vector<Seg> input, expected;
  } cases[] = {
      {"nearest start, else nearest end reversed",
       {{0, 0, 1, 0}, {5, 0, 6, 0}, {3, 0, 2, 0}, {1, 0.5f, 1, 2}},
       {{0, 0, 1, 0}, {1, 0.5f, 1, 2}, {2, 0, 3, 0}, {5, 0, 6, 0}}},
      {"a tie goes to the first in the move, even when reached by its end",
       {{-1, 0, 0, 0}, {3, 3, 0, 1}, {1, 0, 4, 0}},
       {{-1, 0, 0, 0}, {0, 1, 3, 3}, {4, 0, 1, 0}}},
      {"a tie within one segment goes to its start",
       {{-1, 0, 0, 0}, {1, 0, -1, 0}},
       {{-1, 0, 0, 0}, {1, 0, -1, 0}}},
  };
  for (const Case& c : cases) {
    MoveList list;
    VertMove* move = AddMove(list, c.input);
    move->Order();
    EXPECT_EQ(SegmentsOf(move), c.expected) << c.name;
    ExpectConsistent(move);
  }
}

// The indexed chain decides as a scan of every remaining segment would.
TEST(MoveOrdering, VertMoveOrderMatchesPlainScan) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<Seg> input = RandomSegments(rng, 300, seed % 2 ? 12 : 200);
    std::vector<Seg> expected = {input.front()};
    std::vector<Seg> rest(input.begin() + 1, input.end());
    while (!rest.empty()) {
      const Seg& at = expected.back();
      double best = INFINITY;
      std::size_t pick = 0;
      bool reverse = false;
      for (std::size_t i = 0; i < rest.size(); ++i) {
        const double ds = Distance(at.x1, at.y1, rest[i].x0, rest[i].y0);
        if (ds < best) best = ds, pick = i, reverse = false;
        const double de = Distance(at.x1, at.y1, rest[i].x1, rest[i].y1);
        if (de < best) best = de, pick = i, reverse = true;
      }
      expected.push_back(reverse ? Reversed(rest[pick]) : rest[pick]);
      rest.erase(rest.begin() + static_cast<long>(pick));
    }
    MoveList list;
    VertMove* move = AddMove(list, input);
    move->Order();
    EXPECT_EQ(SegmentsOf(move), expected) << "seed " << seed;
  }
}

TEST(MoveOrdering, AddToListClosestInsertsAfterNearestEnd) {
  MoveList list;
  list.AddToList(Make(list, {0, 0, 10, 0}), kAddNearest);
  list.AddToList(Make(list, {0, 5, 10, 5}), kAddNearest);  // nearest end (10,0): after it
  list.AddToList(Make(list, {10, 1, 0, 1}), kAddNearest);  // start at (10,1): after the first
  // Starts far from every end, but its end lies on Y = 5 right beside the
  // end of the second line: inserted after it, reversed.
  list.AddToList(Make(list, {-50, 9, 11, 5}), kAddNearest);
  ASSERT_EQ(list.MoveCount(), 1);
  const std::vector<Seg> expected = {{0, 0, 10, 0}, {10, 1, 0, 1}, {0, 5, 10, 5}, {11, 5, -50, 9}};
  EXPECT_EQ(SegmentsOf(list.FirstMove()), expected);
  const VertMove* move = list.FirstMove();
  EXPECT_EQ(move->minX, -50);
  EXPECT_EQ(move->maxX, 11);
  EXPECT_EQ(move->maxY, 9);
  ExpectConsistent(move);
}

// Insertion by the nearest end decides as the plain scan over the move does,
// ties included; the second fill inserts at one place again and again.
TEST(MoveOrdering, AddToListClosestMatchesPlainScan) {
  auto plain = [](std::vector<Seg>& move, Seg s) {
    double best = 1e30;
    long pick = -1;
    bool reverse = false;
    for (std::size_t i = 0; i < move.size(); ++i) {
      const double d = Distance(s.x0, s.y0, move[i].x1, move[i].y1);
      if (d < best) best = d, pick = static_cast<long>(i);
    }
    for (std::size_t i = 0; i < move.size(); ++i) {
      if (move[i].y0 != s.y1 && move[i].y1 != s.y1) continue;
      const double d = Distance(s.x1, s.y1, move[i].x1, move[i].y1);
      if (d < best) best = d, pick = static_cast<long>(i), reverse = true;
    }
    if (reverse) s = Reversed(s);
    move.insert(pick < 0 ? move.end() : move.begin() + pick + 1, s);
  };
  std::vector<std::vector<Seg>> inputs;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    inputs.push_back(RandomSegments(rng, 400, seed % 2 ? 10 : 300));
  }
  std::vector<Seg> sameSpot = {{0, 0, 0, 0}};
  for (int i = 1; i < 120; ++i)
    sameSpot.push_back({0, 0, static_cast<float>(i), static_cast<float>(1000 + i)});
  inputs.push_back(sameSpot);

  for (std::size_t k = 0; k < inputs.size(); ++k) {
    std::vector<Seg> expected;
    MoveList list;
    for (const Seg& s : inputs[k]) {
      plain(expected, s);
      list.AddToListIsland(Make(list, s), kAddNearest, 4);
    }
    ASSERT_EQ(list.MoveCount(), 1);
    EXPECT_EQ(list.FirstMove()->island, 4);
    EXPECT_EQ(SegmentsOf(list.FirstMove()), expected) << "input " << k;
    ExpectConsistent(list.FirstMove());
  }
}

TEST(MoveOrdering, AddToListModes) {
  MoveList list;
  list.AddToList(Make(list, {0, 0, 1, 0}), kAddNewMove);
  list.AddToList(Make(list, {1, 0, 1, 1}), kAddAppend);
  list.AddToList(Make(list, {5, 5, 6, 5}), kAddNewMove);
  list.AddToList(Make(list, {9, 0.5f, 9, 3}), 2);           // start Y inside the first move's range
  list.AddToList(Make(list, {0, 8, 1, 9}), 3);              // no range holds it: new move
  list.AddToListIsland(Make(list, {2, 5, 3, 5}), 4, 7);     // island 7 has no move yet
  list.AddToListIsland(Make(list, {2, 4.5f, 3, 5}), 4, 7);  // end Y in its range
  const std::vector<const VertMove*> moves = MovesOf(list);
  ASSERT_EQ(moves.size(), 4u);
  EXPECT_EQ(moves[0]->count, 3);
  EXPECT_EQ(moves[0]->maxY, 3);
  EXPECT_EQ(moves[1]->count, 1);
  EXPECT_EQ(moves[2]->count, 1);
  EXPECT_EQ(moves[3]->count, 2);
  EXPECT_EQ(moves[3]->island, 7);
}

TEST(MoveOrdering, ListOrderChainsMovesOfOneIsland) {
  MoveList list;
  VertMove* a = AddMove(list, {{0, 0, 1, 0}}, 0, 1);
  VertMove* b = AddMove(list, {{1, 0, 2, 0}}, 0, 2);   // nearest, but another island
  VertMove* c = AddMove(list, {{10, 0, 5, 0}}, 0, 1);  // its end lies nearest: flipped
  VertMove* d = AddMove(list, {{7, 0, 9, 0}}, 0, 1);   // then reached by its end: flipped
  list.Order();
  const std::vector<const VertMove*> expected = {a, c, d, b};
  EXPECT_EQ(MovesOf(list), expected);
  EXPECT_EQ(SegmentsOf(c), (std::vector<Seg>{{5, 0, 10, 0}}));
  EXPECT_EQ(SegmentsOf(d), (std::vector<Seg>{{9, 0, 7, 0}}));
  EXPECT_EQ(SegmentsOf(b), (std::vector<Seg>{{1, 0, 2, 0}}));
}

TEST(MoveOrdering, CheckFirstAndCheckLast) {
  MoveList list;
  // The first segment's start lies nearer to the next start than its end does.
  VertMove* first = AddMove(list, {{1, 0, 5, 0}, {0, 1, 0, 2}});
  first->CheckFirst();
  EXPECT_EQ(SegmentsOf(first).front(), (Seg{5, 0, 1, 0}));
  // The last segment ends beside the first start: it is written first.
  VertMove* last = AddMove(list, {{0, 0, 1, 0}, {5, 0, 6, 0}, {9, 9, 0, 0.5f}});
  last->CheckLast();
  EXPECT_EQ(SegmentsOf(last).front(), (Seg{9, 9, 0, 0.5f}));
  ExpectConsistent(last);
}

TEST(MoveOrdering, CalcDistancesGapsAndAngles) {
  MoveList list;
  // A left turn, a right turn, straight on, and back to the start.
  VertMove* move = AddMove(list, {{0, 0, 2, 0}, {2, 1, 2, 3}, {2, 3, 4, 3}, {4, 3, 6, 3}});
  VertMove* next = AddMove(list, {{6, 7, 8, 7}});
  list.Calc();
  std::vector<float> gaps, angles;
  for (const Vert* v = move->head; v; v = v->next)
    gaps.push_back(v->gap), angles.push_back(v->angle);
  EXPECT_EQ(gaps, (std::vector<float>{1, 0, 0, -1}));
  EXPECT_FLOAT_EQ(angles[0], 90.0f);
  EXPECT_FLOAT_EQ(angles[1], 270.0f);
  EXPECT_FLOAT_EQ(angles[2], 0.0f);
  EXPECT_FLOAT_EQ(angles[3], 0.0f);  // parallel to the first segment
  EXPECT_FLOAT_EQ(move->gapSum, 1.0f);
  EXPECT_FLOAT_EQ(move->length, 8.0f);
  EXPECT_FLOAT_EQ(move->gapToNext, 4.0f);
  EXPECT_FLOAT_EQ(next->gapFromPrev, -1.0f);  // before this Calc there was no gap yet
  list.Calc();
  EXPECT_FLOAT_EQ(next->gapFromPrev, 4.0f);
  EXPECT_FLOAT_EQ(next->gapToNext, -1.0f);  // last move
}

// Two squares side by side, each an outer loop and an inset loop: two
// islands, each inset in its own square's island.
TEST(MoveOrdering, LabelIslandsOfTwoSquares) {
  for (bool reverse : {false, true}) {
    MoveList list;
    VertMove* left = AddBox(list, 0, 0, 10, 10, kVertTypeOuterBorder);
    VertMove* right = AddBox(list, 20, 0, 30, 10, kVertTypeOuterBorder);
    VertMove* rightInset = AddBox(list, 21, 1, 29, 9, 222);
    VertMove* leftInset = AddBox(list, 1, 1, 9, 9, 222);
    VertMove* leftInner = AddBox(list, 2, 2, 8, 8, 222);
    list.VertTypeToMoveType();
    if (reverse) {
      list.LabelIslandsReverse();
    } else {
      list.LabelIslands();
    }
    EXPECT_EQ(list.IslandCount(), 2);
    EXPECT_EQ(left->island, 1);
    EXPECT_EQ(right->island, 2);
    EXPECT_EQ(leftInset->island, 1);
    EXPECT_EQ(leftInner->island, 1);
    EXPECT_EQ(rightInset->island, 2);
    EXPECT_FLOAT_EQ(leftInset->similarity, 4.0f);
    // The outer loop first (reverse) or last; the most similar loop beside it.
    EXPECT_EQ(left->order, reverse ? 1 : 3);
    EXPECT_EQ(leftInset->order, 2);
    EXPECT_EQ(leftInner->order, reverse ? 3 : 1);
    EXPECT_EQ(right->order, reverse ? 1 : 2);
    EXPECT_EQ(rightInset->order, reverse ? 2 : 1);

    const VertMove* firstOfIsland = list.GetFirstIslandMove();
    const VertMove* nextIsland = list.GetNextIslandMove(firstOfIsland);
    EXPECT_EQ(firstOfIsland, reverse ? left : leftInner);
    EXPECT_EQ(nextIsland, reverse ? right : rightInset);
    EXPECT_EQ(list.GetNextIslandMove(nextIsland), nullptr);
    EXPECT_EQ(list.GetNextIslandOrderMove(firstOfIsland), leftInset);
    EXPECT_EQ(list.GetMoveByIsland(2), right);
  }
}

// A square with a hole, the hole's loops listed first: the enclosing island
// takes number 1, the hole's island is marked inside, and hatch between the
// two loops belongs to the square.
TEST(MoveOrdering, LabelIslandsOfSquareWithHole) {
  MoveList list;
  VertMove* hole = AddBox(list, 4, 4, 6, 6, kVertTypeOuterBorder);
  VertMove* holeInset = AddBox(list, 3, 3, 7, 7, 222);  // inset into the material: larger
  VertMove* outer = AddBox(list, 0, 0, 10, 10, kVertTypeOuterBorder);
  VertMove* outerInset = AddBox(list, 1, 1, 9, 9, 222);
  list.VertTypeToMoveType();
  list.LabelIslandsReverse();
  EXPECT_EQ(hole->island, 1);
  EXPECT_EQ(outer->island, 2);
  list.OutsideFirst();
  list.InsideOrOutsideIsland();
  EXPECT_EQ(outer->island, 1);
  EXPECT_EQ(outerInset->island, 1);
  EXPECT_EQ(hole->island, 2);
  EXPECT_EQ(holeInset->island, 2);
  EXPECT_FALSE(outer->inside);
  EXPECT_FALSE(outerInset->inside);
  EXPECT_TRUE(hole->inside);
  EXPECT_TRUE(holeInset->inside);

  EXPECT_EQ(list.FindIsland(1.5f, 2, 2.5f, 2), 1);  // beside the square's inset loop
  EXPECT_EQ(list.FindIsland(3.2f, 5, 3.8f, 5), 1);  // beside the hole, still material
  EXPECT_EQ(list.FindIsland(20, 20, 21, 21), -1);   // outside every loop
}

// Island numbers are exchanged through a spare number that no move carries,
// also when a layer has 1234 islands or more.
TEST(MoveOrdering, SwapIslandsKeepsEveryOtherIsland) {
  MoveList list;
  VertMove* one = AddMove(list, {{0, 0, 1, 0}}, 0, 1);
  VertMove* two = AddMove(list, {{0, 0, 1, 0}}, 0, 2);
  VertMove* many = AddMove(list, {{0, 0, 1, 0}}, 0, 1234);
  list.SwapIslands(1, 2);
  EXPECT_EQ(one->island, 2);
  EXPECT_EQ(two->island, 1);
  EXPECT_EQ(many->island, 1234);
}

// The island search decides as the plain scan over every start point would.
TEST(MoveOrdering, FindIslandMatchesPlainScan) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 60), size(1, 12), kind(0, 3);
  MoveList list;
  for (int i = 0; i < 80; ++i) {
    const float x = static_cast<float>(coord(rng)), y = static_cast<float>(coord(rng));
    const float w = static_cast<float>(size(rng)), h = static_cast<float>(size(rng));
    VertMove* box = AddBox(list, x, y, x + w, y + h, kind(rng) == 0 ? kVertTypeOuterBorder : 222);
    box->island = i + 1;
    box->inside = kind(rng) == 0;
  }
  list.VertTypeToMoveType();
  for (const Seg& s : RandomSegments(rng, 300, 70)) {
    double best = 9999.99;
    int expected = -1;
    for (const VertMove* m : MovesOf(list)) {
      if (m->type == kVertTypeOuterBorder || m->inside) continue;
      for (const Vert* v = m->head; v; v = v->next) {
        const double d0 = Distance(v->x0, v->y0, s.x0, s.y0);
        const double d1 = Distance(v->x0, v->y0, s.x1, s.y1);
        const bool useStart = d0 < d1;
        const float ox = useStart ? s.x1 : s.x0, oy = useStart ? s.y1 : s.y0;
        const double d = useStart ? d0 : d1;
        if (m->minX < ox && ox < m->maxX && m->minY < oy && oy < m->maxY && d < best) {
          best = d;
          expected = m->island;
        }
      }
    }
    EXPECT_EQ(list.FindIsland(s.x0, s.y0, s.x1, s.y1), expected) << s;
  }
}

TEST(MoveOrdering, CombineOrderMovesTopAndRemoveShorties) {
  MoveList list;
  VertMove* low = AddMove(list, {{0, 0, 5, 1}}, 0, 1);
  VertMove* other = AddMove(list, {{0, 0.5f, 5, 0.5f}}, 0, 2);     // other island: stays
  VertMove* touching = AddMove(list, {{0, 1.0005f, 5, 4}}, 0, 1);  // within 0.001 of low's top
  VertMove* high = AddMove(list, {{0, 8, 5, 9}}, 0, 1);
  list.Combine();
  EXPECT_EQ(low->count, 2);
  EXPECT_EQ(low->maxY, 4);
  EXPECT_EQ(touching->count, 0);
  EXPECT_EQ(touching->head, nullptr);
  EXPECT_EQ(other->count, 1);
  EXPECT_EQ(high->count, 1);
  list.OrderMovesTop();
  // Per island the highest move first; the emptied move sinks.
  const std::vector<const VertMove*> expected = {high, other, low, touching};
  EXPECT_EQ(MovesOf(list), expected);
  EXPECT_EQ(touching->maxY, -10000);
  list.Calc();
  list.RemoveShorties(5.5f);
  EXPECT_EQ(high->island, kIslandTooShort);  // 5.1 long
  EXPECT_EQ(low->island, 1);
}

TEST(MoveOrdering, ConnectExtraJoinsHatchLines) {
  MoveList hatch, borders, up, down;
  // Three hatch lines in one move; the connector from the first to the
  // second crosses a border line, the one from the second to the third a
  // hatch line of another island. A later move of the first island joins.
  VertMove* first = AddMove(hatch, {{0, 0, 10, 0}, {10, 2, 0, 2}, {0, 4, 10, 4}}, 2, 1);
  VertMove* joining = AddMove(hatch, {{11, 6, 0.5f, 6}}, 2, 1);
  AddMove(hatch, {{-1, 3, 1, 3}}, 2, 2);
  AddMove(borders, {{8, 1, 12, 1}}, 22, 1);
  hatch.ConnectExtra(borders, up, down);

  std::vector<std::pair<Seg, int>> got;
  for (const Vert* v = first->head; v; v = v->next)
    got.push_back({{v->x0, v->y0, v->x1, v->y1}, v->type});
  const std::vector<std::pair<Seg, int>> expected = {
      {{0, 0, 10, 0}, 2}, {{10, 0, 10, 2}, 3}, {{10, 2, 0, 2}, 2},
      {{0, 4, 10, 4}, 2}, {{10, 4, 11, 6}, 2}, {{11, 6, 0.5f, 6}, 2},
  };
  EXPECT_EQ(got, expected);
  ExpectConsistent(first);
  EXPECT_EQ(joining->count, 0);
  EXPECT_EQ(hatch.LastMove(), joining);  // the emptied move goes last
  EXPECT_EQ(hatch.MoveCount(), 3);
}

// Hatch-like moves: runs of lines drawn back and forth, jittered.
std::vector<Seg> HatchRun(std::mt19937& rng) {
  std::uniform_int_distribution<int> origin(0, 90), jitter(0, 4), lines(3, 9);
  const float ox = static_cast<float>(origin(rng)), oy = static_cast<float>(origin(rng));
  std::vector<Seg> run;
  const int n = lines(rng);
  for (int k = 0; k < n; ++k) {
    const float y = oy + 2.0f * k;
    const float a = ox + static_cast<float>(jitter(rng));
    const float b = ox + 12.0f + static_cast<float>(jitter(rng));
    run.push_back(k % 2 == 0 ? Seg{a, y, b, y}
                             : Seg{b, y, a, y + static_cast<float>(jitter(rng) % 2)});
  }
  return run;
}

// Connectors are made and typed as plain scans over the four lists decide.
TEST(MoveOrdering, ConnectExtraMatchesPlainScan) {
  auto blocks = [](const Seg& c, const Seg& s) {
    if (s.x0 == c.x0 || s.x1 == c.x0 || s.x0 == c.x1 || s.x1 == c.x1) return false;
    Vert a, b;
    a.x0 = c.x0, a.y0 = c.y0, a.x1 = c.x1, a.y1 = c.y1;
    b.x0 = s.x0, b.y0 = s.y0, b.x1 = s.x1, b.y1 = s.y1;
    return MoveList::doIntersect(a, b);
  };
  int drawn = 0, travelled = 0, refused = 0, refusedByConnector = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    MoveList hatch, borders, up, down;
    // Far from the rest, two moves whose connectors cross each other and
    // nothing else: the second connector is refused for the first one.
    std::vector<std::vector<Seg>> moves = {
        {{995, 1000, 1000, 1000}, {1004, 1004, 1009, 1004}},
        {{995, 1003, 1000.5f, 1003}, {1003.5f, 1000.5f, 1009, 1000.5f}}};
    for (int i = 0; i < 30; ++i)
      moves.push_back(i % 8 == 7 ? RandomSegments(rng, 6, 100) : HatchRun(rng));
    for (std::size_t i = 0; i < moves.size(); ++i)
      AddMove(hatch, moves[i], 2, static_cast<int>(i) + 1);  // one island each: no joining
    std::vector<Seg> others;
    for (MoveList* list : {&borders, &up, &down}) {
      const std::vector<Seg> segments = RandomSegments(rng, 8, 100);
      AddMove(*list, segments, 22);
      others.insert(others.end(), segments.begin(), segments.end());
    }
    std::vector<Seg> lines, connectors;
    for (const auto& m : moves) lines.insert(lines.end(), m.begin(), m.end());
    std::vector<std::vector<std::pair<Seg, int>>> expected;
    for (const auto& m : moves) {
      expected.emplace_back();
      for (std::size_t i = 0; i < m.size(); ++i) {
        expected.back().push_back({m[i], 2});
        if (i + 1 == m.size()) break;
        const Seg c = {m[i].x1, m[i].y1, m[i + 1].x0, m[i + 1].y0};
        bool crossesLine = false, crossesConnector = false, crossesOthers = false;
        for (const Seg& s : lines) crossesLine = crossesLine || blocks(c, s);
        for (const Seg& s : connectors) crossesConnector = crossesConnector || blocks(c, s);
        for (const Seg& s : others) crossesOthers = crossesOthers || blocks(c, s);
        if (crossesLine || crossesConnector) {
          ++refused;
          if (!crossesLine) ++refusedByConnector;
          continue;
        }
        connectors.push_back(c);
        expected.back().push_back({c, crossesOthers ? 3 : 2});
        ++(crossesOthers ? travelled : drawn);
      }
    }
    hatch.ConnectExtra(borders, up, down);
    std::size_t k = 0;
    for (const VertMove* m : MovesOf(hatch)) {
      std::vector<std::pair<Seg, int>> got;
      for (const Vert* v = m->head; v; v = v->next)
        got.push_back({{v->x0, v->y0, v->x1, v->y1}, v->type});
      EXPECT_EQ(got, expected[k]) << "seed " << seed << " move " << k;
      ++k;
    }
  }
  // The data reach every decision.
  EXPECT_GT(drawn, 0);
  EXPECT_GT(travelled, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(refusedByConnector, 0);
}

TEST(MoveOrdering, PoolGrowsInBlocksAndClearReturnsSegments) {
  MoveList::ResetCounters();
  {
    MoveList list;
    EXPECT_EQ(list.PoolSize(), 2000);
    for (int i = 0; i < 1999; ++i) list.AddToList(list.GetVert(0, 0, 1, 0), kAddNewMove);
    EXPECT_EQ(list.PoolCount(), 1);
    Vert* v = list.GetVert(3, 4, 0, 0);  // one left: a block of 100 first
    EXPECT_EQ(v->length, 5.0f);
    EXPECT_EQ(v->gap, -1.0f);
    EXPECT_EQ(list.PoolSize(), 2100);
    EXPECT_EQ(list.PoolCount(), 100);
    list.ReturnVertToEmpty(v);
    EXPECT_EQ(MoveList::Movecount, 1999);
    EXPECT_EQ(MoveList::Count, 1999);
    EXPECT_EQ(MoveList::totalvert, 100);

    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.FirstMove(), nullptr);
    EXPECT_EQ(list.PoolCount(), 2100);
    EXPECT_EQ(MoveList::Movecount, 0);
    EXPECT_EQ(MoveList::Count, 0);

    list.KILL();
    EXPECT_EQ(list.PoolCount(), 0);
    Vert* again = list.GetVert(1, 1, 2, 2);  // a killed list still hands out segments
    EXPECT_EQ(again->x1, 2.0f);
    EXPECT_EQ(again->type, 0);
  }
  IslandList islands;
  EXPECT_EQ(islands.PoolCount(), 10);
  for (int i = 0; i < 9; ++i) islands.Add(static_cast<float>(i), 0);
  EXPECT_EQ(islands.PoolCount(), 1);
  islands.Add(9, 0);  // one left: ten more first
  EXPECT_EQ(islands.PoolCount(), 10);
  EXPECT_EQ(islands.count, 10);
  EXPECT_EQ(islands.tail->x, 9);
  islands.Clear();
  EXPECT_EQ(islands.count, 0);
  EXPECT_EQ(islands.PoolCount(), 20);
}

}  // namespace

// ---- Helpers the layer processing does not call -----------------------------

namespace {

std::vector<int> Types(const VertMove* move) {
  std::vector<int> out;
  for (const Vert* v = move->head; v; v = v->next) out.push_back(v->type);
  return out;
}

TEST(MoveOrderingExtras, IslandOrdersReversedEitherWay) {
  // An outer loop inside another: OutsideFirst numbers the enclosing island
  // first, InsideFirst the enclosed one.
  struct Case {
    bool insideFirst;
    int outerIsland;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
    MoveList list;
    VertMove* inner = AddBox(list, 4, 4, 6, 6, kVertTypeOuterBorder);
    VertMove* outer = AddBox(list, 0, 0, 10, 10, kVertTypeOuterBorder);
    list.VertTypeToMoveType();
    inner->island = c.insideFirst ? 2 : 1;
    outer->island = c.insideFirst ? 1 : 2;
    if (c.insideFirst) {
      list.InsideFirst();
    } else {
      list.OutsideFirst();
    }
    EXPECT_EQ(outer->island, c.outerIsland) << c.insideFirst;
    EXPECT_EQ(inner->island, 3 - c.outerIsland);
  }

  // ReOrder sorts by island and order; ReverseOrder and InsideOutBorders
  // turn list and island orders round; the island list takes each island's
  // first start.
  MoveList list;
  VertMove* a = AddMove(list, {{5, 5, 6, 5}}, 0, 2);
  VertMove* b = AddMove(list, {{1, 1, 2, 1}}, 0, 1);
  VertMove* c = AddMove(list, {{3, 3, 4, 3}}, 0, 1);
  a->order = 1, b->order = 2, c->order = 1;
  list.ReOrder();
  EXPECT_EQ(MovesOf(list), (std::vector<const VertMove*>{c, b, a}));
  list.ReverseOrder();
  EXPECT_EQ(MovesOf(list), (std::vector<const VertMove*>{a, b, c}));
  list.InsideOutBorders();
  EXPECT_EQ(b->order, 1);
  EXPECT_EQ(c->order, 2);
  EXPECT_EQ(a->order, 1);
  list.Number();
  EXPECT_EQ(a->index, 0);
  EXPECT_EQ(c->index, 2);
}

TEST(MoveOrderingExtras, SegmentMergingAndSmoothing) {
  // Nearly straight on: merged; a corner stays.
  MoveList list;
  VertMove* m = AddMove(list, {{0, 0, 1, 0}, {1, 0, 2, 0.0001f}, {2, 0.0001f, 2, 1}});
  const int pool = list.PoolCount();
  list.CombineAngles(0.1f);
  EXPECT_EQ(SegmentsOf(m), (std::vector<Seg>{{0, 0, 2, 0.0001f}, {2, 0.0001f, 2, 1}}));
  EXPECT_EQ(list.PoolCount(), pool + 1);

  // A short piece with a small gap is drawn as part of the next.
  MoveList smooth;
  VertMove* s = AddMove(smooth, {{0, 0, 0.3f, 0}, {0.35f, 0, 2, 0}, {2, 0, 3, 0}});
  smooth.SmootheLines();
  EXPECT_EQ(Types(s), (std::vector<int>{kVertTypeSmoothed, 0, 0}));
  EXPECT_EQ(SegmentsOf(s)[1], (Seg{0, 0, 2, 0}));
}

TEST(MoveOrderingExtras, PerfCutsFromTheStart) {
  // The first segment (2 long) goes, the second is shortened at its end by
  // the remaining 1.
  MoveList list;
  VertMove* m = AddMove(list, {{0, 0, 2, 0}, {2, 0, 2, 4}});
  list.Perf(3.0f);
  EXPECT_EQ(Types(m), (std::vector<int>{kVertTypeRetracted, 0}));
  EXPECT_EQ(SegmentsOf(m)[1], (Seg{2, 0, 2, 3}));
}

TEST(MoveOrderingExtras, CrossingsSeamsAndAlternation) {
  // A figure eight: its two crossing segments are marked as travel.
  MoveList list;
  VertMove* eight = AddMove(list, {{0, 0, 2, 2}, {2, 2, 2, 0}, {2, 0, 0, 2}, {0, 2, 0, 0}});
  list.CheckCrossover();
  EXPECT_EQ(Types(eight),
            (std::vector<int>{kVertTypeBlockedConnector, 0, kVertTypeBlockedConnector, 0}));

  // The seam moves to the sharpest corner of a loop.
  MoveList seam;
  VertMove* loop = AddMove(seam, {{0, 0, 4, 0}, {4, 0, 5, 1}, {5, 1, 0, 1}, {0, 1, 0, 0}});
  EXPECT_EQ(seam.AngleCheck(100.0f), 1);
  seam.StartInAngle();
  EXPECT_EQ(SegmentsOf(loop).front(), (Seg{5, 1, 0, 1}));
  EXPECT_EQ(loop->count, 4);
  EXPECT_EQ(loop->tail->next, nullptr);

  MoveList alternate;
  AddMove(alternate, {{0, 0, 1, 0}});
  VertMove* second = AddMove(alternate, {{0, 1, 1, 1}});
  alternate.AlternateMoves();
  EXPECT_EQ(SegmentsOf(second).front(), (Seg{1, 1, 0, 1}));
  EXPECT_EQ(SegmentsOf(alternate.FirstMove()).front(), (Seg{0, 0, 1, 0}));
}

TEST(MoveOrderingExtras, ConnectJoinsEveryMoveIntoTheFirst) {
  MoveList list;
  AddMove(list, {{0, 0, 1, 0}, {0, 1, 1, 1}});
  AddMove(list, {{0, 2, 1, 2}}, 0, 3);
  list.Connect();
  const VertMove* first = list.FirstMove();
  EXPECT_EQ(
      SegmentsOf(first),
      (std::vector<Seg>{{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 2}, {0, 2, 1, 2}}));
  EXPECT_EQ(Types(first), (std::vector<int>{0, kVertTypeConnector, 0, kVertTypeConnector, 0}));
  EXPECT_EQ(list.LastMove()->count, 0);
}

TEST(MoveOrderingExtras, RanksConnectedInsertsAndIslandPoints) {
  MoveList list;
  VertMove* m = AddMove(list, {{0, 0, 1, 0}, {5, 5, 6, 5}, {1, 1, 2, 1}});
  m->RankVertsByIslandDistance(0, 0);
  m->RankAnglesByDistance();
  EXPECT_EQ(m->head->rank2, 0.0f);
  EXPECT_EQ(m->tail->rank2, 1.0f);
  EXPECT_NE(m->BestAngle(), nullptr);

  // Only a segment meeting an end is taken, reversed when its end meets.
  EXPECT_FALSE(m->AddToListClosestConnected(list.GetVert(9, 9, 8, 8)));
  Vert* reversed = list.GetVert(3, 3, 1.00005f, 0);
  EXPECT_TRUE(m->AddToListClosestConnected(reversed));
  EXPECT_EQ(m->head->next, reversed);
  EXPECT_FLOAT_EQ(reversed->x0, 1.00005f);
  EXPECT_FLOAT_EQ(reversed->x1, 3.0f);
  EXPECT_EQ(m->count, 4);

  MoveList islands;
  VertMove* one = AddBox(islands, 0, 0, 10, 10, kVertTypeOuterBorder);
  VertMove* two = AddBox(islands, 20, 0, 30, 10, kVertTypeOuterBorder);
  islands.VertTypeToMoveType();
  islands.LabelIslandsReverse();
  EXPECT_EQ(islands.FindIsland(25.0f, 5.0f), two->island);
  EXPECT_EQ(islands.FindIsland(15.0f, 5.0f), -1);
  IslandList points;
  points.Populate(islands);
  ASSERT_EQ(points.count, 2);
  EXPECT_FLOAT_EQ(points.GetIsland(0)->x, one->head->x0);
  EXPECT_FLOAT_EQ(points.GetIsland(1)->x, 20.0f);
  EXPECT_EQ(points.GetIsland(2), nullptr);
}

}  // namespace

namespace {

// Ids that the grid visits from (x, y) within distance bound, in visiting order.
std::vector<uint32_t> VisitedWithin(const PointGrid& grid, double x, double y, double bound) {
  std::vector<uint32_t> ids;
  grid.Search(
      x, y,
      [&](const PointGrid::Point& p, double d) {
        if (d <= bound) ids.push_back(p.id);
      },
      [&] { return bound; });
  return ids;
}

}  // namespace

// A cell gives its points in the order they came, through later inserts and
// the compaction after many removals; ties in the ordering depend on it.
TEST(PointGrid, CellsKeepTheirPointsInArrivalOrder) {
  std::vector<PointGrid::Point> points;
  for (uint32_t i = 0; i < 100; ++i) points.push_back({static_cast<float>(i), 0.0f, i});
  PointGrid grid;
  grid.Build(points);
  for (uint32_t id : {200u, 201u, 202u}) grid.Insert({5.0f, 0.0f, id});
  EXPECT_EQ(VisitedWithin(grid, 5.0, 0.0, 0.0), (std::vector<uint32_t>{5, 200, 201, 202}));

  for (uint32_t i = 10; i < 100; ++i) grid.Remove(i);  // compacts on the way
  EXPECT_EQ(grid.Live(), 13u);
  EXPECT_EQ(VisitedWithin(grid, 5.0, 0.0, 0.0), (std::vector<uint32_t>{5, 200, 201, 202}));
  const NearestPoint nearest = FindNearest(grid, 60.0, 0.0);
  ASSERT_TRUE(nearest.found);
  EXPECT_EQ(nearest.id, 9u);

  BoxGrid boxes;
  boxes.Build({{0, 0, 1, 1, 7}, {0, 0, 1, 1, 3}, {50, 50, 51, 51, 9}});
  boxes.Insert({0, 0, 1, 1, 5});
  std::vector<uint32_t> met;
  EXPECT_FALSE(boxes.Any(0.5f, 0.5f, 0.5f, 0.5f, [&](uint32_t id) {
    met.push_back(id);
    return false;
  }));
  EXPECT_EQ(met, (std::vector<uint32_t>{7, 3, 5}));
}
