#include "korvoit/SupportGeneration/surface_hatch.h"

#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/grid_averaging.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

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

// The positions of the hatch lines across the grid-aligned range lo .. hi:
// as many lines, a spacing apart, as fit from lo + s while the last stays more
// than three tenths of a spacing short of hi, laid out with equal margins at
// both ends, so that a mirrored region gets the mirrored lines whichever way
// it faces.
struct Lattice {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

Lattice Positions(std::int64_t lo, std::int64_t hi, int s) {
  const std::int64_t m = EndMargin(s);
  Lattice lattice;
  for (std::int64_t x = lo + s; x + m < hi; x += s) ++lattice.count;
  lattice.first = lo + s + ((hi - lo) - (lattice.count + 1) * s) / 2;
  return lattice;
}

void ConnectedHatch(N_POLYLIST* lines, const GridExtents& e, int s) {
  const Lattice across = Positions(e.x0, e.x1, s);
  const N_POLYLINE* previous = nullptr;
  for (std::int64_t k = 0, x = across.first; k < across.count; ++k, x += s) {
    auto* top = new_N2_VERTEX(static_cast<int>(x), static_cast<int>(e.y1), 0);
    auto* bottom = new_N2_VERTEX(static_cast<int>(x), static_cast<int>(e.y0), 0);
    if (previous != nullptr) {
      AppendHatchLine(lines, new_N2_VERTEX(*Vertex(previous->vertices.last)), new_N2_VERTEX(*top));
    }
    AppendHatchLine(lines, top, bottom);
    previous = Polyline(lines->polylines.last);
  }
}

void LinesAlongY(N_POLYLIST* lines, const GridExtents& e, int s) {
  const Lattice across = Positions(e.x0, e.x1, s);
  for (std::int64_t k = 0, x = across.first; k < across.count; ++k, x += s) {
    AppendHatchLine(lines, static_cast<int>(x), static_cast<int>(e.y0), static_cast<int>(x),
                    static_cast<int>(e.y1));
  }
}

void LinesAlongX(N_POLYLIST* lines, const GridExtents& e, int s) {
  const Lattice across = Positions(e.y0, e.y1, s);
  for (std::int64_t k = 0, y = across.first; k < across.count; ++k, y += s) {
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
      AVERAGER averager(region.use_edge_distance != 0 ? double_edge : kDefaultEdgeCell, 0, &edges);
      const int skip_holes = static_cast<int>(params.value("Support Interior Perims")) == 0 ? 1 : 0;
      averager.extract_polylist(&edges, support_lines, skip_holes);
    }
  } else {
    support_lines->polylines.join(&edges.polylines);
  }

