/*
 * Computes the matrices, picking rays and framing of one view from shared state: eye, centre, up,
 * angles, pan and zoom. The scene is turned about the centre, panned, then scaled, so distances on
 * the screen are divided by the scale to become a pan. Drags, anchored zooming and framing work in
 * eye axes and are carried back through the inverse of EyeRotation. Field of view and zoom limits
 * are read from QRNGraphicsUtilities at each use, not kept here.
 */
#include "platform/QRNGraphics/QRNGCamera.h"

#include "platform/QRNGraphics/QRNGraphicsUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
// Pan factors per view width or height: the application scales a pointer
// drag across the whole view to 20.
constexpr double kPanFactorsPerView = 20.0;
}  // namespace

void QRNGCamera::SetViewport(int width, int height) {
  // At least one pixel each way, because Aspect and the pixel conversions divide by these.
  m_width = std::max(1, width);
  m_height = std::max(1, height);
}

void QRNGCamera::SetClipping(double nearPlane, double farPlane) {
  m_near = nearPlane;
  m_far = farPlane;
}

bool QRNGCamera::SetProjection(int projection) {
  if (projection != QRNG_PROJECTION_PERSPECTIVE && projection != QRNG_PROJECTION_ORTHOGRAPHIC)
    return false;
  m_projection = projection;
  return true;
}

double QRNGCamera::Distance() const {
  // The floor keeps the distance usable as a divisor in Frame when eye and centre coincide.
  return std::max(QRNGMath::Length(QRNGMath::Subtract(m_centre, m_eye)), 1e-9);
}

double QRNGCamera::HalfHeight() const {
  const double fovy = QRNGraphicsUtilities::GetInstance()->m_fieldOfViewDegrees;
  // Dividing by 360 instead of 180 halves the angle while turning degrees into radians: 90 degrees
  // gives tan 45 = 1, so the half height equals the distance.
  return Distance() * std::tan(fovy * std::numbers::pi / 360.0);
}

double QRNGCamera::Aspect() const { return double(m_width) / double(m_height); }

QRNGMath::Mat QRNGCamera::EyeRotation() const {
  QRNGMath::Mat r = QRNGMath::LookAt(m_eye, m_centre, m_up);
  // Without the translation, the matrix and its inverse turn offsets between world and eye axes
  // wherever the eye stands.
  r(0, 3) = r(1, 3) = r(2, 3) = 0.0;
  return r;
}

void QRNGCamera::AddPanFactors(const QRNGMath::Vec& factors) {
  const double s = m_zoom / 100.0;
  const double halfH = HalfHeight();
  const double halfW = halfH * Aspect();
  // Screen right, up and depth in world axes, so that a drag follows the pointer.
  const QRNGMath::Mat eyeToWorld = QRNGMath::Inverse(EyeRotation());
  // Eye z points at the viewer, so a positive y factor moves the scene away. At 20 along x the
  // step is 2 * halfW, the whole view width at the centre plane.
  const QRNGMath::Vec screen{factors.x * 2.0 * halfW / kPanFactorsPerView,
                             factors.z * 2.0 * halfH / kPanFactorsPerView,
                             -factors.y * 2.0 * halfH / kPanFactorsPerView};
  // SceneTransform scales the pan, so dividing by s keeps the step on the screen the same at any
  // zoom.
  m_pan =
      QRNGMath::Add(m_pan, QRNGMath::Scale(QRNGMath::TransformPoint(eyeToWorld, screen), 1.0 / s));
}

void QRNGCamera::SetPanAndZoom(const QRNGMath::Vec& pan, double zoomPercentage) {
  m_pan = pan;
  if (zoomPercentage > 0 && std::isfinite(zoomPercentage)) m_zoom = zoomPercentage;
}

void QRNGCamera::SetScale(double scale) {
  // The negated test also turns away NaN. Unlike SetZoomPercentage this applies no limits, so a
  // fit may leave the callers' range.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  m_zoom = scale * 100.0;
}

