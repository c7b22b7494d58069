/*
 * Builds and combines the 4x4 transforms and axis-aligned boxes used for viewing. Matrices act on
 * column vectors, so a product applies its right factor first, and the builders start from a
 * default Mat, the identity, and fill in just the cells that differ. NormalMatrix rests on
 * Inverse, and LookAt on the vector helpers. The box functions share one rule: a box whose minimum
 * exceeds its maximum on some axis is empty, and Union and Shifted test for that before computing.
 * Nothing here keeps state between calls.
 */
#include "platform/QRNGraphics/QRNGMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace QRNGMath {

Mat Identity() { return Mat{}; }

// Multiply(view, model) moves a point by model first and then by view; swapping the arguments
// changes the result.
Mat Multiply(const Mat& a, const Mat& b) {
  Mat r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a(i, k) * b(k, j);
      r(i, j) = s;
    }
  }
  return r;
}

Mat Inverse(const Mat& m) {
  // Gauss-Jordan elimination with partial pivoting on [m | I].
  double a[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m(i, j);
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    // The largest remaining entry of the column becomes the pivot, which avoids dividing by zero
    // or a tiny number when a better row exists.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    if (std::fabs(a[pivot][c]) < 1e-300) return Identity();
    if (pivot != c) {
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[c][j]);
    }
    // d, like f below, is a copy because the loop overwrites the very cell it comes from.
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Mat r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r(i, j) = a[i][j + 4];
  }
  return r;
}

Mat Translation(const Vec& v) {
  Mat r;
  r(0, 3) = v.x;
  r(1, 3) = v.y;
  r(2, 3) = v.z;
  return r;
}

Mat Scaling(const Vec& v) {
  Mat r;
  r(0, 0) = v.x;
  r(1, 1) = v.y;
  r(2, 2) = v.z;
  return r;
}

Mat Rotation(int axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  Mat r;
  // The two coordinates that turn, in right-handed order.
  int p = 1, q = 2;
  // For Z, p = 0 and q = 1, so 90 degrees puts 1 at r(1, 0) and turns (1, 0, 0) into (0, 1, 0). Y
  // takes its pair as 2, 0 to keep the same turning sense. An unknown axis gives the identity.
  if (axis == QRNG_AXIS_Y) {
    p = 2;
    q = 0;
  } else if (axis == QRNG_AXIS_Z) {
    p = 0;
    q = 1;
  } else if (axis != QRNG_AXIS_X) {
    return r;
  }
  r(p, p) = c;
  r(p, q) = -s;
  r(q, p) = s;
  r(q, q) = c;
  return r;
}

Mat LookAt(const Vec& eye, const Vec& centre, const Vec& up) {
  const Vec f = Normalize(Subtract(centre, eye));
  // Looking straight down with Z up, f = (0, 0, -1) and this product vanishes; the Y fallback then
  // gives s = (1, 0, 0) and u = (0, 1, 0).
  Vec s = Cross(f, up);
  if (Length(s) < 1e-12) s = Cross(f, Vec{0, 1, 0});  // up along the line of sight
  s = Normalize(s);
  const Vec u = Cross(s, f);
  Mat r;
  r(0, 0) = s.x;
  r(0, 1) = s.y;
  r(0, 2) = s.z;
  r(1, 0) = u.x;
  r(1, 1) = u.y;
  r(1, 2) = u.z;
  r(2, 0) = -f.x;
  r(2, 1) = -f.y;
  r(2, 2) = -f.z;
  // Brings the eye to the origin after the turn; with -f in the third row the view looks along
  // negative Z.
  r(0, 3) = -Dot(s, eye);
  r(1, 3) = -Dot(u, eye);
  r(2, 3) = Dot(f, eye);
  return r;
}

