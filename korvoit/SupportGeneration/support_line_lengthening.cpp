/*
 * Changes lists of support lines in place, either by appending shifted copies or by stretching
 * lines at both ends. Both stretching functions go through extend_both_ends, which adds a vertex
 * at each end and leaves the old ones where they are. They differ in which lines they choose and
 * how far they stretch them. Extents are recomputed for the changed lines first and then for the
 * list.
 */
#include "korvoit/SupportGeneration/support_line_lengthening.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  // Stops at the last item instead of waiting for null, so a circular list is walked just once.
  return it == list.last ? nullptr : it->next;
}

N2_VERTEX* V(LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
N_POLYLINE* L(LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }

// A vertex distance beyond `end`, on the line from `inner` through `end`.
N2_VERTEX* beyond(const N2_VERTEX& inner, const N2_VERTEX& end, double distance) {
  const double dx = static_cast<double>(end.x) - inner.x;
  const double dy = static_cast<double>(end.y) - inner.y;
  const double norm = std::sqrt(dx * dx + dy * dy);
  // Two vertices at the same XY give no direction. The added vertex then lands on the end itself,
  // without a division by zero.
  const double ux = norm > 0.0 ? dx / norm : 0.0, uy = norm > 0.0 ? dy / norm : 0.0;
  N2_VERTEX* added = new_N2_VERTEX(truncate_to_int32(end.x + ux * distance),
                                   truncate_to_int32(end.y + uy * distance), end.z);
  added->end_mark = kEndMarkExtended;
  return added;
}

// Both ends of a line of at least two vertices moved out by distance.
void extend_both_ends(N_POLYLINE* line, double distance) {
  LIST& vertices = line->vertices;
  if (vertices.count < 2 || vertices.circular()) return;
  // A line from (0,0) to (100,0) with distance 50 gains vertices at (-50,0) and (150,0).
  N2_VERTEX* front = beyond(*V(vertices.first->next), *V(vertices.first), distance);
  N2_VERTEX* back = beyond(*V(vertices.last->previous), *V(vertices.last), distance);
  vertices.prepend(front);
  vertices.append(back);
  line->calculate_extents();
}

}  // namespace

void MakeAnOffsetSupport(N_POLYLIST* lines, int offset) {
  // Collected first because the copies are appended to the same list, and a direct walk would keep
  // reaching new copies.
  std::vector<N_POLYLINE*> originals;
  for (LIST_ITEM* it = lines->polylines.first; it != nullptr; it = step(lines->polylines, it))
    originals.push_back(L(it));
  for (N_POLYLINE* line : originals) {
    auto* copy = new N_POLYLINE(line);
    const LIST& vertices = copy->vertices;
    for (LIST_ITEM* v = vertices.first; v != nullptr; v = step(vertices, v)) {
      V(v)->x = truncate_to_int32(static_cast<double>(V(v)->x) + offset);
      V(v)->y = truncate_to_int32(static_cast<double>(V(v)->y) + offset);
    }
    copy->calculate_extents();
    lines->polylines.append(copy);
  }
  lines->calculate_extents();
}

void ConvertSlenderSupportsIntoZ(N_POLYLIST* lines) {
  for (LIST_ITEM* it = lines->polylines.first; it != nullptr; it = step(lines->polylines, it)) {
    N_POLYLINE* line = L(it);
    const double length = line->length();
    if (line->vertices.count < 2 || length >= kSlenderLineLength) continue;
    extend_both_ends(line, std::min(length / 2.0, static_cast<double>(kSlenderExtensionLimit)));
  }
  lines->calculate_extents();
}

void ExtendTheLengthOfSupport(N_POLYLIST* lines, int length) {
  for (LIST_ITEM* it = lines->polylines.first; it != nullptr; it = step(lines->polylines, it)) {
    N_POLYLINE* line = L(it);
    if (line->length() >= 2.0 * length) break;
    // Integer division: a length of 25 adds 12 at each end.
    extend_both_ends(line, length / 2);
  }
  lines->calculate_extents();
}
