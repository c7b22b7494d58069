/*
 * Picks the low boxes of a height grid that still need support, places one point for each and
 * chains the points into lines. Cells are judged from lowest to highest, and each accepted low
 * floods coverage that decides whether later cells still count as low. The state and flat arrays
 * carry this between flood and test; flat holds the level steps since the last source or climb, or
 * -1 where no flood has come by. Joining line ends is a separate call on the region's own lists,
 * to be made once the chained lines are on its hatch list.
 */
#include "korvoit/SupportGeneration/best_fit_low_points.h"

#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/surface_region.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numeric>

namespace {

// Boxes above this height hold no surface.
constexpr std::uint16_t kHighestFilled = 64999;
// Boxes below this height can carry a support point.
constexpr std::uint16_t kUsableBelow = 60000;
// The nearest-vertex search starts beyond any part.
constexpr float kFarAway = 10000000.0f;

// The eight neighbours, in the order both the flood and the low-point test
// look at them.
constexpr int kNeighbours[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                   {-1, -1}, {1, -1}, {1, 1},  {-1, 1}};

std::uint16_t box_height(const SURFACE_REGION& r, int cell) {
  return r.height(cell / r.y_num, cell % r.y_num);
}

// Stops as soon as visit returns false. Bounds are checked on column and row before the two are
// combined, because row -1 would otherwise turn into the last row of the previous column.
template <class Visit>
void each_neighbour(const SURFACE_REGION& r, int cell, Visit visit) {
  const int column = cell / r.y_num, row = cell % r.y_num;
  for (const auto& d : kNeighbours) {
    const int c = column + d[0], w = row + d[1];
    if (c < 0 || w < 0 || c >= r.x_num || w >= r.y_num) continue;
    if (!visit(c * r.y_num + w)) return;
  }
}

int grid_origin(int min) {
  const int g = korvoit::mesh::state().grid_size;
  return g == 0 ? min : min - min % g;
}

}  // namespace

// Spreads breadth-first from start. A climb resets the level count to 0 and a level step adds 1:
// with reach 3, the first and second level boxes are covered and queued, while the third only
// records its count of 3 and stays open.
void MarkCellNeighbors(const SURFACE_REGION& region, int reach, std::vector<int>& state,
                       std::vector<int>& flat, int start) {
  std::deque<int> queue{start};
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    if (state[c] == kCellEmpty) continue;
    const std::uint16_t hc = box_height(region, c);
    each_neighbour(region, c, [&](int m) {
      if (state[m] == kCellEmpty) return true;
      const std::uint16_t hm = box_height(region, m);
      if (hc < hm) {
        // Worked out before flat is overwritten. A covered cell whose count is reach or more was
        // closed by the main loop without a flood of its own, so a shorter way in has to queue it
        // again.
        const bool far = flat[m] >= reach && state[m] == kCellCovered;
        flat[m] = 0;
        if (far || state[m] == kCellOpen) {
          state[m] = kCellCovered;
          queue.push_back(m);
        }
      } else if (hc == hm) {
        bool far = false;
        if (flat[m] == -1 || flat[c] + 1 < flat[m]) {
          far = flat[m] >= reach && state[m] == kCellCovered;
          flat[m] = flat[c] + 1;
        }
        if ((state[m] == kCellOpen || far) && flat[m] < reach) {
          state[m] = kCellCovered;
          queue.push_back(m);
        }
      }
      return true;
    });
  }
}

bool JudgeNeighbors(const SURFACE_REGION& region, int reach, const std::vector<int>& flat,
                    int cell) {
  const std::uint16_t h = box_height(region, cell);
  bool low = true;
  // Empty neighbours need no test here: their heights exceed 64999, so they are never lower than
  // or level with a box that holds surface.
  each_neighbour(region, cell, [&](int m) {
    const std::uint16_t hm = box_height(region, m);
    if (hm < h || (hm == h && flat[m] != -1 && flat[m] < reach)) low = false;
    return low;
  });
  return low;
}

