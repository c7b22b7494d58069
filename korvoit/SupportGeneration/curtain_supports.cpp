#include "korvoit/SupportGeneration/curtain_supports.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/sidewall_clearance.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/support_walls.h"

#include <cstdint>

namespace {

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
N_POLYLINE* L(const LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }

bool use_separators(const REGION& region) { return region.params.con_value("Use Separators") != 0; }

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

// The sidewall designer builds the curtain under a surface region's one
// support line (its edge) when that line runs near a wall of the part. It
// needs the part's solid representation to find the walls; without one there
// is nothing to keep clear of and the ordinary curtain is built.
bool curtain_off_sidewall(REGION& region) {
  if (region.GetRegionType() != REGION_TYPE::Surface) return false;
  if (region.support_lines.polylines.count != 1 ||
      korvoit::regionfinding::state().solid_rep == nullptr)
    return false;
  Sidewall sidewall;
  sidewall.clearance = region.params.con_value("Min_Sidewall_Clearance");
  return sidewall.MoveSupportOffSidewall(region, L(region.support_lines.polylines.first));
}

}  // namespace

int GenerateCurtainSupports(REGION& region) {
  region.triangles.clear();
  region.triangle_count = 0;

  // The designer's curtain stands for the edge line's only: the hatch and
  // the braces inside the edge are built as ever.
  const bool edge_built = curtain_off_sidewall(region);

  if (!edge_built) rebuild_up_lines(region, region.support_lines, region.support_up_lines);
  rebuild_up_lines(region, region.hatch_lines, region.hatch_up_lines);

  for (LIST_ITEM* it = region.brace_bottom_lines.polylines.first; it != nullptr;
       it = step(region.brace_bottom_lines.polylines, it))
    remove_spits(L(it));

  if (!edge_built) pair_walls(region, region.support_lines, region.support_up_lines);
  pair_walls(region, region.hatch_lines, region.hatch_up_lines);
  pair_walls(region, region.brace_lines, region.brace_bottom_lines);
  if (use_separators(region) && region.separator_lines.length() != 0.0)
    pair_walls(region, region.separator_lines, region.separator_bottom_lines);

  return region.triangle_count;
}
