// Merging and subtracting surface regions: whether a region lies on an
// up-facing surface, whether another region can be absorbed into it, and the
// removal of boxes that another region's surface already shields from below.
// The region manager's merge and subtraction passes use these.
#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/support_floor.h"

#include <cstdlib>

namespace {

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

long long height_gap(int a, int b) { return std::llabs(static_cast<long long>(a) - b); }

}  // namespace

N2_VERTEX SURFACE_REGION::box_point(int column, int row) const {
  return N2_VERTEX(x_center(column), y_center(row), height(column, row));
}

int SURFACE_REGION::touches_upfacing(int tolerance) const {
  const SURFACE_GRID* surface = nullptr;
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) == kEmptyHeight) continue;
      const N2_VERTEX point = box_point(i, j);
      if (surface == nullptr) {
        // The first box picks the surface the whole region must lie on.
        surface = touches_upfacer(&point, tolerance);
        if (surface == nullptr) return 0;
        continue;
      }
      int h = 0;
      if (surface->z_value(&point, &h) == 0 || height_gap(h, point.z) > tolerance) return 0;
    }
  }
  return 1;
}

int SURFACE_REGION::incorporate(LINE_REGION* other, int tolerance) {
  if (other == nullptr || !other->line) return 0;
  const LIST& vertices = other->line->vertices;
  for (LIST_ITEM* it = vertices.first; it != nullptr; it = step(vertices, it)) {
    const auto* v = static_cast<const N2_VERTEX*>(it->data);
    int h = 0;
    if (z_value(v, &h) == 0 || height_gap(h, v->z) >= tolerance) return 0;
  }
  return 1;
}

int SURFACE_REGION::incorporate(SURFACE_REGION* other, int tolerance) {
  // Grids of different box sizes cannot be joined; absorbing the other
  // anyway would lose it.
  if (other == nullptr || other == this || other->x_inc != x_inc || other->y_inc != y_inc) return 0;
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) == kEmptyHeight) continue;
      const N2_VERTEX point = box_point(i, j);
      int h = 0;
      if (other->z_value(&point, &h) == 0 || height_gap(h, point.z) >= tolerance) continue;
      join(*other);
      gusset_bases.join(&other->gusset_bases);
      return 1;
    }
  }
  return 0;
}

std::vector<int> SURFACE_REGION::get_upfacing_array() const {
  std::vector<int> floors;
  floors.reserve(static_cast<std::size_t>(x_num > 0 ? x_num : 0) *
                 static_cast<std::size_t>(y_num > 0 ? y_num : 0));
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      N2_VERTEX point = box_point(i, j);
      set_to_closest_upfacing(*this, &point);
      floors.push_back(point.z);
    }
  }
  return floors;
}

int SURFACE_REGION::subtract(const SURFACE_REGION& other, const std::vector<int>& floors) {
  if (x_num <= 0 || y_num <= 0 ||
      floors.size() != static_cast<std::size_t>(x_num) * static_cast<std::size_t>(y_num))
    return 0;
  int a_max[3], a_min[3], b_max[3], b_min[3];
  get_max(&a_max[0], &a_max[1], &a_max[2]);
  get_min(&a_min[0], &a_min[1], &a_min[2]);
  other.get_max(&b_max[0], &b_max[1], &b_max[2]);
  other.get_min(&b_min[0], &b_min[1], &b_min[2]);
  for (int axis = 0; axis < 2; ++axis) {
    if (a_min[axis] > b_max[axis] || b_min[axis] > a_max[axis]) return 0;
  }
  const int columns = x_ind_offset(other), rows = y_ind_offset(other);
  int cleared = 0;
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      const int mine = height(i, j);
      if (mine == kEmptyHeight) continue;
      const int theirs = other.height(i + columns, j + rows);
      if (theirs == kEmptyHeight) continue;
      const int floor = floors[static_cast<std::size_t>(i) * static_cast<std::size_t>(y_num) +
                               static_cast<std::size_t>(j)];
      // The other region's surface lies between this box and the floor
      // under it: the supports there reach the other surface first.
      if (floor < theirs && theirs < mine) {
        set_height(i, j, kEmptyHeight);
        ++cleared;
      }
    }
  }
  return cleared;
}