Mat Perspective(double fovyDegrees, double aspect, double nearPlane, double farPlane) {
  // Dividing by 360 gives half the angle in radians: 90 degrees leads to tan(45 degrees) = 1 and f
  // = 1.
  const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
  Mat r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With near 1 and far 3 these two cells are -2 and -3: z = -1 ends at depth -1, and z = -3 at 3
  // / 3 = 1.
  r(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r(2, 3) = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
  // w becomes -z, so the default 1 at (3, 3) has to be cleared.
  r(3, 2) = -1.0;
  r(3, 3) = 0.0;
  return r;
}

Mat Orthographic(double left, double right, double bottom, double top, double nearPlane,
                 double farPlane) {
  Mat r;
  // Maps each range to -1..1: for left 0 and right 10 the scale is 0.2 and the offset -1. The two
  // bounds of a pair must differ.
  r(0, 0) = 2.0 / (right - left);
  r(1, 1) = 2.0 / (top - bottom);
  r(2, 2) = -2.0 / (farPlane - nearPlane);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Vec TransformPoint(const Mat& m, const Vec& p) {
  const double x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
  const double y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
  const double z = m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3);
  const double w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
  // With w = 0 there is no finite point to divide into, so the undivided coordinates come back.
  if (w == 0.0 || w == 1.0) return {x, y, z};
  return {x / w, y / w, z / w};
}

std::array<float, 9> NormalMatrix(const Mat& modelView) {
  Mat upper = modelView;
  upper(0, 3) = upper(1, 3) = upper(2, 3) = 0.0;
  upper(3, 0) = upper(3, 1) = upper(3, 2) = 0.0;
  upper(3, 3) = 1.0;
  const Mat inv = Inverse(upper);
  std::array<float, 9> r{};
  // Column-major 3x3 of the transpose of the inverse.
  for (int col = 0; col < 3; ++col) {
    // inv(col, row) is the transposed entry. A scale of 2 on X leaves 0.5 here, so transformed
    // normals need not have unit length.
    for (int row = 0; row < 3; ++row) r[col * 3 + row] = static_cast<float>(inv(col, row));
  }
  return r;
}

std::array<float, 16> ToFloats(const Mat& m) {
  std::array<float, 16> r{};
  for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(m.m[i]);
  return r;
}

ON_Xform ToXform(const Mat& m) {
  ON_Xform x;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) x.m_xform[i][j] = m(i, j);
  }
  return x;
}

Mat FromXform(const ON_Xform& x) {
  Mat m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m(i, j) = x.m_xform[i][j];
  }
  return m;
}

Vec Add(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Subtract(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Scale(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Normalize(const Vec& a) {
  const double l = Length(a);
  // A zero vector comes back unchanged instead of as NaN.
  return l > 0 ? Scale(a, 1.0 / l) : a;
}

ON_BoundingBox EmptyBox() {
  ON_BoundingBox b;
  // Inverted on X alone, which is enough for IsValidBox to reject it, so Union returns the other
  // box untouched.
  b.m_min = ON_3dPoint(1, 0, 0);
  b.m_max = ON_3dPoint(-1, 0, 0);
  return b;
}

bool IsValidBox(const ON_BoundingBox& box) {
  // Equality counts as valid, so a flat box or a single point passes; a NaN coordinate fails.
  return box.m_min.x <= box.m_max.x && box.m_min.y <= box.m_max.y && box.m_min.z <= box.m_max.z;
}

ON_BoundingBox Union(const ON_BoundingBox& a, const ON_BoundingBox& b) {
  if (!IsValidBox(a)) return b;
  if (!IsValidBox(b)) return a;
  ON_BoundingBox r;
  r.m_min = ON_3dPoint(std::min(a.m_min.x, b.m_min.x), std::min(a.m_min.y, b.m_min.y),
                       std::min(a.m_min.z, b.m_min.z));
  r.m_max = ON_3dPoint(std::max(a.m_max.x, b.m_max.x), std::max(a.m_max.y, b.m_max.y),
                       std::max(a.m_max.z, b.m_max.z));
  return r;
}

ON_BoundingBox Shifted(const ON_BoundingBox& box, const Vec& offset) {
  if (!IsValidBox(box)) return box;
  ON_BoundingBox r;
  r.m_min = ON_3dPoint(box.m_min.x + offset.x, box.m_min.y + offset.y, box.m_min.z + offset.z);
  r.m_max = ON_3dPoint(box.m_max.x + offset.x, box.m_max.y + offset.y, box.m_max.z + offset.z);
  return r;
}

std::array<Vec, 8> Corners(const ON_BoundingBox& box) {
  std::array<Vec, 8> c;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the maximum on X, Y and Z: corner 5 is (max, min, max).
    c[i] = {(i & 1) ? box.m_max.x : box.m_min.x, (i & 2) ? box.m_max.y : box.m_min.y,
            (i & 4) ? box.m_max.z : box.m_min.z};
  }
  return c;
}

Vec Centre(const ON_BoundingBox& box) {
  return {(box.m_min.x + box.m_max.x) / 2, (box.m_min.y + box.m_max.y) / 2,
          (box.m_min.z + box.m_max.z) / 2};
}

// Makes no validity test: EmptyBox gives -2 on X, so use IsValidBox first where the box may be
// empty.
Vec Extents(const ON_BoundingBox& box) {
  return {box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y, box.m_max.z - box.m_min.z};
}

}  // namespace QRNGMath
