// Layer records and the boundary, border classification and skin passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

using slice_test::Box;
using slice_test::BoxOf;
using slice_test::Rect;

// Adds signed areas, so a hole, wound the other way round, lowers the sum: an outer ring of 100
// around a hole of 36 gives 64. A null list counts as 0.
double SummedArea(POLYLIST* list) {
  if (list == nullptr) return 0.0;
  double area = 0.0;
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) area += p->calcPolyArea();
  return area;
}

// A missing record counts as 0, which lets a layer's three borders be added up without a check on
// each.
double RecordArea(CSLAYERBDER* record) {
  return record != nullptr ? SummedArea(record->contours) : 0.0;
}

// Counts the record it is given as well, so a boundary chain holding just the outline gives 1 and
// each inner wall adds 1.
int ChainLength(const CSLAYERBDER* b) {
  int n = 0;
  for (; b != nullptr; b = b->next) ++n;
  return n;
}

class BordersSkinsTest : public slice_test::SlicerTest {
 protected:
  // One layer per outline, bottom first, each with its outline as first
  // boundary and empty borders, as the run driver makes them.
  void MakeLayers(const std::vector<POLYLIST*>& outlines) {
    int k = 0;
    for (POLYLIST* outline : outlines) {
      // Raised before use, so the bottom layer is number 1 at 0.2 and the third is number 3 at
      // 0.6.
      ++k;
      CSLICELAYER* layer = addaCSlayer(layers_, 0.2f * static_cast<float>(k), 0.2f, 0, 0);
      add_all_borders_on_new_layer(layer, outline, new POLYLIST(1, 0, 0), new POLYLIST(1, 0, 0),
                                   new POLYLIST(1, 0, 0), k);
    }
  }

  // The boundary pass starts from the top layer, the classification pass from the bottom one, and
  // the skin pass is handed both ends. The walls come first because a layer's borders depend on
  // the interior they leave; without an interior, no border gets contours.
  void AllPasses(double inset, int downCount, int upCount) {
    generateMultipleBoundariesKVF(layers_.last, inset);
    generatedDBLBUBBoundariesKVF(layers_.first);
    generateSkins(layers_.first, layers_.last, downCount, upCount);
  }

  // "D", "L", "U" for each border a layer has, in that order.
  std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    // Each layer adds one string, empty if no border has contours, so the index in the result is
    // the layer's place from the bottom.
    for (CSLICELAYER* l = layers_.first; l != nullptr; l = l->next) {
      std::string k;
      if (l->downBorder != nullptr && l->downBorder->has_contours()) k += "D";
      if (l->layerBorder != nullptr && l->layerBorder->has_contours()) k += "L";
      if (l->upBorder != nullptr && l->upBorder->has_contours()) k += "U";
      kinds.push_back(k);
    }
    return kinds;
  }

  CSLICELAYERLIST layers_;
};

TEST_F(BordersSkinsTest, ABlockOfIdenticalLayersGetsSkinsAtBothEnds) {
  struct Case {
    int down, up;
    std::vector<std::string> kinds;
  };
  // The bottom layer faces down and the top one up without any skins, as the 0, 0 case shows; each
  // count adds that many layers. Down 1 and up 3 give 1 + 1 = 2 "D" and 1 + 3 = 4 "U", which
  // leaves 4 of the 10 as "L".
  const std::vector<Case> cases = {
      {2, 2, {"D", "D", "D", "L", "L", "L", "L", "U", "U", "U"}},
      {0, 0, {"D", "L", "L", "L", "L", "L", "L", "L", "L", "U"}},
      {1, 3, {"D", "D", "L", "L", "L", "L", "U", "U", "U", "U"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "down " << c.down << " up " << c.up);
    // The fixture's list lives for the whole test, so the layers of the case before have to go
    // first.
    layers_.clear();
    std::vector<POLYLIST*> outlines;
    for (int i = 0; i < 10; ++i) outlines.push_back(Rect(0, 0, 10, 10));
    MakeLayers(outlines);
    AllPasses(0.0, c.down, c.up);
    EXPECT_EQ(Kinds(), c.kinds);
    // Each region is the whole layer, and the skin areas are used up.
    for (CSLICELAYER* l = layers_.first; l != nullptr; l = l->next) {
      // A region lost, or given to two borders at once, would move the sum away from 100.
      EXPECT_NEAR(RecordArea(l->downBorder) + RecordArea(l->layerBorder) + RecordArea(l->upBorder),
                  100.0, 1e-6);
      EXPECT_EQ(l->downSkin, nullptr);
      EXPECT_EQ(l->upSkin, nullptr);
    }
  }
}

TEST_F(BordersSkinsTest, BordersFollowTheNeighbouringLayers) {
  // A single layer is all down-facing.
  MakeLayers({Rect(0, 0, 10, 10)});
  // The layer has nothing above it either, yet gets no "U": where both would apply, down-facing
  // wins.
  AllPasses(0.0, 2, 2);
  EXPECT_EQ(Kinds(), std::vector<std::string>{"D"});

  // A step: the top layer covers only part of the middle one, whose
  // uncovered part faces up.
  layers_.clear();
  MakeLayers({Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 5, 10)});
  // Counts of 0 spread no skins, so the borders show the bare classification. The top layer covers
  // 5 x 10 of the middle one, leaving 50 covered and 50 facing up.
  AllPasses(0.0, 0, 0);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"D", "LU", "U"}));
  CSLICELAYER* middle = layers_.first->next;
  EXPECT_NEAR(RecordArea(middle->upBorder), 50.0, 1e-6);
  EXPECT_NEAR(RecordArea(middle->layerBorder), 50.0, 1e-6);
  EXPECT_NEAR(RecordArea(layers_.last->upBorder), 50.0, 1e-6);
}

