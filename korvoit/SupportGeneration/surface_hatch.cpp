#include "korvoit/SupportGeneration/surface_hatch.h"

#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/grid_averaging.h"
#include "korvoit/base/list.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/surface_region.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Hatch lines stop short of the far edge: a line closer to it than this
// share of the spacing would support next to nothing.
constexpr double kHatchEndShare = 0.3;
// Flags and switches of the parameter table count as on only at exactly 1.
constexpr float kSwitchOn = 1.0f;
// Inset sizes that are laid out as kInsetReplacement instead; layouts made
// with these settings keep their edge lines where they were.
constexpr float kInsetReplaced[] = {2.0f, 2000.0f};
constexpr float kInsetReplacement = 4.0f;
// Averaging cell when the region does not use "Double Edge Distance".
constexpr int kDefaultEdgeCell = 60;
// Corners flatter than this (degrees) are dropped from the edge lines.
constexpr double kEdgeShallowAngle = 179.0;
// Search start of the nearest edge vertex: farther than any part.
constexpr float kFarAway = 10000000.0f;

// Visits every element of a list from first to last (open or circular).
template <class Visit>
void ForEach(const LIST& list, Visit visit) {
  for (LIST_ITEM* it = list.first; it != nullptr; it = it == list.last ? nullptr : it->next) {
    visit(it);
  }
}

N2_VERTEX* Vertex(LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }
N_POLYLINE* Polyline(LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

// The squared XY (and Z) distance, summed without overflow.
std::int64_t SquaredDistance(const N2_VERTEX* a, const N2_VERTEX* b, bool with_z) {
  const std::int64_t dx = static_cast<std::int64_t>(b->x) - a->x;
  const std::int64_t dy = static_cast<std::int64_t>(b->y) - a->y;
  const std::int64_t dz = with_z ? static_cast<std::int64_t>(b->z) - a->z : 0;
  return dx * dx + dy * dy + dz * dz;
}

// A new two-vertex hatch line.
void AppendHatchLine(N_POLYLIST* lines, N2_VERTEX* from, N2_VERTEX* to) {
  auto line = std::make_unique<N_POLYLINE>();
  line->type = kLineHatch;
  line->vertices.append(from);
  line->vertices.append(to);
  lines->polylines.append(line.release());
}

void AppendHatchLine(N_POLYLIST* lines, int x0, int y0, int x1, int y1) {
  AppendHatchLine(lines, new_N2_VERTEX(x0, y0, 0), new_N2_VERTEX(x1, y1, 0));
}

// Three tenths of a spacing, as the hatch loops test it.
std::int64_t EndMargin(int spacing) {
  return static_cast<std::int64_t>(static_cast<double>(static_cast<float>(spacing)) *
                                   kHatchEndShare);
}

// The outline's extents widened outward to multiples of the grid size.
struct GridExtents {
  std::int64_t x0, y0, x1, y1;
};

GridExtents GridAligned(const SURFACE_REGION& region) {
  int min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;
  region.get_min(&min_x, &min_y, &min_z);
  region.get_max(&max_x, &max_y, &max_z);
  const int g = korvoit::mesh::state().grid_size;
  auto up = [g](int v) { return static_cast<std::int64_t>(g) * (v / g + (v % g != 0 ? 1 : 0)); };
  return {min_x - min_x % g, min_y - min_y % g, up(max_x), up(max_y)};
}

void ConnectedHatch(N_POLYLIST* lines, const GridExtents& e, int s) {
  const std::int64_t m = EndMargin(s);
  const N_POLYLINE* previous = nullptr;
  for (std::int64_t x = e.x0 + s; x + m < e.x1; x += s) {
    auto* top = new_N2_VERTEX(static_cast<int>(x), static_cast<int>(e.y1), 0);
    auto* bottom = new_N2_VERTEX(static_cast<int>(x), static_cast<int>(e.y0), 0);
    if (previous != nullptr) {
      AppendHatchLine(lines, new_N2_VERTEX(*Vertex(previous->vertices.last)),
                      new_N2_VERTEX(*top));
    }
    AppendHatchLine(lines, top, bottom);
    previous = Polyline(lines->polylines.last);
  }
}

void LinesAlongY(N_POLYLIST* lines, const GridExtents& e, int s) {
  const std::int64_t m = EndMargin(s);
  for (std::int64_t x = e.x0 + s; x + m < e.x1; x += s) {
    AppendHatchLine(lines, static_cast<int>(x), static_cast<int>(e.y0), static_cast<int>(x),
                    static_cast<int>(e.y1));
  }
}

void LinesAlongX(N_POLYLIST* lines, const GridExtents& e, int s) {
  const std::int64_t m = EndMargin(s);
  for (std::int64_t y = e.y0 + s; y + m < e.y1; y += s) {
    AppendHatchLine(lines, static_cast<int>(e.x0), static_cast<int>(y), static_cast<int>(e.x1),
                    static_cast<int>(y));
  }
}

}  // namespace

void generate_hatch_lines(SURFACE_REGION& region, N_POLYLIST* lines) {
  const PARAMETERS& params = region.params;
  // Without a grid there are no grid-aligned extents to hatch.
  if (korvoit::mesh::state().grid_size <= 0) return;
  const GridExtents extents = GridAligned(region);
  // A spacing that is not positive would never leave the region.
  auto usable = [](int spacing) { return spacing > 0; };
  if (region.braces_allowed != 0) {
    const int s = params.con_value("Line Spacing");
    if (!usable(s)) return;
    if (params.value("UseDiagHatch") == kSwitchOn) {
      ConnectedHatch(lines, extents, s);
    } else {
      LinesAlongY(lines, extents, s);
    }
    return;
  }
  if (params.value("XHatch") == kSwitchOn) {
    const int sx = params.con_value("XHatchSpacing");
    if (usable(sx)) LinesAlongY(lines, extents, sx);
  }
  if (params.value("YHatch") != kSwitchOn) return;
  const int sy = params.con_value("YHatchSpacing");
  if (usable(sy)) LinesAlongX(lines, extents, sy);
}

