// Rotating and scaling the selection: the begun-rotation test, the mode
// gates, and the increments the target-based scalings pass on.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// One selected part whose three sizes all differ, so that values passed on for the wrong axis show
// up in the increments.
class ScalingTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    InitAsApplication();
    part = AddPart(Box(-5, -10, 0, 5, 10, 5));  // 10 by 20 by 5
    viewer->SelectAllObjects();
    // Must be matched by the release in TearDown, since googletest allows only one capture of a
    // stream at a time.
    testing::internal::CaptureStderr();  // the scale traces
  }
  void TearDown() override {
    testing::internal::GetCapturedStderr();
    ViewerTest::TearDown();
  }
  // The part's scale factors, set directly in the framework.
  void SetScale(double x, double y, double z) {
    // The framework takes increments on a factor that starts at 1, so a target of 2 is passed as
    // 1. The qualified name calls the QRNGraphicsManager version itself, without virtual dispatch.
    // Use it once per test, on a part not yet scaled.
    ASSERT_EQ(
        Peer::Graphics(*viewer).QRNGraphicsManager::ScaleLayerObject(part, x - 1, y - 1, z - 1, 0),
        0);
    // Leaves the record empty, so that LastScale sees only what the viewer passes on afterwards.
    graphics->calls.clear();
  }
  // Three increments and the flag word of the latest call, or an empty list if no scaling reached
  // the framework.
  std::vector<double> LastScale() {
    const auto calls = graphics->CallsOf("ScaleLayerObject");
    return calls.empty() ? std::vector<double>{} : calls.back().values;
  }

  ON_UUID part;
};

TEST_F(ScalingTest, RotationNeedsABegunRotationAndTheRotateMode) {
  viewer->SetModelViewerMode(QRNModelViewerModeRotate);
  // The right mode is not enough: without a begun rotation the call answers 37634 and turns
  // nothing.
  EXPECT_EQ(viewer->RotateSelectedObjects(10, QRNG_AXIS_Z, false), 37634);
  EXPECT_EQ(viewer->StartRotateSelectedObjects(), 0);
  EXPECT_EQ(viewer->RotateSelectedObjects(10, QRNG_AXIS_Z, false), 0);
  EXPECT_EQ(graphics->CallsOf("RotateLayerObject").back().values,
            (std::vector<double>{10, QRNG_AXIS_Z, 32}));
  // The angle is kept in x even though the turn was about Z.
  EXPECT_EQ(Peer::RotationAngle(*viewer).x, 10);

  viewer->SetModelViewerMode(QRNModelViewerModeScale);
  // The wrong mode answers 0, just like success, so only the call count and the unchanged angle
  // show that nothing was turned.
  EXPECT_EQ(viewer->RotateSelectedObjects(20, QRNG_AXIS_X, false), 0);
  EXPECT_EQ(graphics->CountOf("RotateLayerObject"), 1);
  EXPECT_EQ(Peer::RotationAngle(*viewer).x, 10);

  viewer->SetModelViewerMode(QRNModelViewerModeRotate);
  // Back in the rotate mode, ending the rotation resets the kept angle and closes the bracket, so
  // the next turn is refused as at the start.
  EXPECT_EQ(viewer->EndRotateSelectedObjects(false), 0);
  EXPECT_EQ(Peer::RotationAngle(*viewer).x, 0);
  EXPECT_EQ(viewer->RotateSelectedObjects(10, QRNG_AXIS_Z, false), 37634);
  EXPECT_EQ(graphics->CountOf("RotateLayerObject"), 1);
}

TEST_F(ScalingTest, ScaleObjectActsOnlyInTheScaleMode) {
  // Outside the scale mode the call also answers 0, so the test looks at what reached the
  // framework instead.
  EXPECT_EQ(viewer->ScaleObject(part, 1, 1, 1, false), 0);
  EXPECT_TRUE(LastScale().empty());
  viewer->SetModelViewerMode(QRNModelViewerModeScale);
  EXPECT_EQ(viewer->ScaleObject(part, 0.5, 0, 0, false), 0);
  EXPECT_EQ(LastScale(), (std::vector<double>{0.5, 0, 0, 39}));
}

struct TargetCase {
  std::string description;
  Vec3<double> scale;                               // the part's before
  std::function<int(QRNModelViewerManager&)> call;  // answers as the method, or 0
  // What the framework should receive per axis, as changes to the factor and not as the factors
  // themselves.
  std::vector<double> increments;
};

class TargetScaleTest : public ScalingTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TargetScaleTest, PassesTargetMinusCurrent) {
  SetScale(GetParam().scale.x, GetParam().scale.y, GetParam().scale.z);
  EXPECT_EQ(GetParam().call(*viewer), 0);
  const std::vector<double> last = LastScale();
  // Stops before the indexing below if no scaling was passed on, as LastScale would then be empty.
  ASSERT_EQ(last.size(), 4u);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(last[a], GetParam().increments[a], 1e-12);
  EXPECT_EQ(last[3], 39);
  // The test never sets the mode, so the scaling call has to enter the scale mode by itself.
  EXPECT_EQ(Peer::ViewerMode(*viewer), QRNModelViewerModeScale);
}

