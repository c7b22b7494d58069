/*
 * Builds and applies the 4 x 4 placement matrix of a part. Each update turns its arguments into an
 * elementary matrix e, multiplies that onto m from the left and then refreshes unit, so the flag
 * always follows the matrix. Points and layer heights are mapped through the accumulated m, which
 * makes the order of updates matter: scaling z by 2 and then moving it by 5 sends 3 to 11, the
 * reverse order sends it to 16.
 */
#include "korvoit/zsliceNT/transformation.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "korvoit/zsliceNT/errexit.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

void set_identity(double m[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  }
}

// The comparison is exact, without tolerance: a rotation by 360 degrees leaves a tiny nonzero
// sine, so the result does not count as the identity.
bool is_identity(const double m[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m[i][j] != (i == j ? 1.0 : 0.0)) return false;
    }
  }
  return true;
}

}  // namespace

TRANSFORMATION::TRANSFORMATION() : unit(1) { set_identity(m); }

void TRANSFORMATION::update_transformation(double rx, double ry, double rz, double sx, double sy,
                                           double sz, double tx, double ty, double tz) {
  double e[4][4];
  set_identity(e);
  if (sx != 1.0) e[0][0] = sx;
  if (sy != 1.0) e[1][1] = sy;
  if (sz != 1.0) e[2][2] = sz;
  if (tx != 0.0) e[0][3] = tx;
  if (ty != 0.0) e[1][3] = ty;
  if (tz != 0.0) e[2][3] = tz;
  // Each rotation overwrites the entries it shares with an earlier one; the
  // options pass one change per call, so nothing is lost in practice.
  if (rx != 0.0) {
    const double c = std::cos(rx * kRadiansPerDegree), s = std::sin(rx * kRadiansPerDegree);
    e[1][1] = c;
    e[1][2] = -s;
    e[2][1] = s;
    e[2][2] = c;
  }
  if (ry != 0.0) {
    const double c = std::cos(ry * kRadiansPerDegree), s = std::sin(ry * kRadiansPerDegree);
    e[0][0] = c;
    e[0][2] = s;
    e[2][0] = -s;
    e[2][2] = c;
  }
  if (rz != 0.0) {
    const double c = std::cos(rz * kRadiansPerDegree), s = std::sin(rz * kRadiansPerDegree);
    e[0][0] = c;
    e[0][1] = -s;
    e[1][0] = s;
    e[1][1] = c;
  }
  // The new change acts after the ones already composed: m = e * m.
  double r[4][4];
  // The product is gathered in r because every entry still needs a whole column of the old m.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += e[i][k] * m[k][j];
      r[i][j] = sum;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
  }
  unit = is_identity(m) ? 1 : 0;
}

void TRANSFORMATION::transform_point(double p[3]) const {
  // All three sums read the original p, so the results wait in q until the last one is done.
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3];
  p[0] = q[0];
  p[1] = q[1];
  p[2] = q[2];
}

// Agrees with transform_point for every x and y only while m[2][0] and m[2][1] are 0, that is,
// while no tilt mixes x or y into the height.
double TRANSFORMATION::transform_z(double z) const { return z * m[2][2] + m[2][3]; }

void TRANSFORMATION::dump_transformation() const {
  dump("TRANSFORMATION %08lx:\n",
       static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)));
  dump("unit=%d\n", unit);
  for (int i = 0; i < 4; ++i) {
    dump("  %9.9lg %9.9lg %9.9lg %9.9lg\n", m[i][0], m[i][1], m[i][2], m[i][3]);
  }
}