// The pull on each axis stays between -1 and 1 and is halved, so the point does not leave its own
// box. With x0 1000, grid size 50, column 4 and only the three boxes of column 5 usable, x is 1000
// + (0.5 + 4 + 0.5) * 50 = 1250, against 1225 at the centre.
void setLowestPointByNeighbors(const SURFACE_REGION& region, int column, int row, N2_VERTEX* point,
                               int x0, int y0) {
  auto usable = [&](int c, int w) {
    return c >= 0 && w >= 0 && c < region.x_num && w < region.y_num &&
           region.height(c, w) < kUsableBelow;
  };
  const int i = column, j = row;
  double cx = 0.0, cy = 0.0;
  if (usable(i - 1, j)) cx -= 0.5;
  if (usable(i + 1, j)) cx += 0.5;
  if (usable(i, j - 1)) cy -= 0.5;
  if (usable(i, j + 1)) cy += 0.5;
  if (usable(i - 1, j - 1)) cx -= 0.25, cy -= 0.25;
  if (usable(i - 1, j + 1)) cx -= 0.25, cy += 0.25;
  if (usable(i + 1, j - 1)) cx += 0.25, cy -= 0.25;
  if (usable(i + 1, j + 1)) cx += 0.25, cy += 0.25;
  const double g = korvoit::mesh::state().grid_size;
  point->x = truncate_to_int32(x0 + (0.5 * cx + i + 0.5) * g);
  point->y = truncate_to_int32(y0 + (0.5 * cy + j + 0.5) * g);
  point->z = region.height(i, j);
}

void SupportLowestPoint(SURFACE_REGION& region, N_POLYLIST* support_lines,
                        N_POLYLIST* hatch_lines) {
  if (!region.outline) return;
  GenerateBestFitLineSupportsForALLLowPoints(region, grid_origin(region.outline->min[0]),
                                             grid_origin(region.outline->min[1]), support_lines,
                                             hatch_lines);
}

void GenerateBestFitLineSupportsForALLLowPoints(SURFACE_REGION& region, int x0, int y0,
                                                N_POLYLIST* support_lines,
                                                N_POLYLIST* hatch_lines) {
  const int g = korvoit::mesh::state().grid_size;
  const int spacing = region.params.con_value("Line Spacing");
  // Spacing 200 with grid size 50 gives 150, a reach of 3 boxes. The value is stored even when the
  // size check below ends the pass.
  region.cell_reach = spacing / 2 + g;
  if (region.x_num <= 0 || region.y_num <= 0 || g <= 0) return;
  const int reach = region.cell_reach / g;
  const int n = region.x_num * region.y_num;

  std::vector<int> state(static_cast<std::size_t>(n)), flat(static_cast<std::size_t>(n), -1);
  for (int k = 0; k < n; ++k)
    state[k] = box_height(region, k) > kHighestFilled ? kCellEmpty : kCellOpen;
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Lowest first, so a cell is judged only after all lower cells have been settled. Row and column
  // break ties, which keeps the chosen points independent of how std::sort orders equal elements.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const std::uint16_t ha = box_height(region, a), hb = box_height(region, b);
    if (ha != hb) return ha < hb;
    if (a % region.y_num != b % region.y_num) return a % region.y_num < b % region.y_num;
    return a / region.y_num < b / region.y_num;
  });

  // Seeding from the existing lines: what they reach needs no new support.
  auto seed = [&](const N_POLYLINE* line) {
    // Just the vertices act as sources; boxes between two vertices are covered only if a flood
    // gets there.
    ForEachItem<N2_VERTEX>(line->vertices, [&](const N2_VERTEX* v) {
      // Subtracting 0.5 undoes the half-box offset of a centre: x 1225 with x0 1000 and grid size
      // 50 gives column 4.
      const int column = static_cast<int>((static_cast<double>(v->x) - x0) / g - 0.5);
      const int row = static_cast<int>((static_cast<double>(v->y) - y0) / g - 0.5);
      const long long cell = static_cast<long long>(column) * region.y_num + row;
      if (cell < 0 || cell >= n) return;
      const int k = static_cast<int>(cell);
      if (state[k] == kCellOpen) state[k] = kCellCovered;
      flat[k] = 0;
      MarkCellNeighbors(region, reach, state, flat, k);
    });
  };
  if (support_lines != nullptr)
    ForEachItem<N_POLYLINE>(support_lines->polylines, [&](const N_POLYLINE* line) {
      if (line->vertices.count >= 1) seed(line);
    });
  if (hatch_lines != nullptr)
    ForEachItem<N_POLYLINE>(hatch_lines->polylines, [&](const N_POLYLINE* line) {
      if (line->vertices.count >= 2) seed(line);
    });

  int lows = 0;
  // On a level strip one box wide with reach 3, box 0 becomes a low and its flood covers boxes 1
  // and 2. Box 3 is rejected because box 2 has a count below 3, and box 4 becomes the next low.
  for (const int k : order) {
    if (state[k] != kCellOpen) continue;
    if (JudgeNeighbors(region, reach, flat, k)) {
      state[k] = kCellLow;
      flat[k] = 0;
      MarkCellNeighbors(region, reach, state, flat, k);
      ++lows;
    } else {
      state[k] = kCellCovered;
    }
  }

  // Chain the support points, column by column, into lines.
  const long long reach2 = static_cast<long long>(spacing) * spacing;
  std::vector<std::unique_ptr<N_POLYLINE>> lines;
  auto dist2 = [](const N2_VERTEX& a, const N2_VERTEX& b) {
    const long long dx = static_cast<long long>(a.x) - b.x, dy = static_cast<long long>(a.y) - b.y;
    return dx * dx + dy * dy;
  };
  for (int k = 0, taken = 0; k < n && taken < lows; ++k) {
    if (state[k] != kCellLow) continue;
    ++taken;
    N2_VERTEX point;
    setLowestPointByNeighbors(region, k / region.y_num, k % region.y_num, &point, x0, y0);
    bool placed = false;
    // The first line in creation order with an end in range takes the point, even if a later line
    // is nearer. With spacing 200, an end 199 away qualifies and one exactly 200 away does not.
    for (auto& line : lines) {
      LIST& v = line->vertices;
      if (dist2(point, *static_cast<N2_VERTEX*>(v.last->data)) < reach2) {
        v.append(new_N2_VERTEX(point.x, point.y, point.z));
      } else if (dist2(point, *static_cast<N2_VERTEX*>(v.first->data)) < reach2) {
        v.prepend(new_N2_VERTEX(point.x, point.y, point.z));
      } else {
        continue;
      }
      placed = true;
      break;
    }
    if (placed) continue;
    auto line = std::make_unique<N_POLYLINE>();
    line->type = kLineBestFit;
    line->vertices.append(new_N2_VERTEX(point.x, point.y, point.z));
    lines.push_back(std::move(line));
  }
  if (hatch_lines != nullptr)
    for (const auto& line : lines) hatch_lines->AddPolyline(*line);
}

