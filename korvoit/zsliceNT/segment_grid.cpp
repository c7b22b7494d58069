#include "korvoit/zsliceNT/segment_grid.h"

#include <algorithm>
#include <cmath>

#include "korvoit/zsliceNT/planar_predicates.h"
#include "korvoit/zsliceNT/poly_visitors.h"

namespace {

// setup2 widens the box's top by this factor so that the maximum falls inside
// the last cell rather than on the grid's far edge.
constexpr float kTopMargin = 1.0001f;

// Cell size of a box of no width: all its points share one coordinate, so
// any positive size holds them in the first cell.
constexpr float kFallbackCellSize = 1.0f;

// Cell numbers are clamped to this magnitude before the conversion to int;
// after clipping a segment to the grid they never come near it.
constexpr float kCellNumberLimit = 1073741824.0f;  // 2^30

// Tolerance of the edge crossing test, in the units of the coordinates.
constexpr float kCrossingTolerance = 0.01f;

// A cell size that holds the whole span in count cells and is positive and
// finite. The widened top of setup2 only covers the maximum when it is
// positive, and a box of no width at the origin would give cells of zero
// size.
float covering_cell_size(float computed, float span, int count) {
  float size = computed;
  const float needed = span * kTopMargin / static_cast<float>(count);
  if (!(size >= needed)) size = needed;
  if (!(size > 0.0f) || !std::isfinite(size)) size = kFallbackCellSize;
  return size;
}

// Truncation toward zero of a cell number, kept within int range.
int cell_number(float q) {
  if (!(q > -kCellNumberLimit)) return -static_cast<int>(kCellNumberLimit);
  if (!(q < kCellNumberLimit)) return static_cast<int>(kCellNumberLimit);
  return static_cast<int>(q);
}

int step_toward(int from, int to) { return from < to ? 1 : -1; }

void push_cell(CellList& cells, int col, int row) { cells.push_back(MyPair<int, int>{col, row}); }

}  // namespace

void GRID_INDEX2::setup2(int columns, int rows_count, float min_x, float min_y, float max_x,
                         float max_y) {
  cols = std::max(columns, 1);
  rows = std::max(rows_count, 1);
  x_offset = -min_x;
  y_offset = -min_y;
  cell_width = covering_cell_size((max_x * kTopMargin - min_x) / static_cast<float>(cols),
                                  max_x - min_x, cols);
  cell_height = covering_cell_size((max_y * kTopMargin - min_y) / static_cast<float>(rows),
                                   max_y - min_y, rows);
}

void GRID_INDEX2::setup(float width, float height, float min_x, float min_y, float max_x,
                        float max_y) {
  cell_width = (width > 0.0f && std::isfinite(width)) ? width : kFallbackCellSize;
  cell_height = (height > 0.0f && std::isfinite(height)) ? height : kFallbackCellSize;
  x_offset = -min_x;
  y_offset = -min_y;
  cols = std::max(cell_number((max_x + x_offset) / cell_width), 0) + 1;
  rows = std::max(cell_number((max_y + y_offset) / cell_height), 0) + 1;
}

int GRID_INDEX2::column_of(float x) const { return cell_number((x + x_offset) / cell_width); }

int GRID_INDEX2::row_of(float y) const { return cell_number((y + y_offset) / cell_height); }

int GRID_INDEX2::boxes_between(float x0, float y0, float x1, float y1, CellList& cells) const {
  cells.resize(0);
  if (cols <= 0 || rows <= 0 || !(cell_width > 0.0f) || !(cell_height > 0.0f)) return 0;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return 0;

  // Clip the segment to the grid's box (Liang-Barsky). A segment that lies in
  // the box is walked as it is; the cells outside the grid are of no use to
  // any caller, and walking them could take as many steps as the segment is
  // long in cells.
  const double left = -static_cast<double>(x_offset);
  const double bottom = -static_cast<double>(y_offset);
  const double right = left + static_cast<double>(cell_width) * cols;
  const double top = bottom + static_cast<double>(cell_height) * rows;
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - bottom, top - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return 0;  // parallel to this side and outside it
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return 0;
  const float cx0 = t0 > 0.0 ? static_cast<float>(x0 + t0 * dx) : x0;
  const float cy0 = t0 > 0.0 ? static_cast<float>(y0 + t0 * dy) : y0;
  const float cx1 = t1 < 1.0 ? static_cast<float>(x0 + t1 * dx) : x1;
  const float cy1 = t1 < 1.0 ? static_cast<float>(y0 + t1 * dy) : y1;
  walk(cx0, cy0, cx1, cy1, cells);
  return cells.count;
}

