// The border filters, the single-record layer constructors and the skirt's
// point helpers.
#include "korvoit/zsliceNT/border_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/raft_skirt.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"

namespace {

using slice_test::BoxOf;
using slice_test::Contours;
using slice_test::Reversed;
using slice_test::Ring;
using slice_test::Square;
using List = std::unique_ptr<POLYLIST>;

class BorderFiltersTest : public slice_test::SlicerTest {};

// The signed areas of the list's polylines, in order.
std::vector<double> RoundedAreas(POLYLIST* list) {
  // Rounding to six decimals lets the areas be compared for equality. Holes run the other way
  // round and count as negative, and a null list gives an empty vector.
  std::vector<double> areas;
  for (POLYLINE* p = list != nullptr ? list->head : nullptr; p != nullptr; p = p->next) {
    areas.push_back(std::round(p->calcPolyArea() * 1e6) / 1e6);
  }
  return areas;
}

TEST_F(BorderFiltersTest, FiltersKeepHolesAndWhatIsLargeOrTouchesTheReference) {
  const Ring hole = Reversed(Square(40, 40, 60, 60));
  // Spots of 1e-6 are below what the booleans resolve: they never overlap
  // enough and are left out.
  const Ring spot = Square(1, 1, 1.001, 1.001);
  const List reference(Contours({Square(0, 0, 10, 10)}));

  const List list(Contours({Square(0, 0, 100, 100), hole, spot}));
  List out(new POLYLIST(1, 0, 1));
  // The result is 1 here, where the spot is dropped, and 0 below, where everything is kept.
  EXPECT_EQ(filterPolylist(list.get(), reference.get(), out.get()), 1);
  EXPECT_EQ(RoundedAreas(out.get()), (std::vector<double>{10000, -400}));
  out.reset(new POLYLIST(1, 0, 1));
  const List clean(Contours({Square(0, 0, 100, 100), hole}));
  EXPECT_EQ(filterPolylist(clean.get(), reference.get(), out.get()), 0);

  // 49 outside the reference goes, 49 touching it and 400 anywhere stay.
  const List spots(Contours(
      {Square(200, 200, 207, 207), Square(5, 5, 12, 12), Square(300, 300, 320, 320), hole}));
  // A new output list keeps the expected areas to what this one call produced.
  out.reset(new POLYLIST(1, 0, 1));
  filterPolylist2(spots.get(), reference.get(), out.get());
  // The 7 by 7 square from 5 to 12 overlaps the reference and survives; its twin at 200 does not.
  // The size limit itself is pinned down only to between 49 and 400.
  EXPECT_EQ(RoundedAreas(out.get()), (std::vector<double>{49, 400, -400}));

  // Cutting 0..10 with 5..15 leaves the half 0..5.
  const List cutter(Contours({Square(5, -5, 15, 15)}));
  // The cutter reaches past the reference above and below, so the cut runs the full height and
  // leaves 5 by 10 = 50.
  out.reset(new POLYLIST(1, 0, 1));
  EXPECT_EQ(cutThrowBoundary(reference.get(), cutter.get(), out.get()), 0);
  EXPECT_EQ(RoundedAreas(out.get()), (std::vector<double>{50}));
  EXPECT_EQ(RoundedAreas(reference.get()), (std::vector<double>{100}));  // kept

  // Holes go; so do outlines up to 10,000 that an inset of 1.5 removes.
  const List small(
      Contours({Square(0, 0, 2, 2), Square(10, 10, 60, 60), hole, Square(100, 100, 300, 300)}));
  // Works on the list in place. The 2 by 2 square vanishes under an inset of 1.5, since its half
  // width is 1; the 50 by 50 one would still be 47 wide and stays. The 200 by 200 one has area
  // 40,000, above the limit, and stays as well.
  filterPolylistForSmallPolylines(small.get(), 1.5);
  EXPECT_EQ(RoundedAreas(small.get()), (std::vector<double>{2500, 40000}));
}

TEST_F(BorderFiltersTest, ShellSpotsInLargeHolesAreDeleted) {
  // An outline with two holes, of area 400 and 0.25. The shell list below has one spot inside each
  // hole and one, from 5 to 15, on solid ground, which must stay.
  const List list(Contours({Square(0, 0, 100, 100), Reversed(Square(40, 40, 60, 60)),
                            Reversed(Square(80, 80, 80.5, 80.5))}));
  const List shell(
      Contours({Square(45, 45, 55, 55), Square(5, 5, 15, 15), Square(80.1, 80.1, 80.3, 80.3)}));
  filterShelledPolylistLargeSmallSpot(list.get(), shell.get());
  // The spot in the large hole goes; the one in the hole of area 0.25 stays.
  EXPECT_EQ(RoundedAreas(shell.get()), (std::vector<double>{100, 0.04}));
  // Spots are deleted from the shell list alone; the list with the holes is just consulted.
  EXPECT_EQ(list->polyline_count(), 3);
}

TEST_F(BorderFiltersTest, CompensationStepsTheWholeDistance) {
  // A negative distance grows the outline and a positive one shrinks it: 100 - 0.25 = 99.75 on the
  // left, 110 + 0.25 = 110.25 on the right.
  List grown(doCompensate(Contours({Square(100, 100, 110, 110)}), -0.25));
  const auto g = BoxOf(grown.get());
  EXPECT_NEAR(g.x0, 99.75, 1e-6);
  EXPECT_NEAR(g.x1, 110.25, 1e-6);
  List shrunk(doCompensate(Contours({Square(0, 0, 10, 10)}), 1.0));
  const auto s = BoxOf(shrunk.get());
  EXPECT_NEAR(s.x0, 1.0, 1e-6);
  EXPECT_NEAR(s.y1, 9.0, 1e-6);
  POLYLIST* same = Contours({Square(0, 0, 10, 10)});
  // The returned pointer can be the argument itself, so a caller must go on with the result and
  // not delete both. Here the one list is deleted once.
  EXPECT_EQ(doCompensate(same, 0.0005), same);  // less than a step's worth: untouched
  delete same;
}

TEST_F(BorderFiltersTest, SingleRecordConstructorsChainAndStyle) {
  CSLICELAYERLIST layers;
  CSLICELAYER* layer = addaCSlayer(layers, 0.2f, 0.2f, 0, 1);
  // Has to exist before add_LB_with_hatch runs, because the border's style1 is expected to point
  // at this very list.
  state().ui->layerHatchList = std::make_unique<HATCHINFOLIST>();
  // The first record becomes the head of the layer's boundaries and later ones are linked behind
  // it, so creation order is chain order.
  CSLAYERBDER* outer = add_LBP_withnot_fillhatch(layer, Contours({Square(0, 0, 10, 10)}));
  CSLAYERBDER* inner = add_LBP_withnot_fillhatch(layer, Contours({Square(1, 1, 9, 9)}));
  EXPECT_EQ(layer->boundaries, outer);
  EXPECT_EQ(outer->next, inner);
  EXPECT_EQ(inner->prev, outer);
  EXPECT_EQ(inner->tag, SLI_LBP);
  EXPECT_EQ(outer->style1, nullptr);

  // Unlike the boundaries, the layer border is a single slot and not a chain.
  CSLAYERBDER* border = add_LB_with_hatch(layer, Contours({Square(2, 2, 8, 8)}));
  EXPECT_EQ(layer->layerBorder, border);
  EXPECT_EQ(border->tag, SLI_LB);
  EXPECT_EQ(border->style1, state().ui->layerHatchList.get());
  // The old record is replaced, so the border is read from the layer again and the earlier pointer
  // is not used any more. Null contours still give a record, one without contours.
  EXPECT_EQ(add_LB_with_hatch(layer, nullptr), layer->layerBorder);  // replaces the old one
  EXPECT_FALSE(layer->layerBorder->has_contours());
}

TEST(SkirtPointHelpers, PolylinesPointsAndPerforation) {
  // This test has no fixture, so it resets the slicer state itself, here and at its end.
  slice_test::ResetSlicerState();
  const List list(Contours({Square(0, 0, 10, 10), Square(20, 0, 30, 10)}));
  EXPECT_EQ(getPolyline(list.get(), 0), list->head);
  EXPECT_EQ(getPolyline(list.get(), 1), list->tail);
  EXPECT_EQ(getPolyline(list.get(), 2), nullptr);
  EXPECT_EQ(getPolyline(list.get(), -1), nullptr);
  EXPECT_EQ(getPolyline(nullptr, 0), nullptr);

  // The distance is measured from the first point towards the second and may pass it or be
  // negative. From (0, 0) to (3, 4) the length is 5, so 10 gives (6, 8). Two equal points have no
  // direction, and the first is returned.
  const struct {
    DPOINT from, to;
    double distance;
    DPOINT expected;
  } points[] = {
      {{0, 0}, {10, 0}, 4, {4, 0}},
      {{0, 0}, {3, 4}, 10, {6, 8}},
      {{0, 0}, {3, 4}, -5, {-3, -4}},
      {{2, 2}, {2, 2}, 5, {2, 2}},
  };
  for (const auto& c : points) {
    const DPOINT p = calculatePoint_Zslice(c.from, c.to, c.distance);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x);
    EXPECT_DOUBLE_EQ(p.y, c.expected.y);
  }

  // Round the 10 x 10 ring every 4, corners carried over: 10 points, the
  // last one 2 short of the start.
  const std::vector<DPOINT> ring = createSkirtPerferationPoints(list->head, 4.0);
  const std::vector<DPOINT> expected = {{0, 0},   {4, 0},  {8, 0},  {10, 2}, {10, 6},
                                        {10, 10}, {6, 10}, {2, 10}, {0, 8},  {0, 4}};
  ASSERT_EQ(ring.size(), expected.size());
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_NEAR(ring[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(ring[i].y, expected[i].y, 1e-9) << i;
  }
  // The outline is 40 long, so eight steps of 5 land exactly on the start again.
  EXPECT_EQ(createSkirtPerferationPoints(list->head, 5.0).size(), 8u);  // the start is not repeated
  // A step of zero would never get round the outline, so no points are returned.
  EXPECT_TRUE(createSkirtPerferationPoints(list->head, 0.0).empty());
  EXPECT_TRUE(createSkirtPerferationPoints(nullptr, 1.0).empty());
  slice_test::ResetSlicerState();
}

}  // namespace
