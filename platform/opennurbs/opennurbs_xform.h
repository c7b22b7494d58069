// ON_Xform: a 4x4 transformation acting on column vectors, m_xform[row][col];
// points are (x, y, z, 1) and are divided by the fourth row's result.
#pragma once

#include "platform/opennurbs/opennurbs_point.h"

class ON_Xform {
 public:
  double m_xform[4][4];

  // The identity.
  ON_Xform();
  // Diagonal d, d, d, 1.
  explicit ON_Xform(double d);
  explicit ON_Xform(const double m[4][4]);

  static const ON_Xform IdentityTransformation;
  static const ON_Xform ZeroTransformation;
  static ON_Xform TranslationTransformation(const ON_3dVector& delta);
  static ON_Xform TranslationTransformation(double dx, double dy, double dz);
  // Scales by (sx, sy, sz) about the fixed point.
  static ON_Xform ScaleTransformation(const ON_3dPoint& fixed, double sx, double sy, double sz);
  // Rotates by angle (radians, right-handed) about the axis through center.
  static ON_Xform RotationTransformation(double angle, const ON_3dVector& axis,
                                         const ON_3dPoint& center);

  double* operator[](int row) { return m_xform[row]; }
  const double* operator[](int row) const { return m_xform[row]; }

  bool IsIdentity(double tolerance = 0.0) const;
  bool IsValid() const;  // every entry finite
  double Determinant() const;

  // The inverse; the zero transformation when this one is singular.
  ON_Xform Inverse() const;
  // Replaces this one with its inverse; false (and unchanged) when singular.
  bool Invert();

  ON_Xform operator*(const ON_Xform& rhs) const;
  ON_3dPoint operator*(const ON_3dPoint& p) const;
  // Applies the upper 3x3 part only (no translation).
  ON_3dVector operator*(const ON_3dVector& v) const;

  friend bool operator==(const ON_Xform& a, const ON_Xform& b);
};
