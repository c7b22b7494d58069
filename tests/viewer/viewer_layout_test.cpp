// Laying the parts out in rows on the 152.4 mm bed: where each part ends,
// which moves become undo steps, and what the layout leaves behind.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

struct Placement {
  double minX, minY;
};

struct LayoutCase {
  std::string description;
  std::vector<ON_BoundingBox> parts;  // as loaded
  std::vector<Placement> expected;    // left side and front edge after the layout
};

class LayoutTableTest : public ViewerTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTableTest, PartsEndInRowsOnTheBed) {
  InitAsApplication();
  std::vector<ON_UUID> layers;
  for (const ON_BoundingBox& box : GetParam().parts) layers.push_back(AddPart(box));
  testing::internal::CaptureStdout();
  EXPECT_EQ(viewer->CenterAlignAllObjects(), 0);
  testing::internal::GetCapturedStdout();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    SCOPED_TRACE(i);
    const ON_BoundingBox shown = ShownBox(layers[i]);
    const ON_BoundingBox loaded = GetParam().parts[i];
    EXPECT_NEAR(shown.m_min.x, GetParam().expected[i].minX, 1e-6);
    EXPECT_NEAR(shown.m_min.y, GetParam().expected[i].minY, 1e-6);
    EXPECT_NEAR(shown.m_min.z, 0.0001, 1e-9);
    EXPECT_NEAR(shown.m_max.y - shown.m_min.y, loaded.m_max.y - loaded.m_min.y, 1e-6);
  }
  EXPECT_TRUE(Peer::SelectedLayers(*viewer).empty());
  EXPECT_EQ(Peer::RecentLayers(*viewer), Layers());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTableTest,
    testing::Values(
        // Three fit in row one; the fourth opens row two, which keeps no gap.
        LayoutCase{"four 40 by 30 parts",
                   {Box(0, 0, 0, 40, 30, 10), Box(50, 0, 0, 90, 30, 10),
                    Box(-70, 40, 0, -30, 70, 10), Box(0, -60, 0, 40, -30, 10)},
                   {{-63.35, -30}, {-20, -30}, {23.35, -30}, {-20, 1.675}}},
        LayoutCase{"two 40 by 30 parts",
                   {Box(0, 0, 0, 40, 30, 10), Box(0, 0, 0, 40, 30, 10)},
                   {{-41.675, -15}, {1.675, -15}}},
        // Wider than the bed less a gap: the empty first row still adds its gap.
        LayoutCase{"a lone 150 by 20 part", {Box(0, 0, 0, 150, 20, 5)}, {{-75, -11.675}}},
        LayoutCase{"a part sunk 5 below the bed", {Box(-10, -10, -5, 10, 10, 5)}, {{-10, -10}}}),
    [](const auto& info) { return CaseName(info.param.description); });

using LayoutTest = QuietViewerTest;

TEST_F(LayoutTest, AfterALoadOnlyTheOlderPartsMovesBecomeUndoSteps) {
  ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 20, 20, 20)), 1.0, true, 1), 0);
  ASSERT_EQ(viewer->LoadModelInGraphicsViewer(), 0);
  EXPECT_EQ(viewer->GetUndoStackCount(), 0);

  // Two new parts in one go: the one older part moves through an undo step.
  ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 30, 20, 20)), 1.0, true, 1), 0);
  ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(Box(0, 0, 0, 40, 20, 20)), 1.0, true, 1), 0);
  ASSERT_EQ(viewer->LoadModelInGraphicsViewer(), 0);
  const std::vector<ON_UUID> layers = Layers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(viewer->GetUndoStackCount(), 1);
  EXPECT_EQ(graphics->CallsOf("TranslateLayerObject").size(), 1u);
  EXPECT_EQ(graphics->CallsOf("TranslateLayerObject")[0].ids[0], layers[0]);
  EXPECT_EQ(graphics->CallsOf("TranslateGraphicsObject").size(),
            3u);  // the first load's, the two new
  EXPECT_FALSE(Peer::LayoutAfterLoad(*viewer));
  EXPECT_NEAR(ShownBox(layers[0]).m_min.x, -(20 + 30 + 40 + 2 * 3.35) / 2, 1e-6);

  // A layout asked for by the user records every part's move.
  graphics->calls.clear();
  EXPECT_EQ(viewer->CenterAlignAllObjects(), 0);
  EXPECT_EQ(graphics->CallsOf("TranslateLayerObject").size(), 3u);
  EXPECT_EQ(graphics->CountOf("TranslateGraphicsObject"), 0);
}

TEST_F(LayoutTest, WithNoPartsNothingChanges) {
  EXPECT_EQ(viewer->CenterAlignAllObjects(), 0);
  EXPECT_EQ(graphics->CountOf("TranslateLayerObject"), 0);
  EXPECT_EQ(viewer->GetUndoStackCount(), 0);
}

TEST_F(LayoutTest, ALayerWithoutGeometryTakesNoPlace) {
  const ON_UUID empty = AddPart(Box(0, 0, 0, 40, 30, 10));
  const ON_UUID part = AddPart(Box(0, 0, 0, 40, 30, 10));
  ASSERT_EQ(model->DestroyGeometryObject(FirstObject(empty)), 0);
  ASSERT_TRUE(model->IsLayer(empty));
  EXPECT_EQ(viewer->CenterAlignAllObjects(), 0);
  EXPECT_NEAR(ShownBox(part).m_min.x, -20, 1e-6);  // alone in its row
}

TEST_F(LayoutTest, AFailureLeavesNoSelectionAndNoLoadPending) {
  const ON_UUID a = AddPart(Box(0, 0, 0, 40, 30, 10));
  AddPart(Box(0, 0, 0, 40, 30, 10));
  Peer::LayoutAfterLoad(*viewer) = true;
  Peer::RecentLayers(*viewer) = {a};
  graphics->fail = [](const std::string& operation) {
    if (operation == "TranslateLayerObject") throw QRNGraphicsExceptions(37122, "refused");
  };
  EXPECT_EQ(viewer->CenterAlignAllObjects(), 37122);
  graphics->fail = nullptr;
  EXPECT_TRUE(Peer::SelectedLayers(*viewer).empty());
  EXPECT_FALSE(Peer::LayoutAfterLoad(*viewer));
  EXPECT_EQ(Peer::RecentLayers(*viewer), Layers());
  // Every box made for the layout's selection went again.
  EXPECT_EQ(graphics->CallsOf("DeleteSelectionBoxForLayers").back().ids, Layers());
}

}  // namespace
}  // namespace viewer_test
