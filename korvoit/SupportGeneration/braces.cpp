#include "korvoit/SupportGeneration/braces.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_floor.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace {

// A brace needs this much room above the surface it would stand on.
constexpr int kMinBraceClearance = 100;
// Fins start this far out from the support line.
constexpr int kFinGap = 20;
// Over a surface, the foot of a hollow fin digs this far into it.
constexpr int kFinFootDig = 36;
// A fin whose foot lies more than this below the floor under its anchor
// would hang in the air.
constexpr int kMaxFinFootDrop = 49;
// "Brace Push Up" loses this much when "Top Height" is negative.
constexpr int kPushUpLossWithoutTopHeight = 2;
// Feet reach this far out from the anchor and stand at least this high.
constexpr int kFootReach = 150;
constexpr int kMinFootHeight = 75;
// A web brace is not hung from an anchor whose floor lies more than this
// above the floor under its apex.
constexpr int kMaxApexFloorDrop = 400;
// The spit test looks at most this many vertices along the line and counts a
// floor this many grid boxes higher as a rim.
constexpr int kSpitSearchVertices = 7;
constexpr int kSpitRimBoxes = 5;

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }

LIST_ITEM* next_item(const LIST_ITEM* it) {
  return it->list != nullptr && it == it->list->last ? nullptr : it->next;
}
LIST_ITEM* previous_item(const LIST_ITEM* it) {
  return it->list != nullptr && it == it->list->first ? nullptr : it->previous;
}

int con(const REGION& region, const char* name) { return region.params.con_value(name); }

// The anchor P of a brace, the next vertex Q and the unit XY direction from
// Q to P.
struct Anchor {
  N2_VERTEX* p = nullptr;
  N2_VERTEX* q = nullptr;
  double dx = 0.0;
  double dy = 0.0;
};

// The anchor, when a brace may be built there at all: P and Q apart in XY,
// and P not too close above the surface below it.
bool anchor_of(const REGION& region, LIST_ITEM* item, Anchor* anchor) {
  if (item == nullptr || item->next == nullptr) return false;
  anchor->p = V(item);
  anchor->q = V(item->next);
  const double ex = static_cast<double>(anchor->p->x) - anchor->q->x;
  const double ey = static_cast<double>(anchor->p->y) - anchor->q->y;
  const double run = std::sqrt(ex * ex + ey * ey);
  if (run == 0.0) return false;
  anchor->dx = ex / run;
  anchor->dy = ey / run;
  if (const SURFACE_GRID* surface = region.closest_upfacing(anchor->p)) {
    int height = 0;
    surface->z_value(anchor->p, &height);
    if (static_cast<long long>(anchor->p->z) - height < kMinBraceClearance) return false;
  }
  return true;
}

// p + distance along (nx, ny), offsets truncated, at height z.
N2_VERTEX offset(const N2_VERTEX& p, double distance, double nx, double ny, int z) {
  return N2_VERTEX(truncate_to_int32(p.x + std::trunc(distance * nx)),
                   truncate_to_int32(p.y + std::trunc(distance * ny)), z);
}

// Pulls the point's XY onto the platform; true when it had to move.
// Integer coordinates and the platform limits share one unit (thousandths
// of an inch), so they compare directly.
bool clamp_to_platform(const REGION& region, N2_VERTEX* v) {
  const int x = std::clamp(v->x, region.platform_min[0],
                           std::max(region.platform_min[0], region.platform_max[0]));
  const int y = std::clamp(v->y, region.platform_min[1],
                           std::max(region.platform_min[1], region.platform_max[1]));
  const bool moved = x != v->x || y != v->y;
  v->x = x;
  v->y = y;
  return moved;
}

// Brace walls may touch the part they stand beside or hold up by this much
// (the grids' heights are truncated to whole thousandths).
constexpr int kPartTouch = 5;

// True when a brace wall from a to b (XY), spanning z_low .. z_high, would
// pass through the part: the solid is sampled every half grid box along it.
// A brace that sticks out sideways must not be printed inside a wall of the
// part beside it. Without a solid nothing can be told and nothing is
// dropped.
bool enters_part(const N2_VERTEX& a, const N2_VERTEX& b, int z_low, int z_high) {
  if (korvoit::regionfinding::state().solid_rep == nullptr || z_high - z_low <= 2 * kPartTouch)
    return false;
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double step = std::max(1, korvoit::mesh::state().grid_size / 2);
  const int samples = static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) / step));
  for (int k = 0; k <= samples; ++k) {
    const double t = samples == 0 ? 0.0 : static_cast<double>(k) / samples;
    if (korvoit::regionfinding::state().solid_rep->SolidWithin(
            truncate_to_int32(a.x + dx * t), truncate_to_int32(a.y + dy * t), z_low + kPartTouch,
            z_high - kPartTouch))
      return true;
  }
  return false;
}

