#include "korvoit/zsliceNT/pb_vec.h"

#include <cmath>

const float PbVec2f::tolerance = 1e-5f;
const float PbVec3f::tolerance = 1e-6f;

bool PbVec2f::operator==(const PbVec2f& o) const {
  return std::fabs(x - o.x) < tolerance && std::fabs(y - o.y) < tolerance;
}

bool PbVec3f::operator==(const PbVec3f& o) const {
  return std::fabs(x - o.x) < tolerance && std::fabs(y - o.y) < tolerance &&
         std::fabs(z - o.z) < tolerance;
}
