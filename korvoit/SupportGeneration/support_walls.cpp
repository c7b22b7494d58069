/*
 * Closes the gap between two vertex lines with triangles and appends a pass's new separators to
 * the region's lists. The wall walk only reads the two polylines; its triangles go into the region
 * through add_tri.
 */
#include "korvoit/SupportGeneration/support_walls.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/base/list.h"

#include <cstdint>

namespace {

// Stopping at last rather than at a null next also ends the walk on a circular list.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
N2_VERTEX* V(const LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }

// Widened before subtracting, since the difference of two int coordinates may not fit an int.
std::int64_t squared_xy(const N2_VERTEX* a, const N2_VERTEX* b) {
  const std::int64_t dx = std::int64_t{b->x} - a->x;
  const std::int64_t dy = std::int64_t{b->y} - a->y;
  return dx * dx + dy * dy;
}

}  // namespace

void move_new_separators(REGION& region) {
  if (region.new_separators == nullptr || region.new_separators->length() == 0.0) return;
  region.separator_lines.polylines.join(&region.new_separators->polylines);
  if (region.new_separator_bottoms != nullptr)
    region.separator_bottom_lines.polylines.join(&region.new_separator_bottoms->polylines);
}

// Each step adds one triangle, so 3 top and 2 bottom vertices give 2 + 1 = 3.
void pline_triangles(REGION& region, const N_POLYLINE* top, const N_POLYLINE* bottom) {
  if (top == nullptr || bottom == nullptr) return;
  const LIST& t = top->vertices;
  const LIST& b = bottom->vertices;
  if (t.first == nullptr || b.first == nullptr) return;

  LIST_ITEM* a = t.first;  // current vertex of the top line
  LIST_ITEM* c = b.first;  // current vertex of the bottom line
  LIST_ITEM* a_next = step(t, a);
  LIST_ITEM* c_next = step(b, c);
  // Advance along the line whose next vertex lies closer to the other line's
  // current vertex, so the strip's triangles stay short across the wall.
  while (a_next != nullptr && c_next != nullptr) {
    // A tie advances the bottom line. Both branches pass top, bottom, next, which keeps the
    // winding the same along the strip.
    if (squared_xy(V(a_next), V(c)) < squared_xy(V(c_next), V(a))) {
      region.add_tri(V(a), V(c), V(a_next), kFacingBody);
      a = a_next;
      a_next = step(t, a);
    } else {
      region.add_tri(V(a), V(c), V(c_next), kFacingBody);
      c = c_next;
      c_next = step(b, c);
    }
  }
  // At most one of these two loops runs; it fans the remaining vertices around the finished line's
  // last vertex.
  for (; c_next != nullptr; c = c_next, c_next = step(b, c))
    region.add_tri(V(a), V(c), V(c_next), kFacingBody);
  for (; a_next != nullptr; a = a_next, a_next = step(t, a))
    region.add_tri(V(a), V(c), V(a_next), kFacingBody);
}
