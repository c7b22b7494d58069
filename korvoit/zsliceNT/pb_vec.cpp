/*
 * Tests each axis separately against the tolerance, so equality is not transitive.
 */
#include "korvoit/zsliceNT/pb_vec.h"

#include <cmath>

const float PbVec2f::tolerance = 1e-5f;

bool PbVec2f::operator==(const PbVec2f& o) const {
  return std::fabs(x - o.x) < tolerance && std::fabs(y - o.y) < tolerance;
}