void QRNGCamera::SetZoomPercentage(double percentage) {
  const auto* settings = QRNGraphicsUtilities::GetInstance();
  if (!std::isfinite(percentage)) return;
  const double next =
      std::clamp(percentage, settings->m_minimumZoomPercentage, settings->m_maximumZoomPercentage);
  if (m_anchor) {
    // Keep the scene point under the anchor in place: it sits at offset a
    // (eye units at the centre plane) and moves with the scale.
    const double halfH = HalfHeight();
    const double nx = 2.0 * m_anchor->x / m_width - 1.0;
    const double ny = 2.0 * m_anchor->y / m_height - 1.0;
    const QRNGMath::Vec a{nx * halfH * Aspect(), ny * halfH, 0};
    const double before = m_zoom / 100.0;
    const double after = next / 100.0;
    const QRNGMath::Vec shift = QRNGMath::TransformPoint(QRNGMath::Inverse(EyeRotation()), a);
    // A turned point p shows at s * (p + pan), so holding it at a needs the pan to change by a /
    // after - a / before. From zoom 100 to 200 that is -0.5 a.
    m_pan = QRNGMath::Add(m_pan, QRNGMath::Scale(shift, 1.0 / after - 1.0 / before));
  }
  m_zoom = next;
}

void QRNGCamera::Reset(const QRNGMath::Vec& angles, double zoomPercentage) {
  m_angles = angles;
  m_pan = QRNGMath::Vec{};
  m_anchor.reset();
  m_zoom = zoomPercentage > 0 ? zoomPercentage : 100.0;
}

QRNGMath::Mat QRNGCamera::SceneRotation() const {
  return QRNGMath::Multiply(QRNGMath::Rotation(QRNG_AXIS_X, m_angles.x),
                            QRNGMath::Multiply(QRNGMath::Rotation(QRNG_AXIS_Y, m_angles.y),
                                               QRNGMath::Rotation(QRNG_AXIS_Z, m_angles.z)));
}

QRNGMath::Mat QRNGCamera::SceneTransform() const {
  const double s = m_zoom / 100.0;
  // The factors act from the last to the first: move the centre to the origin, turn, pan, scale,
  // move back. AddPanFactors and CentreOn count on the pan being scaled but not turned.
  QRNGMath::Mat m = QRNGMath::Translation(m_centre);
  m = QRNGMath::Multiply(m, QRNGMath::Scaling({s, s, s}));
  m = QRNGMath::Multiply(m, QRNGMath::Translation(m_pan));
  m = QRNGMath::Multiply(m, SceneRotation());
  return QRNGMath::Multiply(m, QRNGMath::Translation(QRNGMath::Scale(m_centre, -1.0)));
}

QRNGMath::Mat QRNGCamera::View() const {
  return QRNGMath::Multiply(QRNGMath::LookAt(m_eye, m_centre, m_up), SceneTransform());
}

QRNGMath::Mat QRNGCamera::ProjectionMatrix() const {
  const double fovy = QRNGraphicsUtilities::GetInstance()->m_fieldOfViewDegrees;
  if (m_projection == QRNG_PROJECTION_ORTHOGRAPHIC) {
    const double halfH = HalfHeight();
    const double halfW = halfH * Aspect();
    return QRNGMath::Orthographic(-halfW, halfW, -halfH, halfH, m_near, m_far);
  }
  return QRNGMath::Perspective(fovy, Aspect(), m_near, m_far);
}

ON_3dRay QRNGCamera::SelectionRay(double x, double y) const {
  // View includes the scene transform, so the inverse leads back to the coordinates of the
  // unturned, unscaled scene.
  const QRNGMath::Mat inverse = QRNGMath::Inverse(QRNGMath::Multiply(ProjectionMatrix(), View()));
  const double nx = 2.0 * x / m_width - 1.0;
  const double ny = 2.0 * y / m_height - 1.0;
  const QRNGMath::Vec nearPoint = QRNGMath::TransformPoint(inverse, {nx, ny, -1.0});
  const QRNGMath::Vec farPoint = QRNGMath::TransformPoint(inverse, {nx, ny, 1.0});
  ON_3dRay ray;
  ray.m_P = ON_3dPoint(nearPoint.x, nearPoint.y, nearPoint.z);
  ray.m_V = ON_3dVector(farPoint.x, farPoint.y, farPoint.z);
  return ray;
}

