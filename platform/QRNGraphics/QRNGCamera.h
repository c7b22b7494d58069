// The camera of one view: eye, centre and up, a perspective or orthographic
// projection, view angles that turn the scene about the centre, a pan in
// scene units and a zoom percentage that scales the scene about the centre.
// Plain arithmetic, no OpenGL: the renderer takes its matrices from here and
// picking takes its rays from here.
#pragma once

#include "platform/QRNGraphics/QRNGMath.h"

#include <optional>

class QRNGCamera {
 public:
  using Vec = QRNGMath::Vec;
  using Mat = QRNGMath::Mat;

  void SetViewport(int width, int height);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetClipping(double nearPlane, double farPlane);

  void SetEye(const Vec& eye) { m_eye = eye; }
  void SetCentre(const Vec& centre) { m_centre = centre; }
  void SetUp(const Vec& up) { m_up = up; }
  const Vec& Eye() const { return m_eye; }
  const Vec& Centre() const { return m_centre; }

  // 1 perspective, 2 orthographic; false for any other value.
  bool SetProjection(int projection);
  int Projection() const { return m_projection; }

  void SetAngles(const Vec& degrees) { m_angles = degrees; }
  const Vec& Angles() const { return m_angles; }

  // Adds a pan step. A factor of 20 along x moves the scene by the view's
  // width, 20 along z by its height (y moves along the line of sight).
  void AddPanFactors(const Vec& factors);
  const Vec& Pan() const { return m_pan; }
  // Puts back a pan and zoom taken from another camera, without limits.
  void SetPanAndZoom(const Vec& pan, double zoomPercentage);

  double ZoomPercentage() const { return m_zoom; }
  // Sets the zoom, limited to the callers' range, keeping the anchor point
  // (when one is set) where it is on the screen.
  void SetZoomPercentage(double percentage);
  void SetAnchor(int x, int y) { m_anchor = Vec{double(x), double(y), 0}; }

  // Start angles and zoom, no pan, no anchor.
  void Reset(const Vec& angles, double zoomPercentage);

  Mat SceneRotation() const;
  // Turns, pans and zooms the scene about the centre.
  Mat SceneTransform() const;
  Mat View() const;
  Mat ProjectionMatrix() const;

  // The ray under a point in viewport pixels, origin at the bottom left: the
  // point on the near plane and the point on the far plane, in world units.
  ON_3dRay SelectionRay(double x, double y) const;

  // Pans and zooms so that the box fills the given share of the view.
  // Nothing changes for an empty box.
  void Frame(const ON_BoundingBox& box, double fill);
  // Switches to the orthographic projection and frames the box with its
  // lowest point on the bottom edge of the image; answers the share of the
  // image height the box fills (0 for an empty box, which changes nothing).
  double FrameOnBase(const ON_BoundingBox& box, double fill);

 private:
  double Distance() const;
  double HalfHeight() const;  // at the centre plane, zoom 100
  double Aspect() const;
  Mat EyeRotation() const;  // the rotation part of View's look-at
  void SetScale(double scale);
  void CentreOn(const std::array<Vec, 8>& turned, bool onBase, double scale);

  int m_width = 1;
  int m_height = 1;
  double m_near = 0.1;
  double m_far = 4000.0;
  Vec m_eye{0, -400, 0};
  Vec m_centre{0, 0, 0};
  Vec m_up{0, 0, 1};
  int m_projection = 1;
  Vec m_angles;
  Vec m_pan;
  double m_zoom = 100.0;
  std::optional<Vec> m_anchor;
};
