/*
 * Turns an outline into centre lines by way of one shared table of cells. The constructor sizes
 * the grid and sums the vertices into it; extract_polylist then makes averages of the sums, lets
 * cells absorb close neighbours and walks the outline again, marking cells and segments as it
 * goes. All this changes the table in place, so vertices must be added before extract_polylist,
 * and a second run on the same grid would divide the averages again and find cells already used.
 */
#include "korvoit/SupportGeneration/grid_averaging.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/base/list.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Merged cells are found again from a cell's neighbours closer than this
// many cell sizes (a third more than one cell).
constexpr int kJoinNumerator = 4;
constexpr int kJoinDenominator = 3;

constexpr std::int16_t kMergedCell = -1;
constexpr std::int16_t kMaxCellCount = std::numeric_limits<std::int16_t>::max();

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }
N_POLYLINE* L(const LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

int sign(int value) { return (value > 0) - (value < 0); }

N2_VERTEX* average_vertex(const AVERAGE_BOX& box) {
  return new_N2_VERTEX(static_cast<std::int32_t>(box.x), static_cast<std::int32_t>(box.y),
                       static_cast<std::int32_t>(box.z));
}

// Height counts as well as XY, so averages that coincide in plan but differ widely in z stay in
// separate cells.
std::int64_t squared_distance(const AVERAGE_BOX& a, const AVERAGE_BOX& b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  const std::int64_t dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// ------------------------------------------------------------------- a cell

void AVERAGE_BOX::sum_up() {
  if (count < 0) return;  // merged: x and y name the absorbing cell
  if (count == 0) {
    x = y = z = 0;
    return;
  }
  // A sum of 14 over 4 vertices gives 3.5 + 0.5, stored as 4.
  const double n = count;
  x = static_cast<std::int64_t>(static_cast<double>(x) / n + 0.5);
  y = static_cast<std::int64_t>(static_cast<double>(y) / n + 0.5);
  z = static_cast<std::int64_t>(static_cast<double>(z) / n + 0.5);
}

// A cell marked kCellFirstUsed keeps that mark. Must not be called on a merged cell, whose x and y
// are indices and not a position.
N2_VERTEX* AVERAGE_BOX::vert() {
  if (used == kCellFree) used = kCellUsed;
  return average_vertex(*this);
}

// ---------------------------------------------------------------- the grid

AVERAGER::AVERAGER(int cell_size, int margin, N_POLYLIST* outline) {
  outline->calculate_extents();
  if (cell_size <= 0 || outline->max[0] < outline->min[0]) return;
  grid.setup(cell_size, saturating_add(outline->min[0], -margin),
             saturating_add(outline->min[1], -margin), outline->max[0], outline->max[1]);
  // A refused grid has x_num 0, so cells stays empty, which add_polylist and extract_polylist test
  // before indexing.
  cells.assign(static_cast<std::size_t>(grid.x_num),
               std::vector<AVERAGE_BOX>(static_cast<std::size_t>(grid.y_num)));
  add_polylist(outline);
}

void AVERAGER::add_polylist(const N_POLYLIST* lines) {
  if (cells.empty()) return;
  const LIST& polylines = lines->polylines;
  for (LIST_ITEM* p = polylines.first; p; p = step(polylines, p)) {
    const LIST& vertices = L(p)->vertices;
    for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
      const N2_VERTEX& v = *V(it);
      const int column = grid.x_index(v.x);
      const int row = grid.y_index(v.y);
      if (!grid.in_grid(column, row)) continue;
      AVERAGE_BOX& box = cell(column, row);
      // The count is 16 bits; a cell that full has its average already.
      if (box.count < 0 || box.count == kMaxCellCount) continue;
      box.x += v.x;
      box.y += v.y;
      box.z += v.z;
      ++box.count;
    }
  }
}

void AVERAGER::sum_up() {
  for (auto& column : cells)
    for (AVERAGE_BOX& box : column) box.sum_up();
}

// The counts weight the averages: 10 from three vertices and 20 from one give (30 + 20) / 4 = 12
// after integer division. b then gives up its position to hold the indices of a, so that lookups
// can be redirected.
void AVERAGER::merge(AVERAGE_BOX& a, int a_column, int a_row, AVERAGE_BOX& b) {
  if (a.count < 0 || b.count < 0) return;
  const std::int64_t na = a.count;
  const std::int64_t nb = b.count;
  const std::int64_t n = na + nb;
  if (n > 0) {
    a.x = (na * a.x + nb * b.x) / n;
    a.y = (na * a.y + nb * b.y) / n;
    a.z = (na * a.z + nb * b.z) / n;
  }
  // Capped, since a total wrapped to a negative int16 would read as a merged cell.
  a.count = static_cast<std::int16_t>(n > kMaxCellCount ? kMaxCellCount : n);
  b.count = kMergedCell;
  b.x = a_column;
  b.y = a_row;
}

void AVERAGER::join_close_neighbours(std::int64_t squared_limit) {
  if (grid.x_num < 2 || cells.empty()) return;
  // Cells are visited in ascending column and row order and absorb only cells later in that order.
  // A cell that has absorbed another is therefore not absorbed afterwards, and one redirection is
  // enough to reach a live cell.
  for (int i = 0; i < grid.x_num - 1; ++i) {
    for (int j = 0; j < grid.y_num - 1; ++j) {
      AVERAGE_BOX& a = cell(i, j);
      if (a.count == 0) continue;
      const int neighbours[3][2] = {{i, j + 1}, {i + 1, j}, {i + 1, j + 1}};
      for (const auto& [column, row] : neighbours) {
        AVERAGE_BOX& b = cell(column, row);
        // The average of a may have moved with the previous neighbour. If either cell is already
        // merged, its x and y are indices and the distance means nothing, but merge then changes
        // nothing.
        if (squared_distance(a, b) < squared_limit) merge(a, i, j, b);
      }
    }
  }
}

bool AVERAGER::get_square(int x, int y, int* column, int* row) const {
  *column = grid.x_index(x);
  *row = grid.y_index(y);
  if (cells.empty() || !grid.in_grid(*column, *row)) return false;
  const AVERAGE_BOX& box = cell(*column, *row);
  if (box.count < 0) {
    *column = static_cast<int>(box.x);
    *row = static_cast<int>(box.y);
    return true;
  }
  return box.count > 0;
}

// Only the signs count, so a far cell shares its bit with the adjacent one: from (2, 3), both (3,
// 3) and (5, 3) give bits[2][1] = 8.
std::uint8_t AVERAGER::direction(int from_column, int from_row, int to_column, int to_row) {
  const int di = sign(to_column - from_column);
  const int dj = sign(to_row - from_row);
  // Indexed [di + 1][dj + 1].
  static constexpr std::uint8_t bits[3][3] = {{32, 4, 128}, {2, 0, 1}, {16, 8, 64}};
  return bits[di + 1][dj + 1];
}

void AVERAGER::add_segment(int column_a, int row_a, int column_b, int row_b) {
  cell(column_a, row_a).directions |= direction(column_a, row_a, column_b, row_b);
  cell(column_b, row_b).directions |= direction(column_b, row_b, column_a, row_a);
}

bool AVERAGER::used_segment(int column_a, int row_a, int column_b, int row_b) const {
  return (cell(column_a, row_a).directions & direction(column_a, row_a, column_b, row_b)) != 0;
}

// ---------------------------------------------------------------- tracing

void AVERAGER::extract_polylist(N_POLYLIST* outline, N_POLYLIST* out, bool skip) {
  // Cells of 100 give 400 / 3 = 133, so neighbours whose averages lie less than 133 apart are
  // merged.
  const int join = grid.x_inc * kJoinNumerator / kJoinDenominator;
  sum_up();
  join_close_neighbours(static_cast<std::int64_t>(join) * join);
  if (cells.empty()) return;

  std::vector<N_POLYLINE*> traced;
  const LIST& polylines = outline->polylines;
  for (LIST_ITEM* p = polylines.first; p; p = step(polylines, p)) {
    N_POLYLINE* line = L(p);
    if (line->vertices.count > 1 && (!skip || line->area >= 0.0)) traced.push_back(line);
  }

  bool leaves_a_cell = false;
  for (N_POLYLINE* line : traced) {
    const LIST& vertices = line->vertices;
    for (LIST_ITEM* it = vertices.first; it && !leaves_a_cell; it = step(vertices, it)) {
      LIST_ITEM* after = step(vertices, it);
      if (after == nullptr) break;
      int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
      get_square(V(it)->x, V(it)->y, &c1, &r1);
      get_square(V(after)->x, V(after)->y, &c2, &r2);
      leaves_a_cell = c1 != c2 || r1 != r2;
    }
  }
  // Also taken when the filter above left nothing to trace; the first polyline is then used
  // whatever its area.
  if (!leaves_a_cell) {
    // The whole outline sits in one place: one line across it.
    if (polylines.first == nullptr) return;
    N_POLYLINE* first = L(polylines.first);
    if (first->vertices.count == 0) return;
    N2_VERTEX lo = *V(first->vertices.first);
    N2_VERTEX hi = lo;
    first->calculate_extents();
    first->extent_verts(&lo, &hi);
    auto line = std::make_unique<N_POLYLINE>();
    line->vertices.append(new_N2_VERTEX(lo));
    line->vertices.append(new_N2_VERTEX(hi));
    out->polylines.append(line.release());
    return;
  }

  for (N_POLYLINE* line : traced) {
    const LIST& vertices = line->vertices;
    N_POLYLINE* current = nullptr;
    N_POLYLINE* saved = nullptr;
    bool has_previous = false;
    int pc = 0, pr = 0;
    // For cells A, B, C, B, D the first line is A, B, C. The return to B ends it, and D starts a
    // second line with B's vertex in front, so the two stay connected.
    for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
      int c = 0, r = 0;
      if (!get_square(V(it)->x, V(it)->y, &c, &r)) continue;
      // Without this, a second vertex in the same cell would find the cell used and end the line.
      if (has_previous && c == pc && r == pr) continue;
      AVERAGE_BOX& box = cell(c, r);
      if (box.used == kCellFree) {
        if (current == nullptr) {
          auto started = std::make_unique<N_POLYLINE>();
          current = started.get();
          out->polylines.append(started.release());
          if (has_previous) current->vertices.append(cell(pc, pr).vert());
        }
        if (has_previous) add_segment(pc, pr, c, r);
        box.used = it == vertices.first ? kCellFirstUsed : kCellUsed;
        current->vertices.append(average_vertex(box));
      } else {
        // Back on traced ground: this line ends, the next starts afresh.
        if (current != nullptr) saved = current;
        current = nullptr;
      }
      pc = c;
      pr = r;
      has_previous = true;
    }

    if (saved == nullptr || saved->vertices.count == 0) continue;
    // Close the gap between where the outline ends and the line it last
    // left, unless a traced segment already does.
    const N2_VERTEX& end = *V(vertices.last);
    const N2_VERTEX& saved_end = *V(saved->vertices.last);
    int lc = 0, lr = 0, sc = 0, sr = 0;
    get_square(end.x, end.y, &lc, &lr);
    get_square(saved_end.x, saved_end.y, &sc, &sr);
    // The results of get_square were not looked at, so the indices are tested here before
    // used_segment reads cells with them.
    if (!grid.in_grid(lc, lr) || !grid.in_grid(sc, sr)) continue;
    if (!used_segment(lc, lr, sc, sr)) {
      saved->vertices.append(new_N2_VERTEX(end));
      add_segment(lc, lr, sc, sr);
    }
  }
}