int ReportThenSize(QRNModelViewerManager& viewer, double x, double y, double z) {
  double ex = 0, ey = 0, ez = 0;
  testing::internal::CaptureStdout();
  // SetScaleXYZ works from the extents that this call reports, so it has to come first. The
  // returned sizes aren't needed, and what it prints is captured to keep the test output quiet.
  viewer.GetDisplayExtents(ex, ey, ez);
  testing::internal::GetCapturedStdout();
  viewer.SetScaleXYZ(x, y, z);
  return 0;
}

// At 150 percent the target factor is 1.5, so scales of 1, 2 and 1 need 0.5, -0.5 and 0.5. For
// sizes 20 20 5, the part's 10 20 5 gives ratios 2, 1 and 1, hence increments 1, 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetScaleTest,
    testing::Values(
        TargetCase{"150 percent from 1 2 1",
                   {1, 2, 1},
                   [](auto& v) { return v.ScaleSelectedObjectsToPercentage(150, false); },
                   {0.5, -0.5, 0.5}},
        TargetCase{"10 percent of a current 2",
                   {2, 2, 2},
                   [](auto& v) {
                     // With the current scale taken into account, 10 percent of 2 is an increment
                     // of 0.2.
                     return v.ScaleSelectedObjectsByPercentageFactor(10, 10, 10, true, false);
                   },
                   {0.2, 0.2, 0.2}},
        TargetCase{"10 percent without the current scale",
                   {2, 2, 2},
                   [](auto& v) {
                     return v.ScaleSelectedObjectsByPercentageFactor(10, 10, 10, false, false);
                   },
                   {0, 0, 0}},
        TargetCase{"sizes 20 20 5 for a 10 20 5 part",
                   {1, 1, 1},
                   [](auto& v) { return ReportThenSize(v, 20, 20, 5); },
                   {1, 0, 0}}),
    [](const auto& info) { return CaseName(info.param.description); });

TEST_F(ScalingTest, SizesNeedAReportedPartAndAnExtent) {
  viewer->SetScaleXYZ(20, 20, 5);  // nothing reported yet
  EXPECT_TRUE(LastScale().empty());
  // A flat part reported: its zero height gives no increment, the other
  // axes scale.
  Peer::DisplayExtents(*viewer) = {10, 10, 0};
  Peer::DisplayExtentsObject(*viewer) = FirstObject(part);
  // The result comes from the recorded extents, not the real part: Y gives 20 / 10 - 1 = 1,
  // whereas the part's true 20 would give 0.
  viewer->SetScaleXYZ(20, 20, 5);
  EXPECT_EQ(LastScale(), (std::vector<double>{1, 1, 0, 39}));
}

TEST_F(ScalingTest, PercentagesNeedASelectionAndPassRefusalsOn) {
  viewer->DeselectAllObjects();
  EXPECT_EQ(viewer->ScaleSelectedObjectsToPercentage(150, false), -1);
  EXPECT_EQ(viewer->ScaleSelectedObjectsByPercentageFactor(10, 10, 10, true, false), -1);
  viewer->SelectAllObjects();
  // The framework refuses a part grown beyond the volume or shrunk too far.
  EXPECT_EQ(viewer->ScaleSelectedObjectsByPercentageFactor(5000, 5000, 5000, true, false), 37378);
  // A target of 1 percent is a factor of 0.01. It has its own refusal code, different from the one
  // for growing too large.
  EXPECT_EQ(viewer->ScaleSelectedObjectsToPercentage(1, false), 37380);
}

TEST_F(ScalingTest, AScaleBracketCommitsInTheScaleMode) {
  // The mode is set before the bracket opens, and the recording encloses the scaling, so the whole
  // change is committed as one undo step.
  viewer->SetModelViewerMode(QRNModelViewerModeScale);
  EXPECT_EQ(viewer->StartRecordingTransforms(), 0);
  EXPECT_EQ(viewer->StartScaleSelectedObjects(), 0);
  viewer->ScaleSelectedObjects(1, 1, 1, false);
  EXPECT_EQ(viewer->EndScaleSelectedObjects(), 0);
  EXPECT_EQ(viewer->CommitRecordedTransforms(), 0);
  EXPECT_EQ(viewer->GetUndoStackCount(), 1);
  Vec3<double> scale;
  Peer::Graphics(*viewer).GetScaleValueForObject(FirstObject(part), scale);
  // The part started at factor 1, and the increment of 1 makes it 2.
  EXPECT_EQ(scale.x, 2);
}

}  // namespace
}  // namespace viewer_test
