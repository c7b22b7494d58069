// The 3D view's parts each over one role of the viewer: the context held
// once however many roles an operation calls, and a part handed the camera
// alone turning and panning the plate.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/print/OpenGLViewCamera.h"
#include "app/core/print/ViewerCalls.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_viewer_surface.h"

namespace {

const QString kMakeCurrent = QStringLiteral("makeCurrent");
const QString kDoneCurrent = QStringLiteral("doneCurrent");

TEST(ViewerCallsTest, AnOperationOverSeveralRolesHoldsTheContextOnce) {
  FakeViewerSurface surface;
  FakeModelViewer viewer;
  ViewerCalls calls(surface);
  ViewerRole<ViewerScene> scene(calls);
  ViewerRole<ViewerCamera> camera(calls);
  scene.attach(&viewer);
  camera.attach(&viewer);
  calls.setChanged(false);

  const float zoom = scene(true, [&](ViewerScene& outer) {
    outer.resize(10, 10);
    // Still current inside: an inner call must not release the context.
    EXPECT_TRUE(surface.current);
    const float inner = camera(false, [](ViewerCamera& c) { return c.getZoomPercentage(); });
    EXPECT_TRUE(surface.current);
    return inner;
  });
  EXPECT_FLOAT_EQ(zoom, viewer.zoom);
  EXPECT_EQ(surface.calls, (QStringList{kMakeCurrent, kDoneCurrent}));
  EXPECT_EQ(surface.flushes, 1);
  EXPECT_TRUE(calls.changed());
}

TEST(ViewerCallsTest, AFrameHoldsTheContextForItsCallsAndAnAbsentRoleIsNeverCalled) {
  FakeViewerSurface surface;
  FakeModelViewer viewer;
  ViewerCalls calls(surface);
  ViewerRole<ViewerTools> tools(calls);
  // No viewer yet: nothing runs and the answer is the empty value.
  EXPECT_EQ(tools(true, [](ViewerTools& t) { return t.selectObjectAtPointerPosition(1, 1); }), 0);
  EXPECT_TRUE(surface.calls.isEmpty());
  EXPECT_EQ(surface.flushes, 0);

  tools.attach(&viewer);
  calls.setChanged(false);
  calls.beginFrame();
  tools(false, [](ViewerTools& t) { t.deselectAllObjects(); });
  calls.endFrame();
  EXPECT_TRUE(surface.calls.isEmpty());
  EXPECT_FALSE(calls.changed());
  EXPECT_EQ(viewer.calls, QStringList{QStringLiteral("deselectAllObjects")});
}

TEST(OpenGLViewCameraTest, HandedTheCameraAloneItTurnsAndPansThePlate) {
  FakeViewerSurface surface;
  FakeModelViewer viewer;
  ViewerCalls calls(surface);
  ViewerRole<ViewerCamera> role(calls);
  OpenGLViewCamera camera(role);
  camera.setViewSize(400, 200);
  role.attach(&viewer);
  viewer.plateAngles = {10, 0, 20};

  struct Step {
    const char* what;
    std::function<void()> run;
    QString expected;
  };
  const Step steps[] = {
      {"turn starts",
       [&] {
         camera.startTurn({100, 100});
       },
       QStringLiteral("startRotatePlatform")},
      // 100 points right on a 400-point view: a quarter of a half turn.
      {"turn about Z",
       [&] {
         camera.turn({200, 100});
       },
       QStringLiteral("setPlatformAngles 10,0,65")},
      // 40 points up on a 200-point view tilts 36 degrees back.
      {"tilt",
       [&] {
         camera.turn({100, 140});
       },
       QStringLiteral("setPlatformAngles -26,0,20")},
      {"turn ends", [&] { camera.endTurn(); }, QStringLiteral("endRotatePlatform")},
      {"drag without a press pans nothing", [&] { camera.pan(10, 0); }, QString()},
      {"pan starts", [&] { camera.startPan(); }, QStringLiteral("startPan")},
      {"pan by a share of the view", [&] { camera.pan(40, 20); }, QStringLiteral("panPlatform 2,-2")},
      {"pan ends", [&] { camera.endPan(); }, QStringLiteral("endPan")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    viewer.clear();
    surface.calls.clear();
    step.run();
    if (step.expected.isEmpty()) {
      EXPECT_TRUE(viewer.calls.isEmpty());
      EXPECT_TRUE(surface.calls.isEmpty());
    } else {
      ASSERT_FALSE(viewer.calls.isEmpty());
      EXPECT_EQ(viewer.calls.constLast(), step.expected);
      EXPECT_EQ(surface.calls, (QStringList{kMakeCurrent, kDoneCurrent}));
    }
  }
}

}  // namespace
