// Points, vectors, lines and rays: double precision for computation, single
// precision (ON_3fPoint, ON_3fVector) for mesh storage.
#pragma once

#include <cmath>

struct ON_3dPoint;
struct ON_3fPoint;
struct ON_3fVector;

struct ON_3dVector {
  double x = 0, y = 0, z = 0;

  constexpr ON_3dVector() = default;
  constexpr ON_3dVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3dVector(const ON_3fVector& v);
  // The point's coordinates (a picking ray's m_V holds its far end point).
  explicit ON_3dVector(const ON_3dPoint& p);

  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  double Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Scales to length 1; false (and unchanged) for a zero or non-finite vector.
  bool Unitize();

  ON_3dVector operator-() const { return {-x, -y, -z}; }
  ON_3dVector operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ON_3dVector operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
  ON_3dVector operator*(double s) const { return {x * s, y * s, z * s}; }
  friend bool operator==(const ON_3dVector&, const ON_3dVector&) = default;
};

struct ON_3dPoint {
  double x = 0, y = 0, z = 0;

  constexpr ON_3dPoint() = default;
  constexpr ON_3dPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3dPoint(const ON_3fPoint& p);
  explicit ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}

  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  bool IsValid() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  double DistanceTo(const ON_3dPoint& p) const { return (*this - p).Length(); }

  ON_3dVector operator-(const ON_3dPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
  ON_3dPoint operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ON_3dPoint operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
  friend bool operator==(const ON_3dPoint&, const ON_3dPoint&) = default;
};

struct ON_3fPoint {
  float x = 0, y = 0, z = 0;

  constexpr ON_3fPoint() = default;
  constexpr ON_3fPoint(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3fPoint(const ON_3dPoint& p)
      : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}
  friend bool operator==(const ON_3fPoint&, const ON_3fPoint&) = default;
};

struct ON_3fVector {
  float x = 0, y = 0, z = 0;

  constexpr ON_3fVector() = default;
  constexpr ON_3fVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3fVector(const ON_3dVector& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
  friend bool operator==(const ON_3fVector&, const ON_3fVector&) = default;
};

inline ON_3dVector::ON_3dVector(const ON_3fVector& v) : x(v.x), y(v.y), z(v.z) {}
inline ON_3dPoint::ON_3dPoint(const ON_3fPoint& p) : x(p.x), y(p.y), z(p.z) {}
inline ON_3dVector::ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}

inline double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The segment from `from` to `to`; parameter 0 at from, 1 at to.
struct ON_Line {
  ON_3dPoint from;
  ON_3dPoint to;

  constexpr ON_Line() = default;
  constexpr ON_Line(const ON_3dPoint& a, const ON_3dPoint& b) : from(a), to(b) {}

  ON_3dVector Direction() const { return to - from; }
  double Length() const { return Direction().Length(); }
  ON_3dPoint PointAt(double t) const { return from + Direction() * t; }
};

// A picking ray. In this system the ray runs from m_P to the point m_V (the
// far end, in the same coordinates), not along a direction vector.
struct ON_3dRay {
  ON_3dPoint m_P;
  ON_3dVector m_V;
};
