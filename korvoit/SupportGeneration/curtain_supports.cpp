#include "korvoit/SupportGeneration/curtain_supports.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/sidewall_clearance.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/web_supports.h"

#include <cstdint>

namespace {

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
N2_VERTEX* V(const LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
N_POLYLINE* L(const LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }

std::int64_t squared_xy(const N2_VERTEX* a, const N2_VERTEX* b) {
  const std::int64_t dx = std::int64_t{b->x} - a->x;
  const std::int64_t dy = std::int64_t{b->y} - a->y;
  return dx * dx + dy * dy;
}

bool use_separators(const REGION& region) {
  return region.params.con_value("Use Separators") != 0;
}

// Walls between two lists of lines, paired in order until either list ends.
void pair_walls(REGION& region, const N_POLYLIST& tops, const N_POLYLIST& bottoms) {
  LIST_ITEM* t = tops.polylines.first;
  LIST_ITEM* b = bottoms.polylines.first;
  for (; t != nullptr && b != nullptr; t = step(tops.polylines, t), b = step(bottoms.polylines, b))
    pline_triangles(region, L(t), L(b));
}

// The up lines of one line set: rebuilt from the lines at their surface
// heights; the separators the pass makes join the separator lists.
void rebuild_up_lines(REGION& region, N_POLYLIST& lines, N_POLYLIST& up_lines) {
  up_lines.wipe_out();
  region.fix_height(&lines);
  create_upfacing_lines(region, &lines, &up_lines);
  if (use_separators(region)) move_new_separators(region);
}

// The sidewall designer builds a surface region's whole curtain when its one
// support line runs near a wall of the part. It needs the part's solid
// representation to find the walls; without one there is nothing to keep
// clear of and the ordinary curtain is built.
bool curtain_off_sidewall(REGION& region) {
  if (region.GetRegionType() != REGION_TYPE::Surface) return false;
  if (region.support_lines.polylines.count != 1 || solid_rep == nullptr) return false;
  Sidewall sidewall;
  sidewall.clearance = region.params.con_value("Min_Sidewall_Clearance");
  return sidewall.MoveSupportOffSidewall(region, L(region.support_lines.polylines.first));
}

}  // namespace

int generate_region_triangles(REGION& region) {
  return region.web_mode != 0 ? GenerateWebSupports(region) : GenerateCurtainSupports(region);
}

void move_new_separators(REGION& region) {
  if (region.new_separators == nullptr || region.new_separators->length() == 0.0) return;
  region.separator_lines.polylines.join(&region.new_separators->polylines);
  if (region.new_separator_bottoms != nullptr)
    region.separator_bottom_lines.polylines.join(&region.new_separator_bottoms->polylines);
}

int GenerateCurtainSupports(REGION& region) {
  region.triangles.clear();
  region.triangle_count = 0;

  if (curtain_off_sidewall(region)) return region.triangle_count;

  rebuild_up_lines(region, region.support_lines, region.support_up_lines);
  rebuild_up_lines(region, region.hatch_lines, region.hatch_up_lines);

  for (LIST_ITEM* it = region.brace_bottom_lines.polylines.first; it != nullptr;
       it = step(region.brace_bottom_lines.polylines, it))
    remove_spits(L(it));

  pair_walls(region, region.support_lines, region.support_up_lines);
  pair_walls(region, region.hatch_lines, region.hatch_up_lines);
  pair_walls(region, region.brace_lines, region.brace_bottom_lines);
  if (use_separators(region) && region.separator_lines.length() != 0.0)
    pair_walls(region, region.separator_lines, region.separator_bottom_lines);

  return region.triangle_count;
}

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
  for (; c_next != nullptr; c = c_next, c_next = step(b, c))
    region.add_tri(V(a), V(c), V(c_next), kFacingBody);
  for (; a_next != nullptr; a = a_next, a_next = step(t, a))
    region.add_tri(V(a), V(c), V(a_next), kFacingBody);
}
