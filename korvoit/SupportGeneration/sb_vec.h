// Small float vectors: plain values laid out as three (or two) consecutive
// floats, so arrays of them can be read and written as raw data.
#pragma once

struct SbVec3f {
  float x, y, z;

  SbVec3f& operator*=(float factor) {
    x *= factor;
    y *= factor;
    z *= factor;
    return *this;
  }
  SbVec3f& operator+=(const SbVec3f& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
  }
  void getValue(float& out_x, float& out_y, float& out_z) const {
    out_x = x;
    out_y = y;
    out_z = z;
  }
};

struct SbVec2f {
  float x, y;

  SbVec2f& operator*=(float factor) {
    x *= factor;
    y *= factor;
    return *this;
  }
  SbVec2f& setValue(const float values[2]) {
    x = values[0];
    y = values[1];
    return *this;
  }
  SbVec2f& setValue(float new_x, float new_y) {
    x = new_x;
    y = new_y;
    return *this;
  }
};

static_assert(sizeof(SbVec3f) == 12, "SbVec3f is three packed floats");
static_assert(sizeof(SbVec2f) == 8, "SbVec2f is two packed floats");
