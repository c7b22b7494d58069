// Three threads on the one manager at once, as the views, the bridge and
// worker threads call it: one selects and hovers, one moves the selection in
// recorded steps, one undoes and redoes. Every call holds the manager's lock,
// so each sees a whole state and the counts agree afterwards. Run under
// ThreadSanitizer by scripts/tsan-ci.sh.
#include "tests/viewer/viewer_fixture.h"

#include <thread>

namespace viewer_test {
namespace {

TEST_F(ThreePartTest, ThreadsSelectingMovingAndUndoingAgree) {
  constexpr int kRounds = 150;
  constexpr double kStep = 0.01;  // the parts stay under the pointer and inside the volume
  viewer->SelectAllObjects();
  const auto pixel = PixelOnPart(1);
  const auto x = pixel.first;
  const auto y = pixel.second;
  // Only the framework's own answers matter here: stop recording every call.
  graphics->calls.clear();

  int selectionErrors = 0, reportErrors = 0;
  std::thread selecting([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (viewer->SelectObjectAtPointerPosition(x, y) != 1) ++selectionErrors;
      if (viewer->HoverOverObjectAtPointerPosition(x, y, -1) != 0) ++selectionErrors;
      if (viewer->SelectObjectWithLoadIndex(i % 3) != 0) ++selectionErrors;
      std::vector<std::unique_ptr<QRNGraphicsTransformValues>> records;
      viewer->GetCurrentlySelectedObjectTransformations(records);
      if (records.size() != 3) ++reportErrors;
    }
  });
  int moveErrors = 0;
  std::thread moving([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (viewer->StartRecordingTransforms() != 0) ++moveErrors;
      viewer->StartTranslateSelectedObjects();
      if (viewer->TranslateSelectedObjects(kStep, 0, 0, false) != 0) ++moveErrors;
      viewer->EndTranslateSelectedObjects(false);
      viewer->CommitRecordedTransforms();
    }
  });
  int undone = 0, redone = 0;
  std::thread undoing([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (viewer->Undo() == 0) ++undone;
      if (viewer->Redo() == 0) ++redone;
    }
  });
  selecting.join();
  moving.join();
  undoing.join();

  EXPECT_EQ(selectionErrors, 0);
  EXPECT_EQ(reportErrors, 0);
  EXPECT_EQ(moveErrors, 0);
  EXPECT_EQ(Peer::SelectedLayers(*viewer), parts);
  EXPECT_LE(redone, undone);
  const int steps = viewer->GetUndoStackCount();
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps + viewer->GetRedoStackCount(), kRounds);
  // Each part was moved by whole steps, all three alike, and the model holds
  // every view transform the framework shows.
  const double moved = Translation(parts[0]).x / kStep;
  EXPECT_NEAR(moved, std::round(moved), 1e-6);
  for (const ON_UUID& part : parts) {
    EXPECT_NEAR(Translation(part).x, Translation(parts[0]).x, 1e-9);
    ON_Xform shown, held;
    ASSERT_EQ(Peer::Graphics(*viewer).GetXFormForUUID(FirstObject(part), shown), 0);
    ASSERT_EQ(model->GetGraphicsTransformation(FirstObject(part), held), 0);
    EXPECT_EQ(held, shown);
  }
  // Every step left can be undone, and no more.
  int undos = 0;
  while (viewer->Undo() == 0) ++undos;
  EXPECT_EQ(undos, steps);
}

}  // namespace
}  // namespace viewer_test
