/*
 * Implements a vector held as two points, start and end, whose value is their difference. The
 * operators, unit, perpendicular and bisecting vectors work in XY and return new vectors, while
 * dot product, length and projection also count z. The remaining methods change the end points in
 * place. OrthogonalDistOfProjection builds on Projection, which in turn builds on DotProduct and
 * Length.
 */
#include "korvoit/SupportGeneration/dpoint.h"

#include <algorithm>
#include <cmath>

namespace {

// A vector from the origin to (x, y, 0).
VECTR FromOrigin(double x, double y) { return VECTR(0.0, 0.0, x, y); }

}  // namespace

VECTR::VECTR(double x1, double y1, double x2, double y2) : start(x1, y1), end(x2, y2) {}

VECTR::VECTR(double x1, double y1, double z1, double x2, double y2, double z2)
    : start(x1, y1, z1), end(x2, y2, z2) {}

VECTR::VECTR(const dPOINT& a, const dPOINT& b) : start(a.x, a.y), end(b.x, b.y) {}

// Scales about the start, which stays put: (1, 1) to (3, 1) times 2 ends at (5, 1).
VECTR VECTR::operator*(double k) const {
  return VECTR(start.x, start.y, start.x + k * (end.x - start.x), start.y + k * (end.y - start.y));
}

// Adds v's XY difference to this end, so where v itself starts does not matter.
VECTR VECTR::operator+(const VECTR& v) const {
  return VECTR(start.x, start.y, end.x + (v.end.x - v.start.x), end.y + (v.end.y - v.start.y));
}

// The XY length must not be zero, since both components are divided by it; a height difference is
// ignored.
VECTR VECTR::UnitVector() const {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  return FromOrigin(dx / length, dy / length);
}

// A quarter turn clockwise seen from +z: direction (1, 0) becomes (0, -1), with the length kept.
VECTR VECTR::OrthoCW() const { return FromOrigin(end.y - start.y, -(end.x - start.x)); }

VECTR VECTR::OrthoUnitVectorCW() const {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  return FromOrigin(dy / length, -dx / length);
}

VECTR VECTR::OrthoCCW() const { return FromOrigin(-(end.y - start.y), end.x - start.x); }

VECTR VECTR::OrthoUnitVectorCCW() const {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  return FromOrigin(-dy / length, dx / length);
}

void VECTR::ChangeEndPoints(double x1, double y1, double x2, double y2) {
  ChangeEndPoints(x1, y1, 0.0, x2, y2, 0.0);
}

void VECTR::ChangeEndPoints(double x1, double y1, double z1, double x2, double y2, double z2) {
  start.x = x1;
  start.y = y1;
  start.z = z1;
  end.x = x2;
  end.y = y2;
  end.z = z2;
}

void VECTR::ChangeEndPoints2D(const dPOINT& a, const dPOINT& b) {
  ChangeEndPoints(a.x, a.y, 0.0, b.x, b.y, 0.0);
}

void VECTR::ChangeEndPoints3D(const dPOINT& a, const dPOINT& b) {
  ChangeEndPoints(a.x, a.y, a.z, b.x, b.y, b.z);
}

double VECTR::DotProduct(const VECTR& v) const {
  return (end.x - start.x) * (v.end.x - v.start.x) + (end.y - start.y) * (v.end.y - v.start.y) +
         (end.z - start.z) * (v.end.z - v.start.z);
}

double VECTR::Length() const { return std::sqrt(DotProduct(*this)); }

// The end is shifted first because it needs the old start, which is then cleared.
void VECTR::MoveToOrigin() {
  end.x -= start.x;
  end.y -= start.y;
  end.z -= start.z;
  start.x = 0.0;
  start.y = 0.0;
  start.z = 0.0;
}

// Signed length of v's shadow on this vector, negative when v points the other way. This vector
// must have a length. For (10, 0) and v = (3, 4) it is 30 / 10 = 3.
double VECTR::Projection(const VECTR& v) const { return v.DotProduct(*this) / Length(); }

// Treats v as leaving from this vector's start and gives the distance of its tip from this line.
// With this = (10, 0) and v = (3, 4), along is 3, the cosine 0.6, the sine 0.8 and the result 4.
// When bounded, a foot beyond either end gives -1, but length_out is set even then.
double VECTR::OrthogonalDistOfProjection(const VECTR& v, double& length_out, bool bounded) const {
  const double v_length = v.Length();
  length_out = v_length;
  const double along = Projection(v);
  if (bounded && (along < 0.0 || along > Length())) return -1.0;
  // Checked before the division by v_length below, which would otherwise be 0 / 0.
  if (v_length == 0.0) return 0.0;
  // Rounding can push the cosine a hair past 1 (or -1); acos would give NaN.
  const double cosine = std::max(-1.0, std::min(1.0, along / v_length));
  return v_length * std::sin(std::acos(cosine));
}

VECTR VECTR::BisectingVector(const VECTR& v, double length) const {
  const double this_length = Length();
  const double v_length = v.Length();
  // |v| a + |a| v points along the sum of the two unit directions.
  const double sx = v_length * (end.x - start.x) + this_length * (v.end.x - v.start.x);
  // Weighting each vector by the other's length makes both count equally: (2, 0) and (0, 3) give
  // (6, 6), the 45 degree direction. Opposite directions sum to zero and have no bisector here.
  const double sy = v_length * (end.y - start.y) + this_length * (v.end.y - v.start.y);
  const double sum_length = std::sqrt(sx * sx + sy * sy);
  return FromOrigin(sx / sum_length * length, sy / sum_length * length);
}

void VECTR::Offset(double dx, double dy, double dz) {
  start.x += dx;
  start.y += dy;
  start.z += dz;
  end.x += dx;
  end.y += dy;
  end.z += dz;
}

void VECTR::RotateZ(double r) {
  if (r == 0.0) return;
  const double c = std::cos(r);
  const double s = std::sin(r);
  // Both old coordinates are saved because end.x is overwritten before end.y is computed from it.
  const double x = end.x;
  const double y = end.y;
  end.x = x * c - y * s;
  end.y = x * s + y * c;
}

// Turns the end about the start, in radians; a positive angle takes +y toward +z.
void VECTR::RotateX(double r) {
  if (r == 0.0) return;
  const double c = std::cos(r);
  const double s = std::sin(r);
  const double dy = end.y - start.y;
  const double dz = end.z - start.z;
  end.y = start.y + (dy * c - dz * s);
  end.z = start.z + (dy * s + dz * c);
}

// Also about the start; here a positive angle takes +x toward +z, so a quarter turn maps the
// offset (1, 0, 0) to (0, 0, 1).
void VECTR::RotateY(double r) {
  if (r == 0.0) return;
  const double c = std::cos(r);
  const double s = std::sin(r);
  const double dx = end.x - start.x;
  const double dz = end.z - start.z;
  end.x = start.x + (dx * c - dz * s);
  end.z = start.z + (dx * s + dz * c);
}
