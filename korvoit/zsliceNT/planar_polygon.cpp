#include "korvoit/zsliceNT/planar_polygon.h"

namespace {
constexpr float kDefaultMinHole = 100.0f;
}

float min_hole = kDefaultMinHole;

float* min_poly_hole() { return &min_hole; }

Polylist2f remove_small_holes(const Polylist2f& list, float max_area) {
  Polylist2f kept;
  for (int i = 0; i < list.size(); ++i) {
    const float area = signed_area(list[i]);
    if (area > 0.0f || area < -max_area) kept.push_back(list[i]);
  }
  return kept;
}

void ResetPlanarPolygonGlobalsForTest() { min_hole = kDefaultMinHole; }
