// The named camera directions and the view calls that hand the parts' view
// transforms back to the model.
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// Sets the viewer up in full before each case, as the base fixture's SetUp must run before
// InitAsApplication can use the viewer.
class CameraTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    InitAsApplication();
  }
  // Gathers the three platform angles in x, y, z order so that one comparison checks a whole
  // orientation.
  std::vector<double> ViewAngles() {
    return {viewer->GetXRotatePlatformAngle(), viewer->GetYRotatePlatformAngle(),
            viewer->GetZRotatePlatformAngle()};
  }
};

// Pairs each focus number with its expected x, y, z angles in degrees. Number 8 has no entry in
// the viewer's table, so its row repeats the starting values and shows that the outputs are left
// untouched.
TEST_F(CameraTest, FocusAnglesFollowTheTable) {
  const std::vector<std::pair<int, std::vector<double>>> cases{
      {1, {0, 0, 0}},  {2, {180, 0, 0}}, {3, {90, 0, 0}},  {4, {-90, 0, 0}},
      {5, {0, 0, 90}}, {6, {0, 0, -90}}, {7, {30, 0, 45}}, {8, {-1, -2, -3}}};
  for (const auto& [focus, angles] : cases) {
    // Distinct non-zero starting values, so an output that was never written can't pass for a real
    // angle of 0.
    double x = -1, y = -2, z = -3;
    viewer->QRNModelViewerGetCameraFocusAngles(QRNModelViewerCameraFocus(focus), x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), angles) << focus;
  }
}

TEST_F(CameraTest, AFocusTurnsTheViewAndHandsTheTransformsBack) {
  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  viewer->SetPlatformFocus(QRNModelViewerCameraFocusSide);
  EXPECT_EQ(ViewAngles(), (std::vector<double>{0, 0, 90}));
  EXPECT_EQ(graphics->CountOf("ZoomToExtends"), 1);
  EXPECT_EQ(graphics->CallsOf("SetCopyTransformationsToGeometryObjects").back().ids,
            (std::vector<ON_UUID>{FirstObject(part)}));
  viewer->SetPlatformFocus(QRNModelViewerCameraFocus(8));  // outside the table: straight on
  EXPECT_EQ(ViewAngles(), (std::vector<double>{0, 0, 0}));
}

TEST_F(CameraTest, ZoomToExtendsFramesThePartsOrTheVolume) {
  viewer->ZoomToExtends();
  EXPECT_EQ(graphics->CountOf("ZoomToExtends"), 1);
  EXPECT_EQ(graphics->CountOf("ZoomToBounds"), 0);
  // With no parts loaded there is no view transform to hand back, and the whole volume is framed.
  EXPECT_EQ(graphics->CountOf("SetCopyTransformationsToGeometryObjects"), 0);

  const ON_UUID part = AddPart(Box(-10, -10, 0, 10, 10, 20));
  viewer->ZoomToExtends();
  // The zoom names the part's layer id, whereas the hand-back in the focus test names the object
  // inside it.
  EXPECT_EQ(graphics->CallsOf("ZoomToBounds").back().ids, (std::vector<ON_UUID>{part}));
  EXPECT_EQ(graphics->CountOf("SetCopyTransformationsToGeometryObjects"), 1);
}

// Truncation goes towards zero: 10.9 becomes 10 and -3.7 becomes -3, where rounding down would
// give -4.
TEST_F(CameraTest, AZoomAnchorIsTruncatedToAPixel) {
  viewer->StartZoomAtScreenLocation(10.9, -3.7);
  EXPECT_EQ(graphics->CallsOf("SetZoomAtAnchorPointAtLocation").back().values,
            (std::vector<double>{10, -3}));
}

TEST_F(CameraTest, RotationAndPanEndByHandingEveryTransformBack) {
  const ON_UUID a = AddPart(Box(-30, -10, 0, -10, 10, 20));
  const ON_UUID b = AddPart(Box(10, -10, 0, 30, 10, 20));
  EXPECT_EQ(viewer->SetRotatePlatformAngle(20, 0, 10), 0);
  EXPECT_EQ(viewer->EndRotatePlatformAngle(), 0);
  EXPECT_EQ(viewer->PanPlatform(1, 0, 2), 0);
  EXPECT_EQ(viewer->EndPanPlatform(), 0);
  const auto copies = graphics->CallsOf("SetCopyTransformationsToGeometryObjects");
  // Two parts times two End calls make four hand-backs, one object each. Indexes 2 and 3 therefore
  // belong to EndPanPlatform, in the order the parts were added.
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[2].ids, (std::vector<ON_UUID>{FirstObject(a)}));
  EXPECT_EQ(copies[3].ids, (std::vector<ON_UUID>{FirstObject(b)}));
}

}  // namespace
}  // namespace viewer_test