// Run this once per region: the old ends stay as inner vertices and new ones are added outside
// them, so a second call would add duplicates at the same spots.
void MakeEndsOfBottomLinesEndOnSupportHatchLines(SURFACE_REGION& region) {
  std::vector<const N2_VERTEX*> candidates;
  ForEachItem<N_POLYLINE>(region.support_lines.polylines, [&](const N_POLYLINE* line) {
    ForEachItem<N2_VERTEX>(line->vertices, [&](const N2_VERTEX* v) {
      if (v->end_mark != kEndMarkExtended) candidates.push_back(v);
    });
  });
  ForEachItem<N_POLYLINE>(region.hatch_lines.polylines, [&](const N_POLYLINE* line) {
    // Best-fit lines are left out as targets; otherwise each end would find itself at distance 0.
    if (line->type == kLineBestFit || line->vertices.count < 2) return;
    ForEachItem<N2_VERTEX>(line->vertices, [&](const N2_VERTEX* v) { candidates.push_back(v); });
  });
  // With nothing to join to, a best-fit line keeps its own ends.
  if (candidates.empty()) return;
  // Distance is measured in XY only. The strict comparison keeps the first of equal candidates, so
  // support-line vertices, gathered first, win ties against hatch lines.
  auto nearest = [&](const N2_VERTEX& to) {
    const N2_VERTEX* best = nullptr;
    float best_distance = kFarAway;
    for (const N2_VERTEX* c : candidates) {
      const long long dx = static_cast<long long>(c->x) - to.x;
      const long long dy = static_cast<long long>(c->y) - to.y;
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d < best_distance) {
        best_distance = d;
        best = c;
      }
    }
    return best;
  };
  ForEachItem<N_POLYLINE>(region.hatch_lines.polylines, [&](N_POLYLINE* line) {
    if (line->type != kLineBestFit || line->vertices.count == 0) return;
    LIST& v = line->vertices;
    // Read before the prepend, which makes first and last differ even on a one-point line. Such a
    // line gets a single join instead of the same vertex at both ends.
    const bool single = v.first == v.last;
    const N2_VERTEX* at_first = nearest(*static_cast<N2_VERTEX*>(v.first->data));
    const N2_VERTEX* at_last = nearest(*static_cast<N2_VERTEX*>(v.last->data));
    if (at_first != nullptr) {
      N2_VERTEX* end = new_N2_VERTEX(at_first->x, at_first->y, at_first->z);
      end->kind = kVertexBraceEnd;
      v.prepend(end);
    }
    if (!single && at_last != nullptr) {
      N2_VERTEX* end = new_N2_VERTEX(at_last->x, at_last->y, at_last->z);
      end->kind = kVertexBraceEnd;
      v.append(end);
    }
  });
}