void generate_projected_edges(SURFACE_REGION& region, N_POLYLIST* support_lines,
                              N_POLYLIST* hatch_lines) {
  const PARAMETERS& params = region.params;

  N_POLYLIST edges;
  if (region.outline) {
    N_POLYLIST copy(*region.outline);
    float inset = static_cast<float>(params.con_value("Unsupported Inset"));
    for (float replaced : kInsetReplaced) {
      if (inset == replaced) inset = kInsetReplacement;
    }
    // Each polygon keeps its signed area through the inset: the averager
    // tells holes from outer boundaries by it.
    ForEach(copy.polylines, [inset](LIST_ITEM* it) { Polyline(it)->inset(inset); });
    copy.calculate_extents();
    copy.open();
    edges.polylines.join(&copy.polylines);
    edges.calculate_extents();
  }

  const int double_edge = params.con_value("Double Edge Distance");
  if (double_edge != 0) {
    // An empty outline has no edges to average.
    if (edges.polylines.count > 0) {
      AVERAGER averager(region.use_edge_distance != 0 ? double_edge : kDefaultEdgeCell, 0,
                        &edges);
      const int skip_holes =
          static_cast<int>(params.value("Support Interior Perims")) == 0 ? 1 : 0;
      averager.extract_polylist(&edges, support_lines, skip_holes);
    }
  } else {
    support_lines->polylines.join(&edges.polylines);
  }

  region.evaluator.WidenSupportLine(support_lines, params.con_value("Minimum Base Width"),
                                    &region);
  support_lines->calculate_extents();
  support_lines->remove_shallow_points_3D(kEdgeShallowAngle);
  support_lines->calculate_extents();
  support_lines->quantize(region.web_mode != 0
                              ? params.con_value("Strand Spacing")
                              : static_cast<int>(korvoit::mesh::state().grid_size));
  if (hatch_lines->polylines.count > 1 && region.web_mode != 0) region.trim(support_lines);
  region.fix_height(support_lines);
  support_lines->calculate_extents();
}

void place_braces(N_POLYLIST* lines, N_POLYLIST* hatch_lines, N_POLYLIST* brace_tops,
                  int interval, const std::function<void(LIST_ITEM*)>& place) {
  ForEach(lines->polylines, [&](LIST_ITEM* line_item) {
    LIST& vertices = Polyline(line_item)->vertices;
    if (vertices.count < 2) return;
    std::int64_t run = -static_cast<std::int64_t>(interval);
    bool handled = false;
    for (LIST_ITEM* a = vertices.first; a != vertices.last; a = a->next) {
      const N2_VERTEX* from = Vertex(a);
      const N2_VERTEX* to = Vertex(a->next);
      const float squared = static_cast<float>(SquaredDistance(from, to, true));
      run += static_cast<std::int64_t>(std::sqrt(static_cast<double>(squared)));
      // A brace across a hatch line or another brace would collide with it.
      if (hatch_collision(from, to, hatch_lines, nullptr) != 0 ||
          any_collisions(from, to, brace_tops, nullptr) != 0) {
        run = -static_cast<std::int64_t>(interval);
        handled = true;
      } else if (run > interval) {
        place(a);
        run = -static_cast<std::int64_t>(interval);
        handled = true;
      }
    }
    if (!handled) {
      const int middle = vertices.count / 2 - 1;
      place(vertices.nth(middle));
    }
  });
}

void add_braces(REGION& region, N_POLYLIST* lines) {
  region.brace_side = 1;
  const int interval = region.params.con_value("Brace Interval");
  if (region.params.con_value("Brace Width") == 0) return;
  place_braces(lines, &region.hatch_lines, &region.brace_lines, interval,
               [&region](LIST_ITEM* anchor) { region.add_brace(anchor); });
}

void MakeEndsOfHatchLinesEndOnSupportLines(REGION& region) {
  const float reach = static_cast<float>(region.params.con_value("Line Spacing"));
  auto snap = [&region, reach](N2_VERTEX* end) {
    float best = kFarAway;
    const N2_VERTEX* nearest = nullptr;
    ForEach(region.support_lines.polylines, [&](LIST_ITEM* line) {
      ForEach(Polyline(line)->vertices, [&](LIST_ITEM* it) {
        const N2_VERTEX* v = Vertex(it);
        const float distance = std::sqrt(static_cast<float>(SquaredDistance(end, v, false)));
        if (distance < best) {
          best = distance;
          nearest = v;
        }
      });
    });
    if (nearest == nullptr || !(reach > best)) return;
    end->x = nearest->x;
    end->y = nearest->y;
    end->z = nearest->z;
    end->kind = kVertexBraceEnd;
  };
  ForEach(region.hatch_lines.polylines, [&snap](LIST_ITEM* it) {
    N_POLYLINE* line = Polyline(it);
    if (line->type == kLineBestFit || line->vertices.count == 0) return;
    snap(Vertex(line->vertices.first));
    snap(Vertex(line->vertices.last));
  });
}
