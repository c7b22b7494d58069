// Moving the selection by pointer and by numbers, taking a group's moves back
// when a part refuses, the transform report, recording, undo and redo.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

constexpr double kMoveFlags = 67;  // on the bed, in the volume, report a refused offset

// The three parts, all selected in load order.
class MoveTest : public ThreePartTest {
 protected:
  void SetUp() override {
    ThreePartTest::SetUp();
    viewer->SelectAllObjects();
    graphics->calls.clear();
  }
  // The moves asked of the framework: layer, offsets and flag word.
  std::vector<std::pair<ON_UUID, std::vector<double>>> Moves() {
    std::vector<std::pair<ON_UUID, std::vector<double>>> moves;
    for (const Call& call : graphics->CallsOf("TranslateLayerObject"))
      moves.emplace_back(call.ids[0], call.values);
    return moves;
  }
};

TEST_F(MoveTest, TheFirstDragOnlyRecordsTheDragPoint) {
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  ASSERT_EQ(viewer->StartMoveObjectOnPointerPosition(x, y), 0);
  EXPECT_EQ(graphics->CallsOf("StartTranslateSelectedLayerObjects").back().values.back(), 0);
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y, false), 0);
  EXPECT_TRUE(Moves().empty());
  const ON_3dPoint first = Peer::LastMovePoint(*viewer);
  EXPECT_NEAR(first.x, 0, 1.0);
  EXPECT_NEAR(first.y, 10, 1.0);  // the hit's height serves as the drag point's Y

  // Further right and higher up: the parts move along X and (by the height) Y.
  const auto [x2, y2] = PixelAt(ON_3dPoint(6, -10, 16));
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x2, y2, false), 0);
  const ON_3dPoint second = Peer::LastMovePoint(*viewer);
  const auto moves = Moves();
  ASSERT_EQ(moves.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(moves[i].first, parts[i]);
    EXPECT_EQ(moves[i].second,
              (std::vector<double>{second.x - first.x, second.y - first.y, 0, kMoveFlags}));
  }
  EXPECT_GT(second.x - first.x, 1);
  EXPECT_GT(second.y - first.y, 1);

  EXPECT_EQ(viewer->EndMoveObjectOnPointerPosition(), 0);
  EXPECT_EQ(graphics->CallsOf("CommitTranlateSelectedLayerObjects").back().ids, parts);
  EXPECT_EQ(Peer::ViewerMode(*viewer), QRNModelViewerModeNone);
  EXPECT_GT(Translation(parts[2]).x, 1);
}

TEST_F(MoveTest, DragsWithoutABegunMoveAnswer37122) {
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y, false), 37122);  // before any start
  ASSERT_EQ(viewer->StartMoveObjectOnPointerPosition(x, y), 0);
  viewer->EndMoveObjectOnPointerPosition();
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y, false), 37122);  // after the end
  // A start off every part begins nothing.
  EXPECT_NE(viewer->StartMoveObjectOnPointerPosition(1, 1), 0);
  EXPECT_FALSE(Peer::MoveStarted(*viewer));
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y, false), 37122);
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x + 5, y, false), 37122);
  EXPECT_TRUE(Moves().empty());
  EXPECT_EQ(graphics->CountOf("StartTranslateSelectedLayerObjects"), 1);
}

TEST_F(MoveTest, AnotherModeDuringAMoveMovesNothingAndCommitsNothing) {
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  ASSERT_EQ(viewer->StartMoveObjectOnPointerPosition(x, y), 0);
  viewer->MoveObjectOnPointerPosition(x, y, false);
  viewer->SetModelViewerMode(QRNModelViewerModeRotate);
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x + 10, y, false), 0);
  EXPECT_EQ(viewer->EndMoveObjectOnPointerPosition(), 0);
  EXPECT_TRUE(Moves().empty());
  EXPECT_EQ(graphics->CountOf("CommitTranlateSelectedLayerObjects"), 0);
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(x, y, false), 37122);
}

TEST_F(MoveTest, APointerOffThePartsBoxMovesNothing) {
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  ASSERT_EQ(viewer->StartMoveObjectOnPointerPosition(x, y), 0);
  viewer->MoveObjectOnPointerPosition(x, y, false);
  const ON_3dPoint recorded = Peer::LastMovePoint(*viewer);
  const auto [offX, offY] = PixelAt(ON_3dPoint(0, -10, 60));  // above the part
  EXPECT_EQ(viewer->MoveObjectOnPointerPosition(offX, offY, false), -1);
  EXPECT_EQ(Peer::LastMovePoint(*viewer), recorded);
  EXPECT_TRUE(Moves().empty());
}

struct RefusalCase {
  const char* name;
  int refusing;              // position in the selection
  int answer;                // the framework's refusal
  std::vector<double> back;  // offsets of the moves back
};

