// The print tab's 3D view's camera: zoom, the fixed view directions, the
// plate's turn under a right-button drag and the pan under a middle-button
// drag, over the viewer's camera role only. Each call asks for the next
// frame once the camera has moved. GUI thread only.
#pragma once

#include "app/core/print/ViewerCalls.h"
#include "app/ports/ViewerCamera.h"

// A pointer position in view points, origin bottom left.
struct ViewPoint {
  double x = 0.0;
  double y = 0.0;
};

class OpenGLViewCamera {
 public:
  // Plate rotation: a drag over the view's whole height or width turns
  // 180 degrees; the tilt stops at a side view either way.
  static constexpr double kHalfTurn = 180.0;
  static constexpr double kTiltLimit = 90.0;
  // A middle-button drag over the view's width or height pans 20 units.
  static constexpr double kPanSpan = 20.0;
  static constexpr float kZoomPercentage = 80.0f;

  explicit OpenGLViewCamera(ViewerRole<ViewerCamera>& camera) : camera_(camera) {}

  // The view's size in points, which turns and pans are shares of.
  void setViewSize(double widthPoints, double heightPoints) {
    widthPoints_ = widthPoints;
    heightPoints_ = heightPoints;
  }

  void zoomIn();
  void zoomOut();
  void zoomToExtends();
  void zoomToPercentage();
  // A scroll step: away from the models for a positive delta, else closer.
  void scrollZoom(double deltaY);
  void centerObjects();
  void loadTopView();
  void loadSideView();
  void loadFrontView();
  void loadIsometricView();
  void changeProjection();

  // The plate's turn: from the pointer and plate angles at the press.
  void startTurn(ViewPoint at);
  void turn(ViewPoint at);
  void endTurn();

  void startPan();
  void pan(double deltaX, double deltaY);
  void endPan();

 private:
  ViewerRole<ViewerCamera>& camera_;
  double widthPoints_ = 0.0;
  double heightPoints_ = 0.0;
  ViewPoint turnStartPoint_;
  double turnStartAngleX_ = 0.0;
  double turnStartAngleY_ = 0.0;
  double turnStartAngleZ_ = 0.0;
  bool panning_ = false;
};
