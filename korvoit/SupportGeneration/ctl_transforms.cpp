// Transforms of the triangle mesh's vertices. Angles are in degrees; the sine
// and cosine are taken in double precision and rounded to float, so results
// are the same on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "korvoit/SupportGeneration/ctl.h"

namespace {

// Degrees to radians in single precision.
constexpr float kDegreesToRadians = 0.017453292f;

// Start of the running x/y extents that rotateZ recomputes.
constexpr float kRunningMin = 1e9f;
constexpr float kRunningMax = -1e9f;

struct Turn {
  float cos;
  float sin;
};

Turn TurnOf(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  return {static_cast<float>(std::cos(static_cast<double>(radians))),
          static_cast<float>(std::sin(static_cast<double>(radians)))};
}

// A turn of 0 or 360 degrees exactly leaves points where they are.
bool IsNoTurn(float degrees) { return degrees == 0.0f || degrees == 360.0f; }

void TurnPoint(float& u, float& v, const Turn& turn) {
  const float x = u * turn.cos - v * turn.sin;
  const float y = u * turn.sin + v * turn.cos;
  u = x;
  v = y;
}

}  // namespace

void CTL::translate(float dx, float dy, float dz) {
  if (large_mode) return;
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    v.x += dx;
    v.y += dy;
    v.z += dz;
  }
  minx += dx;
  miny += dy;
  minz += dz;
  maxx += dx;
  maxy += dy;
  maxz += dz;
}

void CTL::scale(float sx, float sy, float sz) {
  if (large_mode) return;
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    v.x *= sx;
    v.y *= sy;
    v.z *= sz;
  }
  minx *= sx;
  miny *= sy;
  minz *= sz;
  maxx *= sx;
  maxy *= sy;
  maxz *= sz;
}

void CTL::rotateX(float degrees) {
  if (large_mode) return;
  const Turn turn = TurnOf(degrees);
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    TurnPoint(v.y, v.z, turn);
  }
  header.triangle_order = kCtlUnsorted;
  extents_valid = 0;
}

void CTL::rotateY(float degrees) {
  if (large_mode) return;
  const Turn turn = TurnOf(degrees);
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    // A plain rotation about y: x' = x cos + z sin, z' = -x sin + z cos.
    TurnPoint(v.z, v.x, turn);
  }
  header.triangle_order = kCtlUnsorted;
  extents_valid = 0;
}

void CTL::rotateZ(float degrees) {
  if (large_mode || IsNoTurn(degrees)) return;
  const Turn turn = TurnOf(degrees);
  float low_x = kRunningMin, low_y = kRunningMin;
  float high_x = kRunningMax, high_y = kRunningMax;
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    TurnPoint(v.x, v.y, turn);
    low_x = std::min(low_x, v.x);
    low_y = std::min(low_y, v.y);
    high_x = std::max(high_x, v.x);
    high_y = std::max(high_y, v.y);
  }
  minx = low_x;
  miny = low_y;
  maxx = high_x;
  maxy = high_y;
  extents_valid = 1;  // heights do not change: the sort state holds
}

void CTL::rotateZbackFirstWithScale(float cx, float cy, float oldDegrees, float newDegrees,
                                    float sx, float sy) {
  if (large_mode) return;
  const float back = -oldDegrees;
  const Turn undo = TurnOf(back);
  const Turn redo = TurnOf(newDegrees);
  float low_x = kRunningMin, low_y = kRunningMin;
  float high_x = kRunningMax, high_y = kRunningMax;
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    float u = v.x / sx - cx;
    float w = v.y / sy - cy;
    if (!IsNoTurn(back)) TurnPoint(u, w, undo);
    if (!IsNoTurn(newDegrees)) TurnPoint(u, w, redo);
    v.x = u * sx;
    v.y = w * sy;
    low_x = std::min(low_x, v.x);
    low_y = std::min(low_y, v.y);
    high_x = std::max(high_x, v.x);
    high_y = std::max(high_y, v.y);
  }
  minx = low_x;
  miny = low_y;
  maxx = high_x;
  maxy = high_y;
  extents_valid = 1;
}

void CTL::applyMatrix(const float* r0, const float* r1, const float* r2, const float* r3) {
  if (large_mode) return;
  for (int i = 0; i < header.num_vertices; ++i) {
    PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    const float x = v.x, y = v.y, z = v.z;
    v.x = r0[0] * x + r1[0] * y + r2[0] * z + r3[0];
    v.y = r0[1] * x + r1[1] * y + r2[1] * z + r3[1];
    v.z = r0[2] * x + r1[2] * y + r2[2] * z + r3[2];
  }
  extents_valid = 0;
}
