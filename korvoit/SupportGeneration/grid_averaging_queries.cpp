// The averager's queries for outline editing, and the nested insets of an
// outline.
#include "korvoit/SupportGeneration/grid_averaging.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/units.h"

#include <cstdint>

namespace {

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

// An inset that stops shrinking the outline (a degenerate polygon) must not
// loop for ever.
constexpr int kMaxInsets = 100000;

}  // namespace

bool AVERAGER::get_square(int x, int y, int d, int* column, int* row) const {
  const int probes[4][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}};
  bool found = false;
  std::int64_t best = 0;
  for (const auto& probe : probes) {
    int c = 0, r = 0;
    if (!get_square(saturating_add(x, probe[0]), saturating_add(y, probe[1]), &c, &r)) continue;
    const AVERAGE_BOX& box = cell(c, r);
    const std::int64_t dx = box.x - x, dy = box.y - y;
    const std::int64_t squared = dx * dx + dy * dy;
    if (!found || squared < best) {
      found = true;
      best = squared;
      *column = c;
      *row = r;
    }
  }
  return found && best < static_cast<std::int64_t>(d) * d;
}

bool AVERAGER::used_segment2(int column_a, int row_a, int column_b, int row_b) const {
  auto follow = [this](int& c, int& r) {
    if (cells.empty() || !grid.in_grid(c, r)) return false;
    const AVERAGE_BOX& box = cell(c, r);
    if (box.count < 0) {
      c = static_cast<int>(box.x);
      r = static_cast<int>(box.y);
    }
    return grid.in_grid(c, r);
  };
  if (!follow(column_a, row_a) || !follow(column_b, row_b)) return false;
  return used_segment(column_a, row_a, column_b, row_b) ||
         used_segment(column_b, row_b, column_a, row_a);
}

N2_VERTEX* AVERAGER::adjusted_vertex(int column, int row, int height) {
  if (cells.empty() || !grid.in_grid(column, row)) return nullptr;
  AVERAGE_BOX* box = &cell(column, row);
  if (box->count < 0) {
    const int c = static_cast<int>(box->x), r = static_cast<int>(box->y);
    if (!grid.in_grid(c, r)) return nullptr;
    box = &cell(c, r);
  }
  N2_VERTEX* vertex = box->vert();
  vertex->z = saturating_add(vertex->z, -height);
  return vertex;
}

void get_funky(const N_POLYLIST* lines, int d, N_POLYLIST* out) {
  if (d > 0) {
    N_POLYLIST working(lines);
    for (int round = 0; round < kMaxInsets; ++round) {
      const double before = working.calculate_area();
      if (working.inset(static_cast<float>(d)) == 0 || working.area <= 0.0 ||
          working.area >= before)
        break;
      for (LIST_ITEM* it = working.polylines.first; it != nullptr; it = step(working.polylines, it)) {
        auto* copy = new N_POLYLINE(static_cast<const N_POLYLINE*>(it->data));
        copy->open();
        out->polylines.append(copy);
      }
    }
  }
  out->calculate_extents();
}
