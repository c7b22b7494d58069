// The viewer's camera: zoom, pan, the plate's turn, the fixed view
// directions and the projection of one 3D view (ModelViewer). Calls need
// the view's OpenGL context current; GUI thread only.
#pragma once

class ViewerCamera {
 public:
  virtual ~ViewerCamera() = default;

  virtual void zoomIn() = 0;
  virtual void zoomOut() = 0;
  virtual void zoomToExtends() = 0;
  virtual float getZoomPercentage() = 0;
  virtual void setZoomPercentage(float percentage) = 0;
  virtual void resetCamera() = 0;
  virtual void startPan() = 0;
  virtual void endPan() = 0;
  virtual void panPlatform(float x, float y) = 0;
  virtual void startRotatePlatform() = 0;
  virtual void endRotatePlatform() = 0;
  virtual void setPlatformAngles(float x, float y, float z) = 0;
  // The plate angles in whole degrees, cut toward zero.
  virtual int getXRotatePlatformAngle() = 0;
  virtual int getYRotatePlatformAngle() = 0;
  virtual int getZRotatePlatformAngle() = 0;
  virtual void loadTopView() = 0;
  virtual void loadSideView() = 0;
  virtual void loadFrontView() = 0;
  virtual void loadIsometricView() = 0;
  virtual void changeProjectionToPerspective() = 0;
  virtual void changeProjectionToOrthographic() = 0;
  virtual void centerObjects() = 0;
};
