// The placement of a part: one 4 x 4 matrix that the rotation, scale and
// translation options build up one change at a time, and that every input
// triangle passes through before it is sliced.
#pragma once

class TRANSFORMATION {
 public:
  double m[4][4];  // row by row; a point p maps to rows 0..2 applied to (p, 1)
  int unit;        // 1 while the matrix is exactly the identity

  // The identity.
  TRANSFORMATION();
  TRANSFORMATION(const TRANSFORMATION& other) = default;
  TRANSFORMATION& operator=(const TRANSFORMATION& other) = default;

  // Composes one change onto the matrix, after the ones already in it:
  // rotations rx, ry, rz in degrees, scales sx, sy, sz (1 = none) and the
  // translation tx, ty, tz. Callers pass one kind of change per call.
  void update_transformation(double rx, double ry, double rz, double sx, double sy, double sz,
                             double tx, double ty, double tz);

  // Maps the point p (x, y, z) in place.
  void transform_point(double p[3]) const;

  // The height part of the map, for inputs that are already layers:
  // z * m[2][2] + m[2][3].
  double transform_z(double z) const;

  // Debug text through dump().
  void dump_transformation() const;
};
