/*
 * Checks the camera against its own matrices: known points are projected to the -1 to 1 range of
 * the viewport, and the results are compared with selection rays, framing and zoom. The plain
 * tests build a camera from each entry of a shared table of views, covering both projections. The
 * ManagerTest cases drive the same behaviour through the graphics object, where 0 means success.
 */
#include "platform/QRNGraphics/QRNGCamera.h"
#include "tests/platform/QRNGraphics/qrng_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using QRNGMath::Vec;
using namespace qrng_test;

Vec P(const ON_3dPoint& p) { return {p.x, p.y, p.z}; }
Vec V(const ON_3dVector& v) { return {v.x, v.y, v.z}; }

// Distance of a point from the line through the ray's two points.
double DistanceToLine(const ON_3dRay& ray, const Vec& point) {
  const Vec a = P(ray.m_P);
  // m_V holds a second point and not a direction, so the start point is subtracted first.
  const Vec d = QRNGMath::Normalize(QRNGMath::Subtract(V(ray.m_V), a));
  const Vec w = QRNGMath::Subtract(point, a);
  // As d has length 1, the length of the cross product is the distance: w = (3, 4, 0) against the
  // x axis gives 4.
  return QRNGMath::Length(QRNGMath::Cross(w, d));
}

// The view is applied first, then the projection.
Vec Ndc(const QRNGCamera& camera, const Vec& world) {
  return QRNGMath::TransformPoint(QRNGMath::Multiply(camera.ProjectionMatrix(), camera.View()),
                                  world);
}

struct View {
  int projection;
  Vec angles;
  Vec pan;
  double zoom;
};

// Each projection appears once without pan and once turned, panned and zoomed, so a result that
// holds only for a centred view does not pass.
const View kViews[] = {
    {QRNG_PROJECTION_PERSPECTIVE, {0, 0, 0}, {0, 0, 0}, 86},
    {QRNG_PROJECTION_PERSPECTIVE, {30, 0, 45}, {2, 0, -3}, 150},
    {QRNG_PROJECTION_ORTHOGRAPHIC, {90, 0, 0}, {0, 0, 0}, 100},
    {QRNG_PROJECTION_ORTHOGRAPHIC, {-20, 10, 200}, {-4, 1, 5}, 40},
};

QRNGCamera MakeCamera(const View& view) {
  QRNGCamera camera;
  // Not square, so swapped width and height would show.
  camera.SetViewport(300, 200);
  camera.SetEye({0, -400, 0});
  camera.SetProjection(view.projection);
  camera.Reset(view.angles, view.zoom);
  camera.AddPanFactors(view.pan);
  return camera;
}

TEST(QRNGCamera, RayUnderAPixelPassesThroughWhatThePixelShows) {
  const Vec points[] = {{0, 0, 0}, {50, -20, 30}, {-70, 60, 5}, {10, 75, 140}};
  for (const View& view : kViews) {
    const QRNGCamera camera = MakeCamera(view);
    for (const Vec& point : points) {
      const Vec ndc = Ndc(camera, point);
      // Maps -1 to 1 onto 0 to the viewport size: x 0 becomes pixel 150 of 300. y is not flipped,
      // so SelectionRay counts it from the bottom.
      const ON_3dRay ray =
          camera.SelectionRay((ndc.x + 1) / 2 * camera.Width(), (ndc.y + 1) / 2 * camera.Height());
      EXPECT_LT(DistanceToLine(ray, point), 1e-6) << view.projection << " " << view.angles.z;
      // m_P lies on the near plane, m_V is the point on the far plane.
      EXPECT_NEAR(Ndc(camera, P(ray.m_P)).z, -1.0, 1e-6);
      EXPECT_NEAR(Ndc(camera, V(ray.m_V)).z, 1.0, 1e-6);
    }
  }
}

TEST(QRNGCamera, OrthographicRaysAreParallelAndPerspectiveRaysMeetAtTheEye) {
  for (const View& view : kViews) {
    const QRNGCamera camera = MakeCamera(view);
    const ON_3dRay first = camera.SelectionRay(10, 190);
    const Vec firstDirection = QRNGMath::Normalize(QRNGMath::Subtract(V(first.m_V), P(first.m_P)));
    for (auto [x, y] : {std::pair{150.0, 100.0}, {299.0, 0.0}, {37.5, 12.0}}) {
      const ON_3dRay ray = camera.SelectionRay(x, y);
      const Vec direction = QRNGMath::Normalize(QRNGMath::Subtract(V(ray.m_V), P(ray.m_P)));
      // For two unit vectors this is the sine of the angle between them, 0 when the rays are
      // parallel.
      const double turn = QRNGMath::Length(QRNGMath::Cross(direction, firstDirection));
      if (view.projection == QRNG_PROJECTION_ORTHOGRAPHIC) {
        EXPECT_LT(turn, 1e-9);
      } else {
        EXPECT_GT(turn, 1e-3);
        // The eye, in scene coordinates, is where the view puts the eye-space origin.
        const Vec eye = QRNGMath::TransformPoint(QRNGMath::Inverse(camera.View()), {0, 0, 0});
        EXPECT_LT(DistanceToLine(ray, eye), 1e-6);
      }
    }
  }
}