TEST_F(BordersSkinsTest, BoundaryPassInsetsAndAddsInnerWalls) {
  state().ui->mbCount = 2;
  state().ui->mbStep = 0.5;
  MakeLayers({Rect(0, 0, 10, 10)});
  generateMultipleBoundariesKVF(layers_.last, 0.35);  // two steps: 0.2 and 0.15

  CSLAYERBDER* b = layers_.first->boundaries;
  // The outline, moved in by 0.35, stays the first record; the two walls follow at steps of 0.5,
  // at 0.85 and 1.35.
  ASSERT_EQ(ChainLength(b), 3);
  for (double inset : {0.35, 0.85, 1.35}) {
    SCOPED_TRACE(inset);
    ASSERT_TRUE(b->has_contours());
    EXPECT_EQ(b->tag, SLI_LBP);
    const Box box = BoxOf(b->contours);
    EXPECT_NEAR(box.x0, inset, 1e-4);
    EXPECT_NEAR(box.y0, inset, 1e-4);
    EXPECT_NEAR(box.x1, 10 - inset, 1e-4);
    EXPECT_NEAR(box.y1, 10 - inset, 1e-4);
    b = b->next;
  }
  // The interior is the innermost wall's region.
  POLYLIST* const interior = lbpInterior(layers_.first->boundaries);
  ASSERT_NE(interior, nullptr);
  EXPECT_NEAR(SummedArea(interior), (10 - 2 * 1.35) * (10 - 2 * 1.35), 1e-3);
}

TEST_F(BordersSkinsTest, ALayerTooThinForItsWallsHasNoInterior) {
  state().ui->mbCount = 2;
  state().ui->mbStep = 0.4;
  // 1.2 wide: the first inner wall fits (0.4 wide), the second does not.
  MakeLayers({Rect(0, 0, 10, 1.2), Rect(0, 0, 10, 1.2)});
  AllPasses(0.0, 2, 2);
  for (CSLICELAYER* l = layers_.first; l != nullptr; l = l->next) {
    // The outline and the one wall that fits: 1.2 - 2 x 0.4 leaves 0.4, and another 2 x 0.4 would
    // leave less than nothing. With fewer walls than asked for, the interior is null and even the
    // bottom layer gets no "D".
    EXPECT_EQ(ChainLength(l->boundaries), 2);
    EXPECT_EQ(lbpInterior(l->boundaries), nullptr);
  }
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"", ""}));
}

// One thread finishes the layer under way; several start no layer once the
// request is there.
TEST_F(BordersSkinsTest, AnAbortStopsThePassAtTheNextLayer) {
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const slice_test::ScopedThreadCount count(threads);
    layers_.clear();
    state().ui->mbCount = 1;
    state().ui->mbStep = 1.0;
    MakeLayers({Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)});
    // Set before the pass begins, so the checks show which layers are still worked on after a
    // request.
    state().abortZslice = 1;
    generateMultipleBoundariesKVF(layers_.last, 0.0);
    // A chain of 2 is the outline and its wall, a chain of 1 the outline alone. One thread begins
    // with the top layer and completes it; with four, no layer gets a wall.
    EXPECT_EQ(ChainLength(layers_.last->boundaries), threads[0] == '1' ? 2 : 1);
    EXPECT_EQ(ChainLength(layers_.first->next->boundaries), 1);
    EXPECT_EQ(ChainLength(layers_.first->boundaries), 1);
    state().abortZslice = 0;
  }
}