class RefusalTest : public MoveTest, public testing::WithParamInterface<RefusalCase> {};

// The group stays together: the parts moved before the refusing one are
// moved back; the refusing part and those after it are not asked again.
TEST_P(RefusalTest, PartsMovedBeforeARefusalAreMovedBack) {
  const RefusalCase& c = GetParam();
  const ON_UUID refusing = parts[c.refusing];
  graphics->translateAnswer = [&](const ON_UUID& layer, double& x, double& y,
                                  double& z) -> std::optional<int> {
    if (layer != refusing) return std::nullopt;
    x = 4.5, y = 2.5, z = 1;  // what the framework reports for a refused move
    return c.answer;
  };
  EXPECT_EQ(viewer->StartTranslateSelectedObjects(), 0);
  EXPECT_EQ(viewer->TranslateSelectedObjects(5, 2, 7, false), 0);

  std::vector<std::pair<ON_UUID, std::vector<double>>> expected;
  for (int i = 0; i <= c.refusing; ++i) expected.push_back({parts[i], {5, 2, 0, kMoveFlags}});
  for (int i = 0; i < c.refusing; ++i) {
    std::vector<double> back = c.back;
    back.push_back(0);  // moves back are unconditional
    expected.push_back({parts[i], back});
  }
  EXPECT_EQ(Moves(), expected) << c.name;
  viewer->EndTranslateSelectedObjects(false);
  if (c.answer == 1) {
    for (const ON_UUID& part : parts) EXPECT_EQ(Translation(part), ON_3dVector(0, 0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(RefusalCase{"the third refuses, unknown layer", 2, 1, {-5, -2, 0}},
                    RefusalCase{"the third refuses, reporting its offset", 2, 2, {-4.5, -2.5, -1}},
                    RefusalCase{"the first refuses", 0, 2, {}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return CaseName(info.param.name); });

// The framework itself refuses the move that would take C out of the volume:
// A and B end where they were.
TEST_F(MoveTest, ARefusalAtTheVolumesEdgeKeepsTheGroupInPlace) {
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(30, 0, 0, false);  // C: 50 + 30 > 76.2
  viewer->EndTranslateSelectedObjects(false);
  for (const ON_UUID& part : parts) EXPECT_EQ(Translation(part), ON_3dVector(0, 0, 0));
  viewer->StartTranslateSelectedObjects();
  EXPECT_EQ(viewer->TranslateSelectedObjects(20, -5, 9, false), 0);  // fits; Z is not applied
  viewer->EndTranslateSelectedObjects(false);
  for (const ON_UUID& part : parts) EXPECT_EQ(Translation(part), ON_3dVector(20, -5, 0));
}

TEST_F(MoveTest, TransformReportComesInLoadOrder) {
  viewer->DeselectAllObjects();
  viewer->SelectObjectWithLoadIndex(2);
  viewer->SelectObjectWithLoadIndex(0);
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(1, 2, 0, false);
  viewer->EndTranslateSelectedObjects(false);
  std::vector<std::unique_ptr<QRNGraphicsTransformValues>> records;
  viewer->GetCurrentlySelectedObjectTransformations(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->loadIndex, 0);
  EXPECT_EQ(records[1]->loadIndex, 2);
  EXPECT_EQ(records[1]->translate, (Vec3<double>{1, 2, 0}));
  EXPECT_EQ(records[1]->scale, (Vec3<double>{1, 1, 1}));
  EXPECT_EQ(records[1]->rotate, (Vec3<double>{0, 0, 0}));
}

TEST_F(MoveTest, ARecordedMoveIsOneUndoStep) {
  EXPECT_EQ(viewer->StartRecordingTransforms(), 0);
  EXPECT_EQ(graphics->CallsOf("StartRecordingLayerTransformations")[0].ids, parts);
  viewer->StartTranslateSelectedObjects();
  viewer->TranslateSelectedObjects(3, 0, 0, false);
  viewer->TranslateSelectedObjects(3, 0, 0, false);
  viewer->EndTranslateSelectedObjects(false);
  EXPECT_EQ(viewer->CommitRecordedTransforms(), 0);
  EXPECT_EQ(viewer->GetUndoStackCount(), 1);
  EXPECT_EQ(Translation(parts[0]), ON_3dVector(6, 0, 0));

  EXPECT_EQ(viewer->Undo(), 0);
  EXPECT_EQ(Translation(parts[0]), ON_3dVector(0, 0, 0));
  EXPECT_EQ(viewer->GetRedoStackCount(), 1);
  EXPECT_EQ(viewer->Undo(), 1);  // nothing more to undo
  EXPECT_EQ(viewer->Redo(), 0);
  EXPECT_EQ(Translation(parts[2]), ON_3dVector(6, 0, 0));
}

}  // namespace
}  // namespace viewer_test