// A new open line of type 1 through the points.
N_POLYLINE* brace_line(std::initializer_list<N2_VERTEX> points) {
  auto* line = new N_POLYLINE();
  line->type = kLineBrace;
  for (const N2_VERTEX& p : points) line->vertices.append(new_N2_VERTEX(p));
  return line;
}

// One fin of a curtain brace.
struct Fin {
  N2_VERTEX top;    // T, out from the anchor at its height
  N2_VERTEX foot;   // Fp, on the floor
  N2_VERTEX lower;  // U, at the anchor's XY
  int width = 0;
  bool dropped = false;
};

}  // namespace

void build_brace(REGION& region, LIST_ITEM* item) {
  if (region.web_mode != 0)
    AddTriBraceLinesAsSupportLines(region, item);
  else
    AddTriangluarBraces(region, item);
}

N2_VERTEX* extender(const N2_VERTEX* a, const N2_VERTEX* b, int distance) {
  return extend_line(a, b, distance);
}

void AddTriangluarBraces(REGION& region, LIST_ITEM* item) {
  Anchor anchor;
  if (!anchor_of(region, item, &anchor)) return;
  int top_minimum = con(region, "Minimum Top Brace Width");
  if (top_minimum == 0) top_minimum = 1;
  const int brace_width = con(region, "Minimum Brace Width");
  const int e = std::min(top_minimum, brace_width);
  if (e <= 0) return;
  const int top_height = con(region, "Top Height");
  // The fins push up into the part no further than the support line's own
  // top does.
  const int reach_up = region.top_reach();
  const int lift = std::min(
      con(region, "Brace Push Up") - (top_height < 0 ? kPushUpLossWithoutTopHeight : top_height),
      reach_up);
  const bool solid = con(region, "Use Solid Braces") != 0;
  if (lh_is_on_spit(region, item)) return;

  N2_VERTEX& p = *anchor.p;
  const bool over_surface = region.closest_upfacing(&p) != nullptr;
  const double normals[2][2] = {{-anchor.dy, anchor.dx}, {anchor.dy, -anchor.dx}};
  Fin fins[2];
  for (int side = 0; side < 2; ++side) {
    const double nx = normals[side][0];
    const double ny = normals[side][1];
    Fin& fin = fins[side];
    fin.top = offset(p, kFinGap + e / 2, nx, ny, p.z);
    const long long reach = static_cast<long long>(p.z) + lift;
    const N2_VERTEX probe = offset(p, kFinGap + brace_width / 2, nx, ny, p.z);
    int width = static_cast<int>(
        std::min<long long>(brace_width, std::llabs(reach - floor_under(region, probe))));
    fin.foot = offset(p, kFinGap + width / 2, nx, ny, p.z);
    const int foot_floor = floor_under(region, fin.foot);
    fin.foot.z = foot_floor;
    width = static_cast<int>(std::min<long long>(width, std::llabs(reach - foot_floor)));
    fin.lower = N2_VERTEX(p.x, p.y, p.z);
    if (solid) {
      fin.lower.z = floor_under(region, p);
    } else {
      if (over_surface && foot_floor != 0) fin.foot.z -= kFinFootDig;
      fin.lower.z = fin.foot.z + width / 2;
    }
    fin.width = width;
  }
  const int w = fins[0].width;
  const int h = fins[1].width;

  if (!over_surface) {
    const int bottom = con(region, "Support Bottom");
    N2_VERTEX base(p.x, p.y, bottom);
    // A foot never stands taller than the surface the anchor holds up.
    const long long ceiling = static_cast<long long>(p.z) + reach_up;
    const int foot_top_z = static_cast<int>(
        std::min<long long>(std::max(floor_under(region, p) + h / 4, kMinFootHeight), ceiling));
    const N2_VERTEX foot_top(p.x, p.y, foot_top_z);
    const int foot_z =
        static_cast<int>(std::min<long long>(std::max(kMinFootHeight, bottom + h / 4), ceiling));
    const N2_VERTEX left = offset(p, kFootReach, -anchor.dy, anchor.dx, foot_z);
    const N2_VERTEX right = offset(p, kFootReach, anchor.dy, -anchor.dx, foot_z);
    std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> left_end(
        extender(&base, &left, w / 2 + w / 20), delete_N2_VERTEX);
    std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> right_end(
        extender(&base, &right, h / 2 + h / 20), delete_N2_VERTEX);
    if (left_end && right_end) {
      const bool left_moved = clamp_to_platform(region, left_end.get());
      const bool right_moved = clamp_to_platform(region, right_end.get());
      const bool base_moved = clamp_to_platform(region, &base);
      // A foot that would run through the part is not built, and its side's
      // fin goes with it, as with a foot off the platform.
      const int foot_top_height = std::max(foot_top.z, foot_z);
      const bool left_inside = enters_part(base, *left_end, bottom, foot_top_height);
      const bool right_inside = enters_part(base, *right_end, bottom, foot_top_height);
      fins[0].dropped = left_moved || base_moved || left_inside;
      fins[1].dropped = right_moved || right_inside;
      N2_VERTEX left_floor = *left_end;
      N2_VERTEX right_floor = *right_end;
      left_floor.z = bottom;
      right_floor.z = bottom;
      if (!left_inside) {
        region.brace_lines.polylines.append(brace_line({foot_top, *left_end}));
        region.brace_bottom_lines.polylines.append(brace_line({base, left_floor}));
      }
      if (!right_inside) {
        region.brace_lines.polylines.append(brace_line({foot_top, *right_end}));
        region.brace_bottom_lines.polylines.append(brace_line({base, right_floor}));
      }
    }
  }

  for (Fin& fin : fins) {
    clamp_to_platform(region, &fin.top);
    clamp_to_platform(region, &fin.foot);
    clamp_to_platform(region, &fin.lower);
  }
  clamp_to_platform(region, &p);

  const int anchor_floor = floor_under(region, p);
  for (const Fin& fin : fins) {
    if (fin.dropped || static_cast<long long>(anchor_floor) - fin.foot.z > kMaxFinFootDrop)
      continue;
    // Nor is a fin built into the part beside the anchor.
    if (enters_part(p, fin.top, fin.foot.z, p.z)) continue;
    N2_VERTEX top = fin.top;
    top.z = p.z + lift;
    const N2_VERTEX raised(p.x, p.y, p.z + lift);
    region.brace_lines.polylines.append(brace_line({top, raised}));
    region.brace_bottom_lines.polylines.append(brace_line({fin.foot, fin.lower}));
  }
}