// Nothing is panned, so the origin must stay under the centre pixel however the view is turned.
TEST_F(ManagerTest, CentreRayPassesThroughTheCameraCentre) {
  for (int projection : {QRNG_PROJECTION_PERSPECTIVE, QRNG_PROJECTION_ORTHOGRAPHIC}) {
    ASSERT_EQ(graphics.SetGraphicsViewProjection(projection), 0);
    for (const Vec& angles : {Vec{0, 0, 0}, Vec{30, 0, 45}, Vec{90, 0, 0}}) {
      graphics.SetRotatePlatformAngle(angles.x, angles.y, angles.z);
      EXPECT_LT(DistanceToLine(graphics.GetSelectionRay(150, 150), {0, 0, 0}), 1e-6);
    }
  }
  EXPECT_NE(graphics.SetGraphicsViewProjection(3), 0);
}

TEST(QRNGCamera, FramingFitsTheBoxInsideTheFillShare) {
  const ON_BoundingBox box = Box(-30, -10, 0, 50, 25, 40);
  for (const View& view : kViews) {
    QRNGCamera camera = MakeCamera(view);
    camera.Frame(box, 0.9);
    double largest = 0;
    // The corners are enough, since a box in front of the eye projects to its extremes there. The
    // largest coordinate on either axis is compared, so the tighter axis fills the share and the
    // other may fill less.
    for (const Vec& corner : QRNGMath::Corners(box)) {
      const Vec ndc = Ndc(camera, corner);
      largest = std::max({largest, std::fabs(ndc.x), std::fabs(ndc.y)});
    }
    EXPECT_NEAR(largest, 0.9, 0.02) << view.projection << " " << view.angles.z;
  }
}

TEST(QRNGCamera, BaseFramingPutsTheLowestPointOnTheBottomEdge) {
  const ON_BoundingBox box = Box(-20, -20, 0, 20, 20, 60);
  for (const View& view : kViews) {
    QRNGCamera camera = MakeCamera(view);
    const double fill = camera.FrameOnBase(box, 0.9);
    // Base framing switches to orthographic even when the view began in perspective.
    EXPECT_EQ(camera.Projection(), QRNG_PROJECTION_ORTHOGRAPHIC);
    // Both start outside -1 to 1, so the first corner in view replaces them.
    double low = 2, high = -2;
    for (const Vec& corner : QRNGMath::Corners(box)) {
      const Vec ndc = Ndc(camera, corner);
      low = std::min(low, ndc.y);
      high = std::max(high, ndc.y);
    }
    EXPECT_NEAR(low, -1.0, 1e-9);
    // The viewport is 2 units high here, so low -1 and high 0.8 would mean a fill of 1.8 / 2 =
    // 0.9.
    EXPECT_NEAR((high - low) / 2, fill, 1e-9);
    EXPECT_GT(fill, 0.0);
    EXPECT_LE(fill, 1.0);
  }
  QRNGCamera camera = MakeCamera(kViews[0]);
  // An empty box gives nothing to frame: the fill is 0 and the zoom keeps its value.
  EXPECT_EQ(camera.FrameOnBase(QRNGMath::EmptyBox(), 0.9), 0.0);
  EXPECT_EQ(camera.ZoomPercentage(), kViews[0].zoom);
}

TEST(QRNGCamera, ZoomAtAnAnchorKeepsThePointUnderIt) {
  for (const View& view : kViews) {
    QRNGCamera camera = MakeCamera(view);
    const ON_3dRay before = camera.SelectionRay(40, 160);
    // The point of the ray at the centre plane depth stays under the anchor.
    const Vec focus = QRNGMath::TransformPoint(
        QRNGMath::Inverse(QRNGMath::Multiply(camera.ProjectionMatrix(), camera.View())),
        {2.0 * 40 / 300 - 1, 2.0 * 160 / 200 - 1, Ndc(camera, {0, 0, 0}).z});
    // The anchor lies at about (-0.733, 0.6) in the -1 to 1 range. If focus were not on the ray
    // before the zoom, finding it there afterwards would prove nothing.
    ASSERT_LT(DistanceToLine(before, focus), 1e-6);
    // The anchor has to be in place before the zoom changes, as it names the pixel that is to hold
    // still.
    camera.SetAnchor(40, 160);
    camera.SetZoomPercentage(view.zoom * 2.5);
    EXPECT_LT(DistanceToLine(camera.SelectionRay(40, 160), focus), 1e-6);
  }
}

TEST_F(ManagerTest, ZoomStaysInTheCallersRangeAndResetsToTheControllersValue) {
  EXPECT_DOUBLE_EQ(graphics.GetZoomPercentage(), 86.0);
  graphics.SetZoomPercentage(1e9);
  // Too large a value is limited and not refused.
  EXPECT_DOUBLE_EQ(graphics.GetZoomPercentage(), 5000.0);
  // NaN compares false with both limits, so it needs its own refusal.
  EXPECT_NE(graphics.SetZoomPercentage(std::nan("")), 0);
  graphics.SetRotatePlatformAngle(10, 20, 30);
  graphics.ZoomIn();
  // The reset has to undo both the zoom, far from 86 by now, and the three angles.
  EXPECT_EQ(graphics.GraphicsReset(), 0);
  EXPECT_DOUBLE_EQ(graphics.GetZoomPercentage(), 86.0);
  EXPECT_EQ(graphics.GetXRotateAngle() + graphics.GetYRotateAngle() + graphics.GetZRotateAngle(),
            0.0);
}

}  // namespace
