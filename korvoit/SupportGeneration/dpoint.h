// dPOINT: a double-precision point of support design that can carry the
// bookkeeping of the sidewall clearance work (perimeter position, corner
// classification, flags and a clearance probe it owns); VECTR: a 3-D vector
// held as the two points it runs between, with the projections and
// rotations support design builds its offsets from; and SidewallGapVect,
// the clearance probe a dPOINT carries. The three refer to each other and
// come together. Vector operations marked XY work on X and Y and give Z 0;
// every result vector is a new value.
#pragma once

#include <cstdint>

class SidewallGapVect;

class dPOINT {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::int32_t index = -1;         // position in its perimeter
  bool major = false;              // a corner of the perimeter
  std::int32_t turn = 0;           // 1 straight, 2 turning right, 3 turning left
  bool moved = false;              // moved off a sidewall
  bool buried = false;             // lies inside the part
  bool excluded = false;           // no support is built here
  void* region = nullptr;          // up-facing region below; compared for identity only
  SidewallGapVect* gap = nullptr;  // clearance probe, owned

  dPOINT() = default;
  dPOINT(double px, double py) : x(px), y(py) {}
  dPOINT(double px, double py, double pz) : x(px), y(py), z(pz) {}
  // Copies every field; the probe is copied deeply.
  dPOINT(const dPOINT& other);
  dPOINT& operator=(const dPOINT& other);
  // Moves take the probe over.
  dPOINT(dPOINT&& other) noexcept;
  dPOINT& operator=(dPOINT&& other) noexcept;
  ~dPOINT();

  SidewallGapVect* GetSidewallGapVect() const { return gap; }
  // Stores the probe and takes ownership of it. An old probe is not deleted:
  // a caller replacing one deletes it first (DeleteSidewallGapVect) or has
  // taken it over.
  void SetSidewallGapVect(SidewallGapVect* probe) { gap = probe; }
  // Deletes the probe; gap becomes null.
  void DeleteSidewallGapVect();

 private:
  // Copies every field but the probe.
  void copy_plain_fields(const dPOINT& other);
};

// ---- vectors

class Line2D;

class VECTR {
 public:
  dPOINT start;
  dPOINT end;

  VECTR() = default;
  VECTR(double x1, double y1, double x2, double y2);
  VECTR(double x1, double y1, double z1, double x2, double y2, double z2);
  // From a's X, Y to b's X, Y (Z 0).
  VECTR(const dPOINT& a, const dPOINT& b);
  // From the line's p1 to its p2 (X, Y).
  explicit VECTR(const Line2D& line);

  // XY: same start, end = start + k (end - start).
  VECTR operator*(double k) const;
  // XY: same start, end moved by v's direction.
  VECTR operator+(const VECTR& v) const;

  // From the origin: the XY direction divided by its XY length.
  VECTR UnitVector() const;
  // From the origin: (dy, -dx), and the same divided by the XY length.
  VECTR OrthoCW() const;
  VECTR OrthoUnitVectorCW() const;
  // From the origin: (-dy, dx), and the same divided by the XY length.
  VECTR OrthoCCW() const;
  VECTR OrthoUnitVectorCCW() const;

  void ChangeEndPoints(double x1, double y1, double x2, double y2);
  void ChangeEndPoints(double x1, double y1, double z1, double x2, double y2, double z2);
  // Both points from a and b: X, Y only (Z 0), or X, Y, Z.
  void ChangeEndPoints2D(const dPOINT& a, const dPOINT& b);
  void ChangeEndPoints3D(const dPOINT& a, const dPOINT& b);

  // 3-D dot product of the two directions.
  double DotProduct(const VECTR& v) const;
  // 3-D length.
  double Length() const;
  // end becomes end - start, start the origin.
  void MoveToOrigin();
  // Signed length of v's direction along this one: (v . this) / Length().
  double Projection(const VECTR& v) const;
  // Distance of v's tip from this vector's line, v starting where this one
  // starts. length_out gets |v|. With bounded set, -1 when v projects outside
  // this vector (callers then use length_out, the distance to the start).
  double OrthogonalDistOfProjection(const VECTR& v, double& length_out, bool bounded) const;
  // From the origin: the XY bisector of this direction and v's (the sum of the
  // two unit directions), scaled to length.
  VECTR BisectingVector(const VECTR& v, double length) const;

  // Moves both points.
  void Offset(double dx, double dy, double dz);
  // Turns the end point about the origin in XY by r radians.
  void RotateZ(double r);
  // Turns the end point about the start point, about the X (Y) axis.
  void RotateX(double r);
  void RotateY(double r);
};

// The clearance probe of a perimeter point: a vector from the origin to the
// probe offset and its state (1 clear; 2 undecided; 3 a sidewall within the
// clearance).
class SidewallGapVect {
 public:
  VECTR vect;
  std::int32_t state = 1;

  SidewallGapVect() = default;
  // The vector from the origin to clearance (integer units) times the unit
  // right-hand normal (dy, -dx) of a -> b in XY; state 1. For a
  // counter-clockwise perimeter it points outward.
  SidewallGapVect(const dPOINT& a, const dPOINT& b, double clearance);
};