void GRID_INDEX2::walk(float x0, float y0, float x1, float y1, CellList& cells) const {
  int col = column_of(x0);
  int row = row_of(y0);
  const int end_col = column_of(x1);
  const int end_row = row_of(y1);
  push_cell(cells, col, row);
  if (col == end_col) {
    const int step = step_toward(row, end_row);
    while (row != end_row) push_cell(cells, col, row += step);
    return;
  }
  if (row == end_row) {
    const int step = step_toward(col, end_col);
    while (col != end_col) push_cell(cells, col += step, row);
    return;
  }

  // Different column and row: follow the segment, crossing at each step the
  // nearer of the next column and row boundaries (the row boundary on a tie,
  // so a segment through a cell corner takes two steps, never a diagonal).
  // The steps always go toward the end cell, so the walk ends after exactly
  // |columns apart| + |rows apart| steps.
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  double px = x0, py = y0;
  const int col_step = step_toward(col, end_col);
  const int row_step = step_toward(row, end_row);
  while (col != end_col || row != end_row) {
    double t_col = HUGE_VAL, t_row = HUGE_VAL;
    double bx = 0.0, by = 0.0;
    if (col != end_col) {
      bx = static_cast<double>(col_step > 0 ? col + 1 : col) * cell_width - x_offset;
      t_col = (bx - px) / dx;
    }
    if (row != end_row) {
      by = static_cast<double>(row_step > 0 ? row + 1 : row) * cell_height - y_offset;
      t_row = (by - py) / dy;
    }
    if (row != end_row && (col == end_col || t_row <= t_col)) {
      px += t_row * dx;
      py = by;
      row += row_step;
    } else {
      px = bx;
      py += t_col * dy;
      col += col_step;
    }
    push_cell(cells, col, row);
  }
}

int PlistMap::setup(const Polylist2f& list) {
  ExtentsPoly extents;
  list.visit(extents);
  setup2(kMapCells, kMapCells, extents.min_x, extents.min_y, extents.max_x, extents.max_y);
  for (auto& column : cells)
    for (CellList& cell : column) cell.resize(0);
  for (int i = 0; i < list.size(); ++i) {
    const Polyline2f& poly = list[i];
    const int n = poly.size();
    for (int j = 0; j < n; ++j) {
      const PbVec2f& a = poly[j];
      const PbVec2f& b = poly[(j + 1 == n) ? 0 : j + 1];
      boxes_between(a.x, a.y, b.x, b.y, scratch);
      for (const MyPair<int, int>& c : scratch)
        if (inside(c.first, c.second)) cells[c.first][c.second].push_back(MyPair<int, int>{i, j});
    }
  }
  return list.size();
}

int PlistMap::intersects(const Polylist2f& list, int row, int col, const PbVec2f& point) {
  const PbVec2f from = list[row][col];
  boxes_between(from.x, from.y, point.x, point.y, scratch);
  PbVec2f crossing;
  for (const MyPair<int, int>& c : scratch) {
    if (!inside(c.first, c.second)) continue;
    for (const MyPair<int, int>& entry : cells[c.first][c.second]) {
      const int i = entry.first;
      const int j = entry.second;
      if (i >= list.size()) continue;
      const Polyline2f& poly = list[i];
      const int n = poly.size();
      if (j >= n) continue;  // the polyline was replaced by a shorter one
      const int next = (j + 1 == n) ? 0 : j + 1;
      if (i == row && (j == col || next == col)) continue;
      if (nonparallel_intersection(poly[j], poly[next], from, point, crossing, kCrossingTolerance))
        return 1;
    }
  }
  return 0;
}

void PlistMap::release() {
  for (auto& column : cells)
    for (CellList& cell : column) cell = CellList();
  scratch = CellList();
}
