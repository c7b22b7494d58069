// Scan-line rasterisation of a mesh triangle onto a support grid: the walk
// that the master grid, the surface grids and the solid representation share
// to find the boxes whose centre lies inside a triangle's XY projection and
// the triangle's height there. Coordinates are converted to thousandths of an
// inch in single precision.
#pragma once

#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <utility>

namespace grid_raster_detail {

struct Point {
  float x, y, z;
};

// The triangle's vertices in grid units ordered by Y (low, middle, high).
// False when the triangle has no complete set of vertices.
inline bool ordered_vertices(const N_TRIANGLE* triangle, Point out[3]) {
  O_VERTEX* v[3] = {nullptr, nullptr, nullptr};
  triangle->vertices(&v[0], &v[1], &v[2]);
  if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr) return false;
  const auto factor = static_cast<float>(get_conversion_factor());
  for (int k = 0; k < 3; ++k) out[k] = Point{v[k]->x * factor, v[k]->y * factor, v[k]->z * factor};
  if (out[1].y < out[0].y) std::swap(out[0], out[1]);
  if (out[2].y < out[1].y) std::swap(out[1], out[2]);
  if (out[1].y < out[0].y) std::swap(out[0], out[1]);
  return true;
}

}  // namespace grid_raster_detail

// Calls visit(column, row, z) once for every box of the grid whose centre
// lies inside the triangle's XY projection, edges included, with the
// triangle's height at the box centre (before truncation). Boxes outside the
// grid are never visited.
//
// With `inset` the walk keeps a margin from the projection's edges (the
// overlap test of region growing): rows from L.y + 2 while centre + 1 < H.y,
// columns from the span's smaller x + 2 while centre + 1 < its larger x.
template <class Visit>
void rasterise_triangle(const GRID_INDEX& grid, const N_TRIANGLE* triangle, bool inset,
                        Visit&& visit) {
  using grid_raster_detail::Point;
  // Margins of the inset walk, grid units: keeps the test off the boxes that
  // a neighbouring triangle of the same surface shares along an edge.
  constexpr float kStartMargin = 2.0f;
  constexpr float kEndMargin = 1.0f;

  Point p[3];
  if (!grid_raster_detail::ordered_vertices(triangle, p)) return;
  const Point& low = p[0];
  const Point& mid = p[1];
  const Point& high = p[2];

  const float row_from = inset ? low.y + kStartMargin : low.y;
  int row = grid.y_index(truncate_to_int32(row_from));
  if (row_from > static_cast<float>(grid.y_center(row))) ++row;
  row = std::max(row, 0);
  for (; row < grid.y_num; ++row) {
    const int centre_y = grid.y_center(row);
    if (inset ? !(static_cast<float>(centre_y) + kEndMargin < high.y)
              : !(static_cast<float>(centre_y) <= high.y)) {
      break;
    }
    const double c = centre_y;
    const double x_long = interpolate(low.y, low.x, high.y, high.x, c);
    const double z_long = interpolate(low.y, low.z, high.y, high.z, c);
    const Point& a = mid.y > c ? low : mid;
    const Point& b = mid.y > c ? mid : high;
    const double x_short = interpolate(a.y, a.x, b.y, b.x, c);
    const double z_short = interpolate(a.y, a.z, b.y, b.z, c);
    const bool long_first = x_long <= x_short;
    const double x_start = long_first ? x_long : x_short;
    const double z_start = long_first ? z_long : z_short;
    const double x_end = long_first ? x_short : x_long;
    const double z_end = long_first ? z_short : z_long;

    const double column_from = inset ? x_start + kStartMargin : x_start;
    int column = grid.x_index(truncate_to_int32(column_from));
    if (column_from > grid.x_center(column)) ++column;
    column = std::max(column, 0);
    for (; column < grid.x_num; ++column) {
      const int centre_x = grid.x_center(column);
      if (inset ? !(centre_x + kEndMargin < x_end) : !(centre_x <= x_end)) break;
      visit(column, row, interpolate(x_start, z_start, x_end, z_end, centre_x));
    }
  }
}
