// Planar single-precision points of the polygon library. Equality
// is tolerant: points closer than the type's tolerance on every axis are the
// same point.
#pragma once

struct PbVec2f {
  static const float tolerance;  // 1e-5, in the units of the coordinates

  float x = 0.0f;
  float y = 0.0f;

  PbVec2f() = default;
  PbVec2f(float x_value, float y_value) : x(x_value), y(y_value) {}

  bool operator==(const PbVec2f& o) const;
  bool operator!=(const PbVec2f& o) const { return !(*this == o); }

  PbVec2f operator+(const PbVec2f& o) const { return {x + o.x, y + o.y}; }
  PbVec2f operator-(const PbVec2f& o) const { return {x - o.x, y - o.y}; }
  PbVec2f operator*(float f) const { return {x * f, y * f}; }
  PbVec2f operator/(float f) const { return {x / f, y / f}; }
  PbVec2f& operator+=(const PbVec2f& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  float dot(const PbVec2f& o) const { return x * o.x + y * o.y; }
  float length_sq() const { return x * x + y * y; }
};
