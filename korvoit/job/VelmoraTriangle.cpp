/*
 * Turns the three corners of a facet into its unit normal by a cross product divided by its
 * length.
 */
#include "korvoit/job/VelmoraTriangle.h"

#include <cmath>

namespace Velmora {

void Triangle::find_normal(const float a[3], const float b[3], const float c[3], float out[3]) {
  const float u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
  const float v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
  const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                      u[0] * v[1] - u[1] * v[0]};
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The negated test also catches a NaN length, which a plain length <= 0 would let through.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  for (int k = 0; k < 3; ++k) out[k] = n[k] / length;
}

}  // namespace Velmora
