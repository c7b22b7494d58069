/*
 * Filters small clockwise polylines by signed area and hands out the calling thread's limit.
 */
#include "korvoit/zsliceNT/planar_polygon.h"

#include "korvoit/zsliceNT/polygon_state.h"

float* min_poly_hole() { return &korvoit::polygon::state().min_hole; }

Polylist2f remove_small_holes(const Polylist2f& list, float max_area) {
  Polylist2f kept;
  for (int i = 0; i < list.size(); ++i) {
    const float area = signed_area(list[i]);
    // With max_area 100, areas of -100 and 0 go; -101 and 5 stay.
    if (area > 0.0f || area < -max_area) kept.push_back(list[i]);
  }
  return kept;
}
