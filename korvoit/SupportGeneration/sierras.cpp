// Sierras and separators: the teeth cut into the top and bottom edges of a
// curtain, and the openings that lift its bottom edge off the platform.
#include "korvoit/SupportGeneration/sierras.h"

#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/base/list.h"

#include <algorithm>

namespace {

// Vertices on the x grid of the hatch lines are lowered this much, so the
// crossing curtains do not meet the part at one spot twice.
constexpr int kGridLineDip = 25;
// A moved sierra vertex stays this far off the opposite edge.
constexpr int kOppositeEdgeGap = 20;
// A separator foot under a contact run is this much lower than a separator.
constexpr int kFootBelowSeparator = 50;
// Openings are this much narrower than "Opening Bottom Width" at the top of
// their sloping sides.
constexpr int kOpeningSideLoss = 70;

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

int con(const REGION& region, const char* name) { return region.params.con_value(name); }

// The state of the walk along a sierra edge.
struct Runs {
  bool in_contact = false;
  double gap = 0.0;
  double contact = 0.0;

  void switch_state() {
    in_contact = !in_contact;
    gap = 0.0;
    contact = 0.0;
  }
};

}  // namespace

void add_sierras(REGION& region, N_POLYLINE* line, N_POLYLINE* opposite, int contact, int space,
                 int height, int type) {
  const int spacing = con(region, "Line Spacing");
  int min_x = 0, min_y = 0, min_z = 0;
  region.get_min(&min_x, &min_y, &min_z);
  const int g = korvoit::mesh::state().grid_size;
  // Half a box before the region's lowest grid line.
  const int x0 = g > 0 ? min_x - min_x % g - g / 2 : min_x;
  if (space > 0) add_sierra(region, line, opposite, contact, space - g, height, type);
  const LIST& vertices = line->vertices;
  if (vertices.count > 0 && V(vertices.first)->y == V(vertices.last)->y)
    fix_x_sierra(region, line, x0 + spacing, spacing);
}

void add_sierra(REGION& region, N_POLYLINE* line, N_POLYLINE* opposite, int contact, int space,
                int height, int type) {
  const LIST& vertices = line->vertices;
  if (vertices.count < 3) return;
  const double total = line->length();
  if (total <= con(region, "Minimum Top Brace Width")) return;

  const int bottom = con(region, "Support Bottom");
  const bool use_sierras = con(region, "Use Sierras") != 0;
  const bool use_separators = con(region, "Use Separators") != 0;
  const int separator = con(region, "Separator Height");
  const int opening = con(region, "Opening Height");
  const double run_limit = static_cast<double>(space) + contact;
  const double opening_width =
      static_cast<double>(con(region, "Opening Bottom Width")) - kOpeningSideLoss;

  Runs runs;
  bool platform_run = false;
  double remaining = total;
  for (LIST_ITEM* it = step(vertices, vertices.first); it; it = step(vertices, it)) {
    N2_VERTEX* v = V(it);
    const double d = dist2d(V(it->previous), v);
    remaining -= d;
    const int old_z = v->z;
    if (type == kSierraTop) {
      if (v->z > bottom && !runs.in_contact) {
        v->z += height;
        CheckSierraZLimit(opposite, v, kSierraTop, old_z);
      }
    } else if (type == kSierraBottom) {
      if (use_sierras && v->z > bottom && !runs.in_contact) {
        v->z += height;
        CheckSierraZLimit(opposite, v, kSierraBottom, old_z);
        platform_run = false;
      }
      if (use_separators && v->z == bottom) {
        v->z += runs.in_contact ? separator - kFootBelowSeparator : opening + separator;
        CheckSierraZLimit(opposite, v, kSierraBottom, old_z);
        platform_run = true;
      }
    } else {
      continue;
    }

    // A run changes only while enough line remains for the next one, so the
    // line's tail keeps the state it has.
    if (!platform_run) {
      if (runs.in_contact) {
        if (runs.contact >= contact && remaining > run_limit)
          runs.switch_state();
        else
          runs.contact += d;
      } else {
        if (runs.gap >= space && remaining > run_limit)
          runs.switch_state();
        else
          runs.gap += d;
      }
    } else {
      if (runs.in_contact) {
        if (remaining > opening_width)
          runs.switch_state();
        else
          runs.contact += d;
      } else {
        if (runs.gap >= opening_width && remaining > opening_width)
          runs.switch_state();
        else
          runs.gap += d;
      }
    }
  }
}

void fix_x_sierra(const REGION& region, N_POLYLINE* line, int start, int step_x) {
  if (step_x <= 0) return;
  const LIST& vertices = line->vertices;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    N2_VERTEX* v = V(it);
    if ((static_cast<long long>(v->x) - start) % step_x != 0) continue;
    int z = 0;
    region.GetZ_Value(v, &z);
    if (static_cast<long long>(v->z) >= static_cast<long long>(z) - kGridLineDip)
      v->z -= kGridLineDip;
  }
}

void CheckSierraZLimit(const N_POLYLINE* opposite, N2_VERTEX* vertex, int type, int old_z) {
  int z = 0;
  if (!GetOppositeVtxZ(opposite, vertex, &z)) return;
  if (type == kSierraTop) {
    const int limit = z + kOppositeEdgeGap;
    if (vertex->z < limit) vertex->z = std::min(limit, old_z);
  } else if (type == kSierraBottom) {
    const int limit = z - kOppositeEdgeGap;
    if (vertex->z > limit) vertex->z = std::max(limit, old_z);
  }
}

bool GetOppositeVtxZ(const N_POLYLINE* line, const N2_VERTEX* vertex, int* z) {
  if (line == nullptr) return false;
  const LIST& vertices = line->vertices;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    if (V(it)->x == vertex->x && V(it)->y == vertex->y) {
      *z = V(it)->z;
      return true;
    }
  }
  return false;
}