  region.evaluator.WidenSupportLine(support_lines, params.con_value("Minimum Base Width"), &region);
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

namespace {

// One support line as its vertices and their distances along it.
struct Walk {
  std::vector<LIST_ITEM*> items;
  std::vector<double> along;
  double length = 0.0;
  bool closed = false;  // the last vertex repeats the first
};

Walk WalkOf(LIST& vertices) {
  Walk walk;
  ForEach(vertices, [&walk](LIST_ITEM* it) {
    if (!walk.items.empty()) {
      const N2_VERTEX* from = Vertex(walk.items.back());
      walk.length += std::sqrt(static_cast<double>(SquaredDistance(from, Vertex(it), true)));
    }
    walk.items.push_back(it);
    walk.along.push_back(walk.length);
  });
  const N2_VERTEX* first = Vertex(walk.items.front());
  const N2_VERTEX* last = Vertex(walk.items.back());
  walk.closed = walk.items.size() > 3 && first->x == last->x && first->y == last->y;
  return walk;
}

// The vertex nearest to a distance along the line (a closed line's closing
// vertex stands for its first).
std::size_t NearestTo(const Walk& walk, double at) {
  const std::size_t count = walk.closed ? walk.items.size() - 1 : walk.items.size();
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i)
    if (std::fabs(walk.along[i] - at) < std::fabs(walk.along[best] - at)) best = i;
  return best;
}

// The middle of the run of vertices that share the smallest (sign -1 on the
// value: largest) x (axis 0) or y (axis 1) of a closed line, as a distance
// along it; a run through the line's start is one run.
double ExtremeOf(const Walk& walk, int axis, int sign) {
  const std::size_t count = walk.items.size() - 1;
  auto key = [&](std::size_t i) {
    const N2_VERTEX* v = Vertex(walk.items[i % count]);
    return static_cast<std::int64_t>(sign) * (axis == 0 ? v->x : v->y);
  };
  std::int64_t best = key(0);
  for (std::size_t i = 1; i < count; ++i) best = std::min(best, key(i));
  // Start the search for the run after a vertex that is not on it, so that
  // a run through the start is found whole.
  std::size_t from = 0;
  while (from < count && key(from) == best) ++from;
  if (from == count) return 0.0;  // every vertex on it: no extreme
  std::size_t i = from;
  while (key(i) != best) ++i;
  const std::size_t run_start = i;
  while (key(i + 1) == best) ++i;
  auto position = [&](std::size_t k) {
    return k < count ? walk.along[k] : walk.along[k - count] + walk.length;
  };
  const double middle = (position(run_start) + position(i)) / 2.0;
  return middle >= walk.length ? middle - walk.length : middle;
}

// Distances along a line at which it gets braces, one every spacing of its
// length: an open line's laid out with equal margins at both ends (one at
// its middle when it is shorter); a closed line's at the middles of its
// runs of smallest and largest x (and, on a line of four spacings or more,
// of smallest and largest y), with more spread evenly between them. Where the
// outline of a region starts, and which way its lines run, thus decides
// nothing: a region and its mirror image get mirrored braces.
std::vector<double> BraceTargets(const Walk& walk, double spacing) {
  std::vector<double> targets;
  if (!walk.closed) {
    const auto n = static_cast<std::int64_t>(std::floor(walk.length / spacing));
    if (n == 0) {
      targets.push_back(walk.length / 2.0);
      return targets;
    }
    const double first = (walk.length - static_cast<double>(n - 1) * spacing) / 2.0;
    for (std::int64_t k = 0; k < n; ++k)
      targets.push_back(first + static_cast<double>(k) * spacing);
    return targets;
  }
  std::vector<double> anchors = {ExtremeOf(walk, 0, 1), ExtremeOf(walk, 0, -1)};
  if (walk.length >= 4.0 * spacing) {
    anchors.push_back(ExtremeOf(walk, 1, 1));
    anchors.push_back(ExtremeOf(walk, 1, -1));
  }
  std::sort(anchors.begin(), anchors.end());
  for (std::size_t a = 0; a < anchors.size(); ++a) {
    const double from = anchors[a];
    const double to = a + 1 < anchors.size() ? anchors[a + 1] : anchors.front() + walk.length;
    targets.push_back(from);
    const auto between = static_cast<std::int64_t>(std::floor((to - from) / spacing)) - 1;
    for (std::int64_t k = 1; k <= between; ++k) {
      const double at =
          from + (to - from) * static_cast<double>(k) / static_cast<double>(between + 1);
      targets.push_back(at >= walk.length ? at - walk.length : at);
    }
  }
  return targets;
}

}  // namespace

void place_braces(N_POLYLIST* lines, N_POLYLIST* hatch_lines, N_POLYLIST* brace_tops, int interval,
                  const std::function<void(LIST_ITEM*)>& place) {
  // A brace stands every two intervals of walked length.
  const double spacing = 2.0 * std::max(interval, 1);
  ForEach(lines->polylines, [&](LIST_ITEM* line_item) {
    LIST& vertices = Polyline(line_item)->vertices;
    if (vertices.count < 2) return;
    const Walk walk = WalkOf(vertices);
    std::vector<std::size_t> placed;
    for (const double target : BraceTargets(walk, spacing)) {
      const std::size_t at = NearestTo(walk, target);
      if (std::find(placed.begin(), placed.end(), at) != placed.end()) continue;
      // A brace on a segment across a hatch line or another brace would
      // collide with it.
      const std::size_t last = walk.items.size() - 1;
      auto crosses = [&](std::size_t a, std::size_t b) {
        const N2_VERTEX* from = Vertex(walk.items[a]);
        const N2_VERTEX* to = Vertex(walk.items[b]);
        return hatch_collision(from, to, hatch_lines, nullptr) != 0 ||
               any_collisions(from, to, brace_tops, nullptr) != 0;
      };
      if (at < last && crosses(at, at + 1)) continue;
      if (at > 0 ? crosses(at - 1, at) : walk.closed && crosses(last - 1, last)) continue;
      placed.push_back(at);
      // The anchor's next vertex gives the brace its direction; the closing
      // vertex has none, so a closed line's start stands for it.
      place(walk.items[at]);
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
