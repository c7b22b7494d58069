// The design steps of a surface region: its support lines (scaffold, or
// gussets, hatch lines, projected edges and braces), the set-up of the
// evaluator the rule engine asks, and its triangles (curtains, then gussets).
#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/best_fit_low_points.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/gussets.h"
#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/surface_hatch.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Hatch lines are refined in two passes, to a fifth and then a tenth of a
// grid box, so that trimming cuts them close to the surface's edge.
constexpr int kCoarseRefineDivisor = 5;
constexpr int kFineRefineDivisor = 10;
// Hatch corners flatter than this (degrees) are dropped after trimming.
constexpr double kHatchShallowAngle = 178.0;
// Web strands closer than the strand spacing less this are merged.
constexpr float kStrandSpacingSlack = 2.0f;
// Filter modes of FilterCloseVertices: hatch lines drop every close vertex,
// support lines keep the ones quantize placed.
constexpr int kFilterAllClose = 1;
constexpr int kFilterKeepQuantized = 2;
// A "Supported Cutaway" of 0 still needs a box size; 1 leaves the
// evaluator unprepared (initialize_evaluator ignores boxes below 2).
constexpr int kNoCutawayBox = 1;

// Web mode: every brace line becomes a support line of its own (type 1),
// refined to the strand spacing; the brace list is emptied.
void MoveBracesToSupportLines(N_POLYLIST& brace_lines, N_POLYLIST& support_lines,
                              int strand_spacing) {
  if (brace_lines.polylines.count == 0) return;
  ForEachItem<N_POLYLINE>(brace_lines.polylines, [&](const N_POLYLINE* line) {
    auto copy = std::make_unique<N_POLYLINE>();
    copy->type = kLineBrace;
    ForEachItem<N2_VERTEX>(line->vertices,
                           [&](const N2_VERTEX* v) { copy->vertices.append(new_N2_VERTEX(*v)); });
    copy->quantize(strand_spacing);
    support_lines.polylines.append(copy.release());
  });
  brace_lines.wipe_out();
}

}  // namespace

int SURFACE_REGION::basic_support_lines_generation(int generate, int /*second*/, int /*third*/) {
  if (static_cast<int>(params.value("Use Supports")) == 0) return 0;
  if (params.value("Use Scaffold") != 0.0f) return scaffold_lines(*this);

  int cutaway = params.con_value("Supported Cutaway");
  if (cutaway == 0) cutaway = kNoCutawayBox;
  initialize_evaluator(cutaway);

  if (params.con_value("Use Gussets") != 0) {
    MakeGLines(*this);
    // The gussets alone hold the surface: every point of it lies in a box
    // that a gusset's top line crosses.
    if (held_everywhere() != 0) return 0;
    if (params.con_value("Mixed Mode") == 0) {
      EraseGLines(*this);
      initialize_evaluator(cutaway);
    }
  }

  const bool enclosed =
      params.con_value("Ignore Enclosed Regions") == 1 && DetermineIfInternalRegion() != 0;
  if (generate == 0 || enclosed) return 0;

  const int strand_spacing = params.con_value("Strand Spacing");
  generate_hatch_lines(*this, &hatch_lines);
  hatch_lines.quantize(korvoit::mesh::state().grid_size / kCoarseRefineDivisor);
  hatch_lines.quantize(korvoit::mesh::state().grid_size / kFineRefineDivisor);
  trim(&hatch_lines);
  hatch_lines.remove_shallow_points(kHatchShallowAngle);
  start_on_centers(&hatch_lines);
  hatch_lines.quantize(web_mode != 0 ? strand_spacing : korvoit::mesh::state().grid_size);
  fix_height(&hatch_lines);

  if (params.con_value("Use Projected Edges") != 0) {
    generate_projected_edges(*this, &support_lines, &hatch_lines);
  }

  if (hatch_lines.polylines.count >= 2) evaluator.remove_unnecessary(&support_lines);
  evaluator.remove_unnecessary2(&hatch_lines);

  if (web_mode != 0) {
    const int ignore_cad = static_cast<int>(params.value("Ignore Close Cad Vertices"));
    const float distance = static_cast<float>(strand_spacing) - kStrandSpacingSlack;
    hatch_lines.FilterCloseVertices(ignore_cad, distance, kFilterAllClose);
    support_lines.FilterCloseVertices(ignore_cad, distance, kFilterKeepQuantized);
  }

  if (params.con_value("Use Braces") != 0 && braces_allowed == 1) {
    add_braces(*this, &support_lines);
  }
  if (web_mode == 0) return 0;
  MoveBracesToSupportLines(brace_lines, support_lines, strand_spacing);

  MakeEndsOfHatchLinesEndOnSupportLines(*this);
  if (support_lines.polylines.count != 0 || hatch_lines.polylines.count != 0) {
    SupportLowestPoint(*this, &support_lines, &hatch_lines);
    MakeEndsOfBottomLinesEndOnSupportHatchLines(*this);
  }
  return 0;
}

int SURFACE_REGION::EnhancedEvaluator_Setup() {
  const int box = korvoit::mesh::state().grid_size;
  enhanced_evaluator.reset(
      box, saturating_add(outline->min[0], -box), saturating_add(outline->min[1], -box),
      saturating_add(outline->max[0], box), saturating_add(outline->max[1], box));
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) == kEmptyHeight) continue;
      const int cx = x_center(i), cy = y_center(j);
      const int x0 = saturating_add(cx, -(x_inc / 2));
      const int x1 = saturating_add(x0, x_inc - 1);
      const int y0 = saturating_add(cy, -(y_inc / 2));
      const int y1 = saturating_add(y0, y_inc - 1);
      for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1},
                                 std::pair{x1, y1}, std::pair{cx, cy}}) {
        enhanced_evaluator.set(x, y, 0);
      }
    }
  }
  ForEachItem<GUSSET_BASE>(gusset_bases, [&](const GUSSET_BASE* base) {
    if (base->gline.vertices.count > 0) enhanced_evaluator.mark_supported(&base->gline);
    if (base->vline.vertices.first != nullptr) {
      enhanced_evaluator.mark_supported(static_cast<N2_VERTEX*>(base->vline.vertices.first->data));
    }
  });
  // Line vertices that stand on the surface (not below the region, not
  // under their box's height) hold what lies around them.
  const int lowest = outline->min[2];
  auto mark_lines = [&](N_POLYLIST& lines) {
    ForEachItem<N_POLYLINE>(lines.polylines, [&](const N_POLYLINE* line) {
      ForEachItem<N2_VERTEX>(line->vertices, [&](const N2_VERTEX* vertex) {
        int box_height = 0;
        if (z_value(vertex, &box_height) == 0) return;
        if (vertex->z >= lowest && vertex->z >= box_height) {
          enhanced_evaluator.mark_supported(vertex);
        }
      });
    });
  };
  mark_lines(support_lines);
  mark_lines(hatch_lines);
  return 1;
}

int SURFACE_REGION::generate_triangles() {
  REGION::generate_triangles();
  if (params.value("Use Scaffold") == 0.0f) gusset_triangles(*this);
  return triangle_count;
}
