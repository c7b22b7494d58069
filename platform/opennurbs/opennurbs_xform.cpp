/*
 * Builds, combines, inverts and applies 4x4 transformations. The translation, scale and rotation
 * factories start from the identity and fill in the entries they need; rotation is then moved to
 * its center through the matrix product. Since matrices act on column vectors, the right-hand
 * factor of a product applies first. Points take the translation column and the divide by the
 * fourth row, while vectors take neither. Inversion works on copies and writes back only on
 * success.
 */
#include "platform/opennurbs/opennurbs_xform.h"

#include <cmath>
#include <cstring>
#include <utility>

const ON_Xform ON_Xform::IdentityTransformation{1.0};
// The constructor leaves 1 in the last corner, which has to be cleared for a matrix of nothing but
// zeros.
const ON_Xform ON_Xform::ZeroTransformation = [] {
  ON_Xform zero(0.0);
  zero.m_xform[3][3] = 0;
  return zero;
}();

ON_Xform::ON_Xform() : ON_Xform(1.0) {}

ON_Xform::ON_Xform(double d) {
  std::memset(m_xform, 0, sizeof m_xform);
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
  m_xform[3][3] = 1.0;
}

ON_Xform::ON_Xform(const double m[4][4]) { std::memcpy(m_xform, m, sizeof m_xform); }

ON_Xform ON_Xform::TranslationTransformation(const ON_3dVector& d) {
  return TranslationTransformation(d.x, d.y, d.z);
}

ON_Xform ON_Xform::TranslationTransformation(double dx, double dy, double dz) {
  ON_Xform x;
  x.m_xform[0][3] = dx;
  x.m_xform[1][3] = dy;
  x.m_xform[2][3] = dz;
  return x;
}

ON_Xform ON_Xform::ScaleTransformation(const ON_3dPoint& c, double sx, double sy, double sz) {
  ON_Xform x;
  x.m_xform[0][0] = sx;
  x.m_xform[1][1] = sy;
  x.m_xform[2][2] = sz;
  // Keeps c in place: with c.x = 10 and sx = 2 the offset is -10, so 10 maps to 10 and 12 to 14.
  x.m_xform[0][3] = c.x - sx * c.x;
  x.m_xform[1][3] = c.y - sy * c.y;
  x.m_xform[2][3] = c.z - sz * c.z;
  return x;
}

ON_Xform ON_Xform::RotationTransformation(double angle, const ON_3dVector& axis,
                                          const ON_3dPoint& c) {
  ON_3dVector u = axis;
  // A zero or non-finite axis gives no direction to turn about; the result is then the identity.
  if (!u.Unitize()) return ON_Xform();
  const double s = std::sin(angle), k = std::cos(angle), t = 1 - k;
  ON_Xform r;
  // Axis-angle (Rodrigues) form. A quarter turn about z has s = 1 and k = 0, so [0][1] = -1 and
  // [1][0] = 1: the x axis turns onto the y axis.
  r.m_xform[0][0] = t * u.x * u.x + k;
  r.m_xform[0][1] = t * u.x * u.y - s * u.z;
  r.m_xform[0][2] = t * u.x * u.z + s * u.y;
  r.m_xform[1][0] = t * u.x * u.y + s * u.z;
  r.m_xform[1][1] = t * u.y * u.y + k;
  r.m_xform[1][2] = t * u.y * u.z - s * u.x;
  r.m_xform[2][0] = t * u.x * u.z - s * u.y;
  r.m_xform[2][1] = t * u.y * u.z + s * u.x;
  r.m_xform[2][2] = t * u.z * u.z + k;
  // Rotate about c: T(c) * R * T(-c).
  return TranslationTransformation(c.x, c.y, c.z) * r * TranslationTransformation(-c.x, -c.y, -c.z);
}

bool ON_Xform::IsIdentity(double tolerance) const {
  // The negated <= makes a NaN entry count as not the identity.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) <= tolerance)) return false;
  return true;
}

bool ON_Xform::IsValid() const {
  for (const auto& row : m_xform)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

double ON_Xform::Determinant() const {
  // Laplace expansion over 2x2 minors of the first two and last two rows.
  const auto& m = m_xform;
  // s0 to s5 are minors of the top two rows, c0 to c5 of the bottom two. Each s is multiplied by
  // the c of the other two columns: s0 uses columns 0 and 1, c5 columns 2 and 3.
  const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

bool ON_Xform::Invert() {
  // Gauss-Jordan elimination with partial pivoting on [A | I].
  double a[4][4], inv[4][4];
  std::memcpy(a, m_xform, sizeof a);
  std::memcpy(inv, IdentityTransformation.m_xform, sizeof inv);
  // The largest entry sets the pivot threshold; a matrix of zeros or with an infinite entry is
  // refused before any elimination.
  double scale = 0;
  for (const auto& row : a)
    for (double v : row) scale = std::fmax(scale, std::fabs(v));
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // Relative to the matrix's size, so a scaled-down transform still inverts.
    if (std::fabs(a[pivot][col]) <= 1e-14 * scale) return false;
    if (pivot != col) {
      // Both halves swap together, so each row of inv keeps recording the steps applied to the
      // same row of a.
      std::swap(a[pivot], a[col]);
      std::swap(inv[pivot], inv[col]);
    }
    // Copied first, because the loop overwrites a[col][col] when j reaches col.
    const double p = a[col][col];
    for (int j = 0; j < 4; ++j) {
      a[col][j] /= p;
      inv[col][j] /= p;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0) continue;
      const double f = a[r][col];
      for (int j = 0; j < 4; ++j) {
        a[r][j] -= f * a[col][j];
        inv[r][j] -= f * inv[col][j];
      }
    }
  }
  std::memcpy(m_xform, inv, sizeof inv);
  return true;
}

ON_Xform ON_Xform::Inverse() const {
  ON_Xform x(*this);
  return x.Invert() ? x : ZeroTransformation;
}

ON_Xform ON_Xform::operator*(const ON_Xform& rhs) const {
  ON_Xform p(0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m_xform[i][k] * rhs.m_xform[k][j];
      p.m_xform[i][j] = s;
    }
  return p;
}

ON_3dPoint ON_Xform::operator*(const ON_3dPoint& p) const {
  const auto& m = m_xform;
  const double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const double z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // Affine matrices give a w of exactly 1 for finite coordinates and skip the divisions.
  if (w == 1.0) return {x, y, z};
  return {x / w, y / w, z / w};
}

ON_3dVector ON_Xform::operator*(const ON_3dVector& v) const {
  const auto& m = m_xform;
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
          m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Exact comparison: a NaN entry makes a matrix unequal even to itself.
bool operator==(const ON_Xform& a, const ON_Xform& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m_xform[i][j] != b.m_xform[i][j]) return false;
  return true;
}
