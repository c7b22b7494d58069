// One facet of a job model as read from an STL record.
#pragma once

#include <cstdint>

namespace Velmora {

struct Triangle {
  float vertices[3][3] = {};    // corners in model units
  float normal[3] = {};         // unit normal
  std::uint16_t attribute = 0;  // attribute word of the STL record (0 for ASCII)

  // The unit normal (A - C) x (B - C) of corners a, b, c, in single
  // precision. A triangle without area has no direction: its normal is
  // (0, 0, 0), never a division by zero.
  static void find_normal(const float a[3], const float b[3], const float c[3], float out[3]);
  void find_normal() { find_normal(vertices[0], vertices[1], vertices[2], normal); }
};

}  // namespace Velmora
