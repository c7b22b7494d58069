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
    // A merged cell comes back as the cell that absorbed it, so box below holds an average and not
    // indices.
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
  // Widened before multiplying, because d = 50000 squares to 2500000000, beyond int32. The
  // comparison is strict: with d = 100, an average 60 and 80 away gives 10000 and fails. The
  // nearest cell's indices have been written even then; they are left alone only when no probe
  // found a cell.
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
  // A bit names a direction and not a cell, so with no merging a recorded segment from (2, 3) to
  // (5, 3) also answers for (2, 3) to (3, 3).
  return used_segment(column_a, row_a, column_b, row_b) ||
         used_segment(column_b, row_b, column_a, row_a);
}

// The cells hold averages only once sum_up has run, which extract_polylist sees to; before that
// the vertex would be placed at the raw sums.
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

int AVERAGER::check_used_segs(const N_POLYLIST* lines) const {
  int used = 0;
  if (cells.empty()) return used;
  const LIST& polylines = lines->polylines;
  for (LIST_ITEM* p = polylines.first; p != nullptr; p = step(polylines, p)) {
    const LIST& vertices = static_cast<const N_POLYLINE*>(p->data)->vertices;
    bool have_previous = false;
    int previous_column = 0, previous_row = 0;
    for (LIST_ITEM* it = vertices.first; it != nullptr; it = step(vertices, it)) {
      const N2_VERTEX& v = *static_cast<const N2_VERTEX*>(it->data);
      int column = 0, row = 0;
      // A vertex without a cell breaks the chain, so no step is counted across it, whereas
      // extract_polylist bridges such a vertex.
      if (!get_square(v.x, v.y, &column, &row)) {
        have_previous = false;
        continue;
      }
      if (have_previous && (column != previous_column || row != previous_row) &&
          used_segment2(previous_column, previous_row, column, row)) {
        ++used;
      }
      have_previous = true;
      previous_column = column;
      previous_row = row;
    }
  }
  return used;
}

void AVERAGER::adjust_polylist(N_POLYLIST* lines, int height) {
  const LIST& polylines = lines->polylines;
  for (LIST_ITEM* p = polylines.first; p != nullptr; p = step(polylines, p)) {
    N_POLYLINE& line = *static_cast<N_POLYLINE*>(p->data);
    // The new vertices gather in a separate polyline because the loop still reads the old ones.
    N_POLYLINE rebuilt;
    bool in_cell = false;
    int previous_column = 0, previous_row = 0;
    for (LIST_ITEM* it = line.vertices.first; it != nullptr; it = step(line.vertices, it)) {
      const N2_VERTEX& v = *static_cast<const N2_VERTEX*>(it->data);
      int column = 0, row = 0;
      const bool found = !cells.empty() && get_square(v.x, v.y, &column, &row);
      // in_cell is false after a copied vertex, so vertices in A, A, outside, A give A's average,
      // the copy and A's average again.
      if (found && in_cell && column == previous_column && row == previous_row) continue;
      N2_VERTEX* vertex = found ? adjusted_vertex(column, row, height) : nullptr;
      // A copied vertex keeps its own height; only cell averages are lowered.
      rebuilt.vertices.append(vertex != nullptr ? vertex : new_N2_VERTEX(v));
      in_cell = vertex != nullptr;
      previous_column = column;
      previous_row = row;
    }
    line.wipe_out();
    line.vertices.join(&rebuilt.vertices);
  }
  lines->calculate_extents();
}

void get_funky(const N_POLYLIST* lines, int d, N_POLYLIST* out) {
  if (d > 0) {
    N_POLYLIST working(lines);
    for (int round = 0; round < kMaxInsets; ++round) {
      const double before = working.calculate_area();
      // The inset runs first and the tests then look at its result, so a round that fails is not
      // appended. With areas 10000, 3600, 400 and 400 again, two rounds are appended and the third
      // stops because 400 >= 400.
      if (working.inset(static_cast<float>(d)) == 0 || working.area <= 0.0 ||
          working.area >= before)
        break;
      for (LIST_ITEM* it = working.polylines.first; it != nullptr;
           it = step(working.polylines, it)) {
        // out gets a copy because the next round insets working in place.
        auto* copy = new N_POLYLINE(static_cast<const N_POLYLINE*>(it->data));
        copy->open();
        out->polylines.append(copy);
      }
    }
  }
  out->calculate_extents();
}