// Centres the turned corners (scene offsets from the centre, world axes) on
// the screen, or puts their lowest point on the bottom edge.
void QRNGCamera::CentreOn(const std::array<QRNGMath::Vec, 8>& turned, bool onBase, double scale) {
  const QRNGMath::Mat toEye = EyeRotation();
  double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double hi[2] = {-lo[0], -lo[1]};
  for (const QRNGMath::Vec& q : turned) {
    const QRNGMath::Vec a = QRNGMath::TransformPoint(toEye, q);
    lo[0] = std::min(lo[0], a.x);
    hi[0] = std::max(hi[0], a.x);
    lo[1] = std::min(lo[1], a.y);
    hi[1] = std::max(hi[1], a.y);
  }
  QRNGMath::Vec eyePan{-(lo[0] + hi[0]) / 2.0, -(lo[1] + hi[1]) / 2.0, 0};
  // Once scaled, the lowest point must land at -HalfHeight. With half height 100, scale 2 and lo
  // -30 the pan is -50 + 30 = -20, and 2 * (-30 - 20) = -100.
  if (onBase) eyePan.y = -HalfHeight() / scale - lo[1];
  m_pan = QRNGMath::TransformPoint(QRNGMath::Inverse(toEye), eyePan);
}

void QRNGCamera::Frame(const ON_BoundingBox& box, double fill) {
  if (!QRNGMath::IsValidBox(box)) return;
  const QRNGMath::Mat rotation = SceneRotation();
  std::array<QRNGMath::Vec, 8> turned;
  const auto corners = QRNGMath::Corners(box);
  for (int i = 0; i < 8; ++i)
    turned[i] = QRNGMath::TransformPoint(rotation, QRNGMath::Subtract(corners[i], m_centre));
  m_anchor.reset();
  // The pan does not depend on the scale except on the base: centre first,
  // then fit the centred corners.
  CentreOn(turned, false, 1.0);
  const QRNGMath::Mat toEye = EyeRotation();
  const double halfH = HalfHeight();
  const double kx = fill * halfH * Aspect();
  const double ky = fill * halfH;
  double scale = std::numeric_limits<double>::max();
  for (const QRNGMath::Vec& q : turned) {
    const QRNGMath::Vec a = QRNGMath::TransformPoint(toEye, QRNGMath::Add(q, m_pan));
    if (m_projection == QRNG_PROJECTION_ORTHOGRAPHIC) {
      if (std::fabs(a.x) > 0) scale = std::min(scale, kx / std::fabs(a.x));
      if (std::fabs(a.y) > 0) scale = std::min(scale, ky / std::fabs(a.y));
    } else {
      // Eye-space point (0, 0, -D) + s a must stay inside the frustum
      // narrowed by the fill share: |s a.x| <= tx (D - s a.z).
      const double d = Distance();
      const double tx = kx / d;
      const double ty = ky / d;
      // With d 400, tx 0.5, a.x 50 and a.z 100, denX is 100 and the scale 2: x becomes 100 at
      // depth 200, exactly the limit. A denominator of zero or less sets no limit.
      const double denX = std::fabs(a.x) + tx * a.z;
      const double denY = std::fabs(a.y) + ty * a.z;
      if (denX > 0) scale = std::min(scale, tx * d / denX);
      if (denY > 0) scale = std::min(scale, ty * d / denY);
    }
  }
  if (scale != std::numeric_limits<double>::max()) SetScale(scale);
}

double QRNGCamera::FrameOnBase(const ON_BoundingBox& box, double fill) {
  if (!QRNGMath::IsValidBox(box)) return 0.0;
  // The base view is a flat projection: heights on the image are true to scale.
  m_projection = QRNG_PROJECTION_ORTHOGRAPHIC;
  Frame(box, fill);
  const QRNGMath::Mat rotation = SceneRotation();
  std::array<QRNGMath::Vec, 8> turned;
  const auto corners = QRNGMath::Corners(box);
  for (int i = 0; i < 8; ++i)
    turned[i] = QRNGMath::TransformPoint(rotation, QRNGMath::Subtract(corners[i], m_centre));
  const double scale = m_zoom / 100.0;
  // Needs the scale Frame has just set, since the base pan depends on it, and replaces the pan
  // Frame chose.
  CentreOn(turned, true, scale);
  const QRNGMath::Mat toEye = EyeRotation();
  double lo = std::numeric_limits<double>::max();
  double hi = -lo;
  for (const QRNGMath::Vec& q : turned) {
    const double y = QRNGMath::TransformPoint(toEye, q).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  // Only the height difference counts, so the pan is left out. A height of 60 at scale 2 with half
  // height 100 fills 120 / 200 = 0.6.
  return std::clamp((hi - lo) * scale / (2.0 * HalfHeight()), 0.0, 1.0);
}
