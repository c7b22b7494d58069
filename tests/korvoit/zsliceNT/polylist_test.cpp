/*
 * Exercises contour lists through their whole life: built from segments, closed, reversed, copied,
 * chained, converted to and from flat arrays, and freed. Segments prepares a sorted and condensed
 * segment list for the POLYLIST constructor, which joins the pieces into polylines, while
 * NumberedChain makes polylines directly, with a different kind on each vertex. Results are read
 * back by walking the vertex links, so owners, back links and closure are checked along with the
 * points. Failures are expected as SliceAbort exceptions with exact messages.
 */
#include "korvoit/zsliceNT/polylist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/contour_free_lists.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

namespace {

using slice_test::LinkedPointsOf;

// One directed piece of a section, with material on the left when going from its start to its end.
struct Seg {
  DPOINT from;
  DPOINT to;
  // How many times the builder may use the piece: a box whose sides all have count 2 yields two
  // rings.
  int count = 1;
};

// A layer's segment list from pieces given in any order, sorted and
// condensed as the slicer does before building contours.
SEGLIST* Segments(const std::vector<Seg>& pieces) {
  // Layer 2 and the top height 0.25 reappear in what the tests expect, among them the text of the
  // misoriented segment message.
  auto list = std::make_unique<SEGLIST>(2, 0.0, 0.25);
  for (const Seg& p : pieces) {
    auto s = std::make_unique<SEGMENT>(p.from, p.to, p.count);
    list->append_segment(s.get(), 1);
    // Released only after the append, so the segment still has an owner if the append throws.
    s.release();
  }
  list->sort_seglist();
  list->condense_seglist();
  return list.release();
}

// Lists the kinds in link order. The walk ends at a null link for a chain and back at the first
// vertex for a ring. The polyline must have at least one vertex, as the first is read before any
// check.
std::vector<std::int32_t> Kinds(const POLYLINE& p) {
  std::vector<std::int32_t> out;
  const VERTEX* v = p.first;
  do {
    out.push_back(v->kind);
    v = v->next;
  } while (v != nullptr && v != p.first);
  return out;
}

// The kinds count up from 1 in point order, so after a reversal they tell which vertex each one
// came from.
POLYLINE* NumberedChain(const std::vector<DPOINT>& points, bool closed) {
  auto p = std::make_unique<POLYLINE>();
  std::int32_t kind = 1;
  for (const DPOINT& pt : points) p->append_vertex(new VERTEX(pt, kind++), 1);
  if (closed) p->close_polyline();
  return p.release();
}

class PolylistTest : public slice_test::SlicerTest {};

// The section of a box as the triangle cuts leave it: four sides, each
// running with material on its left, in no particular order.
const std::vector<Seg> kBoxSection = {
    {{10, 10}, {0, 10}}, {{0, 0}, {10, 0}}, {{0, 10}, {0, 0}}, {{10, 0}, {10, 10}}};

TEST_F(PolylistTest, BoxSectionBuildsOneClosedCounterClockwiseContour) {
  int misoriented = 0;
  POLYLIST list(Segments(kBoxSection), 1, &misoriented, 1);
  EXPECT_EQ(misoriented, 0);
  EXPECT_EQ(list.layer, 2u);
  EXPECT_EQ(list.top_z, 0.25);
  ASSERT_EQ(list.polyline_count(), 1);
  const POLYLINE& ring = *list.head;
  EXPECT_EQ(ring.owner, &list);
  EXPECT_TRUE(ring.is_closed());
  // In a ring, last points to the first vertex again; the vertex before the closing edge is
  // first->prev. The count is still 4, as no corner is stored twice.
  EXPECT_EQ(ring.last, ring.first);
  EXPECT_EQ(ring.vertex_count(), 4);
  EXPECT_EQ(LinkedPointsOf(ring).size(), 4u);
  EXPECT_DOUBLE_EQ(list.calcPolyArea(), 100.0);  // counter-clockwise
  EXPECT_EQ(list.min, (DPOINT{0, 0}));
  EXPECT_EQ(list.max, (DPOINT{10, 10}));
}

// Runs the builder over one box section in several states, varying the reorient argument, whether
// a misoriented flag is passed, and whether gaps are fatal.
TEST_F(PolylistTest, BuilderHandlesGapsCountsAndMisorientedPieces) {
  struct Case {
    std::string name;
    std::vector<Seg> pieces;
    int reorient;
    bool flag;  // pass a misoriented flag
    int gaps_fatal;
    std::string abort;  // expected failure, empty for none
    std::vector<int> vertex_counts;
    std::vector<bool> closed;
    int misoriented;
  };
  // Leaves out the top side. The rest joins into the open chain (0,10), (0,0), (10,0), (10,10),
  // hence four vertices and no closure.
  const std::vector<Seg> three_sides(kBoxSection.begin() + 1, kBoxSection.end());
  std::vector<Seg> one_side_reversed = kBoxSection;
  // The right side now runs from (10,10) to (10,0). Without reorienting it cannot be joined: the
  // other three sides form an open chain of 4 vertices, and this one stays alone as a chain of 2.
  std::swap(one_side_reversed[3].from, one_side_reversed[3].to);
  std::vector<Seg> doubled = kBoxSection;
  for (Seg& s : doubled) s.count = 2;
  const std::vector<Case> cases = {
      {"gap stays open", three_sides, 1, true, 0, "", {4}, {false}, 0},
      {"gap fatal", three_sides, 1, true, 1, "ERROR #5023:  Segment list has gaps", {}, {}, 0},
      {"count two is used twice", doubled, 1, true, 1, "", {4, 4}, {true, true}, 0},
      {"misoriented side used with a flag", one_side_reversed, 1, true, 0, "", {4}, {true}, 1},
      {"misoriented side without a flag",
       one_side_reversed,
       1,
       false,
       0,
       "ERROR #5020:  Misoriented segment on layer 2\n",
       {},
       {},
       0},
      {"misoriented side without reorient",
       one_side_reversed,
       0,
       false,
       0,
       "",
       {4, 2},
       {false, false},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int misoriented = 0;
    SEGLIST* segments = Segments(c.pieces);
    if (!c.abort.empty()) {
      try {
        // The constructor itself is expected to throw, so the failure after it is reached only if
        // the list was built after all.
        POLYLIST list(segments, c.reorient, c.flag ? &misoriented : nullptr, c.gaps_fatal);
        ADD_FAILURE() << "no abort";
      } catch (const SliceAbort& abort) {
        EXPECT_EQ(abort.message, c.abort);
      }
      continue;
    }
    POLYLIST list(segments, c.reorient, c.flag ? &misoriented : nullptr, c.gaps_fatal);
    std::vector<int> counts;
    std::vector<bool> closed;
    for (const POLYLINE* p = list.head; p != nullptr; p = p->next) {
      counts.push_back(p->vertex_count());
      closed.push_back(p->is_closed());
    }
    EXPECT_EQ(counts, c.vertex_counts);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(misoriented, c.misoriented);
  }
}

// Closing recognises a last point equal to the first and drops it, so four points given make a
// ring of three. A single vertex becomes a ring linked to itself.
TEST_F(PolylistTest, CloseDropsARepeatedLastVertex) {
  std::unique_ptr<POLYLINE> p(NumberedChain({{0, 0}, {5, 0}, {5, 5}, {0, 0}}, true));
  EXPECT_EQ(p->vertex_count(), 3);
  EXPECT_EQ(p->first->prev->point(), (DPOINT{5, 5}));
  std::unique_ptr<POLYLINE> one(NumberedChain({{2, 2}}, true));
  EXPECT_EQ(one->first->next, one->first);  // a ring of one
  auto extra = std::make_unique<VERTEX>(DPOINT{1, 1}, 0);
  EXPECT_THROW(one->append_vertex(extra.get(), 0), SliceAbort);
  // The refused vertex was not taken over, so the unique_ptr still owns it and may delete it.
  EXPECT_EQ(extra->owner, nullptr);
}

// A kind belongs to the edge that leaves its vertex. Reversal therefore moves kinds by one vertex
// relative to the points, while a ring keeps its first vertex; reversing twice restores both.
TEST_F(PolylistTest, ReverseKeepsKindsWithTheirEdges) {
  std::unique_ptr<POLYLINE> ring(NumberedChain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true));
  ring->reverse_polyline();
  EXPECT_EQ(LinkedPointsOf(*ring), (std::vector<DPOINT>{{0, 0}, {0, 4}, {4, 4}, {4, 0}}));
  // The edge (0,4)->(0,0), tagged 4 at (0,4), now leaves (0,0).
  EXPECT_EQ(Kinds(*ring), (std::vector<std::int32_t>{4, 3, 2, 1}));
  ring->reverse_polyline();
  EXPECT_EQ(LinkedPointsOf(*ring), (std::vector<DPOINT>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  EXPECT_EQ(Kinds(*ring), (std::vector<std::int32_t>{1, 2, 3, 4}));

  std::unique_ptr<POLYLINE> chain(NumberedChain({{0, 0}, {4, 0}, {4, 4}}, false));
  chain->reverse_polyline();
  EXPECT_EQ(LinkedPointsOf(*chain), (std::vector<DPOINT>{{4, 4}, {4, 0}, {0, 0}}));
  // The edge between (4,0) and (4,4) had kind 2 and now leaves (4,4). No edge leaves the new last
  // vertex, so it gets 0, and the old end's kind 3 is gone.
  EXPECT_EQ(Kinds(*chain), (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(chain->last->point(), (DPOINT{0, 0}));
}

// Signed area shows the direction: 16 for the source and -16 for the reversed copy. The source
// keeps its own direction.
TEST_F(PolylistTest, CopiesKeepOrReverseTheRing) {
  POLYLIST source(9, 1.0, 2.0);
  source.append_polyline(NumberedChain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true));
  POLYLIST same(&source, 0);
  POLYLIST reversed(&source, 1);
  EXPECT_EQ(same.layer, 9u);
  EXPECT_EQ(LinkedPointsOf(*same.head), LinkedPointsOf(*source.head));
  EXPECT_TRUE(reversed.head->is_closed());
  EXPECT_DOUBLE_EQ(source.calcPolyArea(), 16.0);
  EXPECT_DOUBLE_EQ(reversed.calcPolyArea(), -16.0);

  // The cast picks the copying constructor for a plain null. Its result is an empty list whose
  // bottom_z is the huge starting value 1e100.
  POLYLIST none(static_cast<const POLYLIST*>(nullptr), 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.bottom_z, 1e100);
}

TEST_F(PolylistTest, DeletingAListUnlinksItFromItsChain) {
  // Declared before the lists, so it outlives them; their destructors unlink themselves from it.
  POLYLIST_CHAIN chain;
  auto a = std::make_unique<POLYLIST>(1u, 0.0, 1.0);
  auto b = std::make_unique<POLYLIST>(2u, 1.0, 2.0);
  auto c = std::make_unique<POLYLIST>(3u, 2.0, 3.0);
  for (POLYLIST* l : {a.get(), b.get(), c.get()}) l->link_into_chain(&chain);
  b.reset();
  EXPECT_EQ(chain.first, a.get());
  EXPECT_EQ(a->next, c.get());
  EXPECT_EQ(c->prev, a.get());
  a.reset();
  c.reset();
  EXPECT_EQ(chain.first, nullptr);
  EXPECT_EQ(chain.last, nullptr);
}

TEST_F(PolylistTest, FlatArraysConvertBothWays) {
  // One square, the first pair repeated at the end.
  const std::vector<float> square = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
  // The first argument counts floats, not pairs, here 10. The ring starts at the same corner but
  // runs the other way round.
  std::unique_ptr<POLYLIST> list(
      POLYLIST::convertToPolylist(static_cast<int>(square.size()), square.data()));
  ASSERT_EQ(list->polyline_count(), 1);
  EXPECT_TRUE(list->head->is_closed());
  EXPECT_EQ(LinkedPointsOf(*list->head), (std::vector<DPOINT>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));

  int pairs = 0;
  std::vector<float> floats;
  POLYLIST::convertPolylistToVectorList(list.get(), pairs, floats);
  // Converting back reverses the direction again: four corners, the repeated first corner and the
  // closing -1, -1 make 6 pairs, or 12 floats.
  EXPECT_EQ(pairs, 6);
  EXPECT_EQ(floats, (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 10, 0, 0, -1, -1}));

  // A contour cut off before its closing pair is dropped.
  const std::vector<float> cut = {0, 0, 10, 0, 10, 10};
  std::unique_ptr<POLYLIST> none(
      POLYLIST::convertToPolylist(static_cast<int>(cut.size()), cut.data()));
  EXPECT_TRUE(none->empty());
}

TEST_F(PolylistTest, FreedVerticesAreReusedUntilTheFreeListIsReleased) {
  // Emptied first, and the count taken afterwards, so that vertices cached by earlier tests do not
  // disturb the differences checked below.
  deleteVertexFreeList();
  const std::size_t before = vertex_free_list().cached();
  std::unique_ptr<POLYLINE> p(NumberedChain({{0, 0}, {1, 0}, {1, 1}}, false));
  p.reset();
  EXPECT_EQ(vertex_free_list().cached(), before + 3);
  EXPECT_GE(polyline_free_list().cached(), 1u);
  // Even a plain make_unique draws from the free list, which is why the cached count falls by one.
  auto v = std::make_unique<VERTEX>(DPOINT{2, 2}, 0);
  EXPECT_EQ(vertex_free_list().cached(), before + 2);
  v.reset();
  deleteVertexFreeList();
  deletePolylineFreeList();
  EXPECT_EQ(vertex_free_list().cached(), 0u);
  EXPECT_EQ(polyline_free_list().cached(), 0u);
}

}  // namespace
