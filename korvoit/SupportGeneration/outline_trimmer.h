// Trims float polylines (part units) to an outline: each line is cut where it
// crosses the outline and only the pieces inside are kept. The outline is a
// list of closed polygons; a point is inside when a ray from it towards
// smaller X crosses the outline an odd number of times. Pure functions on
// values; the surface region's own trim members work on integer lines.
#pragma once

#include "korvoit/SupportGeneration/o_polyline.h"

#include <vector>

// A float polyline as a list of its vertices.
using FloatPolyline = std::vector<O_VERTEX>;

// Where a segment a→b crosses a polyline.
struct OutlineCrossing {
  // The crossing point; z interpolated along the polyline's segment.
  O_VERTEX at;
  // Fraction of the way from a to b.
  double along;
  // +1 or −1: the side from which the polyline crosses the segment (the sign
  // of the cross product of a→b with the polyline's segment).
  int kind;
};

// The crossings of segment a→b with the polyline, in the polyline's order
// (closed: its last vertex joins its first). Segments parallel to a→b give
// none. A null polyline writes "find_collisions() was called with null
// lists" on standard output and gives none.
std::vector<OutlineCrossing> find_collisions(const O_VERTEX& a, const O_VERTEX& b,
                                             const FloatPolyline* polyline, bool closed);
// The crossings of segment a→b with every polygon of the outline.
std::vector<OutlineCrossing> find_collisions2(const O_VERTEX& a, const O_VERTEX& b,
                                              const std::vector<FloatPolyline>& outline);
// Orders crossings along the segment (by `along`).
void sort_appropriately(std::vector<OutlineCrossing>& crossings);
// On sorted crossings: two crossings closer than 0.01 are one crossing when
// of the same kind (a ray through a vertex the outline passes through) and
// none when of opposite kinds (a vertex where the outline turns back).
void remove_useless_points(std::vector<OutlineCrossing>& crossings);
// Whether the point lies inside the outline; a point on the outline (within
// 0.01) counts as inside, so pieces running along an edge are kept.
bool contains(const std::vector<FloatPolyline>& outline, const O_VERTEX& point);
// The pieces of the lines inside the outline, in the lines' order; each
// piece starts and ends at a crossing or at an end of its line.
std::vector<FloatPolyline> trim(const std::vector<FloatPolyline>& outline,
                                const std::vector<FloatPolyline>& lines);