void AddTriBraceLinesAsSupportLines(REGION& region, LIST_ITEM* item) {
  Anchor anchor;
  if (!anchor_of(region, item, &anchor)) return;
  const int offset_width = con(region, "Triangular Offset Width");
  if (offset_width < 0) return;
  N2_VERTEX& p = *anchor.p;
  N2_VERTEX& q = *anchor.q;
  const N2_VERTEX middle(truncate_to_int32((static_cast<double>(p.x) + q.x) / 2),
                         truncate_to_int32((static_cast<double>(p.y) + q.y) / 2), p.z);
  const bool left = region.brace_side == 1;
  N2_VERTEX apex = left ? offset(middle, offset_width, -anchor.dy, anchor.dx, p.z)
                        : offset(middle, offset_width, anchor.dy, -anchor.dx, p.z);
  clamp_to_platform(region, &apex);
  if (static_cast<long long>(floor_under(region, p)) - floor_under(region, apex) >
      kMaxApexFloorDrop)
    return;

  apex.z = p.z + std::min(con(region, "Brace Push Up"), region.top_reach());
  region.brace_side = region.brace_side == 1 ? 0 : 1;
  N2_VERTEX start = p;
  N2_VERTEX end = q;
  start.kind = kVertexBraceEnd;
  end.kind = kVertexBraceEnd;
  region.brace_lines.polylines.append(brace_line({start, apex, end}));
  p.kind = kVertexBraceCarrier;
  q.kind = kVertexBraceCarrier;
}

bool lh_is_on_spit(const REGION& region, LIST_ITEM* item) {
  const long long rim = static_cast<long long>(floor_under(region, *V(item))) +
                        static_cast<long long>(kSpitRimBoxes) * korvoit::mesh::state().grid_size;
  int count = 0;
  bool found = false;
  // One walk in one direction: passes vertices until a rim or the line's
  // end, or until the shared count runs past the search length.
  auto walk = [&](LIST_ITEM* from, LIST_ITEM* (*advance)(const LIST_ITEM*)) {
    for (LIST_ITEM* it = from; it; it = advance(it)) {
      if (floor_under(region, *V(it)) > rim) {
        if (advance(it) == nullptr)
          ++count;  // a rim at the line's very end only counts
        else
          found = true;
        return;
      }
      if (++count >= kSpitSearchVertices) return;
    }
  };
  walk(next_item(item), next_item);
  if (count < kSpitSearchVertices) walk(previous_item(item), previous_item);
  return found && count != kSpitSearchVertices;
}
