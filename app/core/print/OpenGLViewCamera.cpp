/*
 * Passes zooms, view directions, turns and pans on to the viewer's camera. The drags keep state
 * between calls: startTurn notes the pointer and the plate's angles, and turn works out the angles
 * from that start, while pan sends on the share of the delta it is given. Both turn and pan need
 * setViewSize first and do nothing while a side is zero.
 */
#include "app/core/print/OpenGLViewCamera.h"

void OpenGLViewCamera::zoomIn() {
  camera_(true, [](ViewerCamera& camera) { camera.zoomIn(); });
}

void OpenGLViewCamera::zoomOut() {
  camera_(true, [](ViewerCamera& camera) { camera.zoomOut(); });
}

void OpenGLViewCamera::zoomToExtends() {
  camera_(true, [](ViewerCamera& camera) { camera.zoomToExtends(); });
}

void OpenGLViewCamera::zoomToPercentage() {
  camera_(true, [](ViewerCamera& camera) { camera.setZoomPercentage(kZoomPercentage); });
}

void OpenGLViewCamera::scrollZoom(double deltaY) {
  camera_(true, [&](ViewerCamera& camera) {
    if (deltaY > 0) {
      camera.zoomOut();
    } else {
      camera.zoomIn();
    }
  });
}

void OpenGLViewCamera::centerObjects() {
  camera_(true, [](ViewerCamera& camera) { camera.centerObjects(); });
}

void OpenGLViewCamera::loadTopView() {
  camera_(true, [](ViewerCamera& camera) { camera.loadTopView(); });
}

void OpenGLViewCamera::loadSideView() {
  camera_(true, [](ViewerCamera& camera) { camera.loadSideView(); });
}

void OpenGLViewCamera::loadFrontView() {
  camera_(true, [](ViewerCamera& camera) { camera.loadFrontView(); });
}

void OpenGLViewCamera::loadIsometricView() {
  camera_(true, [](ViewerCamera& camera) { camera.loadIsometricView(); });
}

void OpenGLViewCamera::changeProjection() {
  camera_(true, [](ViewerCamera& camera) { camera.changeProjectionToPerspective(); });
}

void OpenGLViewCamera::startTurn(ViewPoint at) {
  camera_(false, [&](ViewerCamera& camera) {
    camera.startRotatePlatform();
    turnStartPoint_ = at;
    turnStartAngleX_ = camera.getXRotatePlatformAngle();
    turnStartAngleY_ = camera.getYRotatePlatformAngle();
    turnStartAngleZ_ = camera.getZRotatePlatformAngle();
  });
}

void OpenGLViewCamera::turn(ViewPoint at) {
  if (widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float dx = static_cast<float>(at.x - turnStartPoint_.x);
  const float dy = static_cast<float>(at.y - turnStartPoint_.y);
  // On a view 600 points high, dragging 100 points up takes 180 / 600 * 100 = 30 degrees off the
  // tilt.
  double x = turnStartAngleX_ - (kHalfTurn / heightPoints_) * dy;
  const double z = turnStartAngleZ_ + (kHalfTurn / widthPoints_) * dx;
  const double y = turnStartAngleY_;
  // A tilt going from -80 to -110 is held at -90, and the start angle and height are moved to
  // match. Dragging 10 points back on a view 600 high then gives -87; with the old start, the 20
  // degrees of overshoot would have to be undone first. The sideways start stays, so the Z turn is
  // not disturbed.
  if (x < -kTiltLimit || x > kTiltLimit) {
    // Held at the side view; dragging back moves away from it at once.
    x = x < -kTiltLimit ? -kTiltLimit : kTiltLimit;
    turnStartAngleX_ = x;
    turnStartPoint_.y = at.y;
  }
  camera_(true, [&](ViewerCamera& camera) {
    camera.setPlatformAngles(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  });
}

void OpenGLViewCamera::endTurn() {
  camera_(true, [](ViewerCamera& camera) { camera.endRotatePlatform(); });
}

void OpenGLViewCamera::startPan() {
  panning_ = true;
  camera_(false, [](ViewerCamera& camera) { camera.startPan(); });
}

void OpenGLViewCamera::pan(double deltaX, double deltaY) {
  // Deltas count only between startPan and endPan. On a view 800 points wide, 40 points give 20 /
  // 800 * 40 = 1 unit.
  if (!panning_ || widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float x = static_cast<float>((kPanSpan / widthPoints_) * deltaX);
  const float y = static_cast<float>(-(kPanSpan / heightPoints_) * deltaY);
  camera_(true, [&](ViewerCamera& camera) { camera.panPlatform(x, y); });
}

void OpenGLViewCamera::endPan() {
  panning_ = false;
  camera_(true, [](ViewerCamera& camera) { camera.endPan(); });
}