TEST_F(BordersSkinsTest, NarrowAreaRemovalKeepsOnlyWhatIsWideEnough) {
  struct Case {
    const char* what;
    std::vector<POLYLIST*> parts;
    double area;  // left after removal at 0.5; negative: none left
  };
  // The distance counts from both sides: at 0.5 a strip 0.8 wide is narrower than 2 x 0.5 and
  // goes, while a square 2 wide keeps its full 4.0.
  const std::vector<Case> cases = {
      {"a strip 0.8 wide", {Rect(0, 0, 10, 0.8)}, -1},
      {"a square 2 wide", {Rect(0, 0, 2, 2)}, 4.0},
      {"both in one list", {Rect(0, 0, 10, 0.8), Rect(0, 5, 2, 2)}, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLYLIST* list = c.parts[0];
    for (std::size_t i = 1; i < c.parts.size(); ++i) {
      list->appendPolylist(c.parts[i]);
      // Appending leaves the list object with the caller, so it is deleted here; the joined list
      // is then handed to the removal.
      delete c.parts[i];
    }
    std::unique_ptr<POLYLIST> left(remove_narrow_areas_by_compensate(list, 0.5, 0));
    if (c.area < 0) {
      EXPECT_TRUE(left == nullptr || left->empty());
    } else {
      ASSERT_NE(left, nullptr);
      EXPECT_NEAR(SummedArea(left.get()), c.area, 1e-6);
    }
  }
  // No distance: the list itself comes back; no list: none.
  POLYLIST* square = Rect(0, 0, 2, 2);
  EXPECT_EQ(remove_narrow_areas_by_compensate(square, 0.0, 0), square);
  delete square;
  EXPECT_EQ(remove_narrow_areas_by_compensate(nullptr, 0.5, 0), nullptr);
}

TEST_F(BordersSkinsTest, FillStylesFollowTheNoFillBandsAndShellStyle) {
  state().ui->layerHatchList = std::make_unique<HATCHINFOLIST>();
  state().ui->upHatchList = std::make_unique<HATCHINFOLIST>();
  state().ui->downFillList = std::make_unique<HATCHINFOLIST>();
  state().ui->nofillStart = 2;
  state().ui->nofillEnd = 3;
  state().ui->lmax = 10;
  struct Case {
    int k;
    int shellStyleMode;
    bool fill;
    bool upHatch;
  };
  // With nofillStart 2, layers 1 and 2 have no fill and 3 has. With nofillEnd 3 of 10 layers, 7 is
  // the last one filled and 8 has none. Shell style 2 drops the up hatch but leaves the fill.
  const std::vector<Case> cases = {
      {1, 0, false, true}, {2, 0, false, true}, {3, 0, true, true},
      {7, 0, true, true},  {8, 0, false, true}, {5, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    state().ui->shellStyleMode = c.shellStyleMode;
    CSLICELAYER* layer = addaCSlayer(layers_, 0.2f, 0.2f, 0, 0);
    // Null border lists still give border records, which the checks below read for their styles
    // and tags.
    add_all_borders_on_new_layer(layer, Rect(0, 0, 1, 1), nullptr, nullptr, nullptr, c.k);
    const HATCHINFOLIST* fill = c.fill ? state().ui->downFillList.get() : nullptr;
    EXPECT_EQ(layer->layerBorder->style1, state().ui->layerHatchList.get());
    EXPECT_EQ(layer->upBorder->style1, c.upHatch ? state().ui->upHatchList.get() : nullptr);
    EXPECT_EQ(layer->upBorder->style2, fill);
    EXPECT_EQ(layer->downBorder->style1, nullptr);
    EXPECT_EQ(layer->downBorder->style2, fill);
    EXPECT_EQ(layer->boundaries->tag, SLI_LBP);
    EXPECT_EQ(layer->layerBorder->tag, SLI_LB);
    EXPECT_EQ(layer->upBorder->tag, SLI_UB);
    EXPECT_EQ(layer->downBorder->tag, SLI_DB);
  }
  // The list is not cleared between cases, so it holds one layer for each.
  EXPECT_EQ(layers_.count(), static_cast<int>(cases.size()));
  EXPECT_EQ(layers_.last->prev->next, layers_.last);
}

}  // namespace
