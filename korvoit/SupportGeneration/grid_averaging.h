// Edge averaging of a surface region's outline. Where the outline runs twice
// along nearly the same place, supporting both edges would stand two walls
// side by side: the averager bins the outline's vertices into square cells,
// averages each cell, merges neighbouring cells whose averages lie close
// together and traces the outline through the cells again, one averaged
// vertex per cell, so close parallel edges collapse into one centre line.
// Coordinates are thousandths of an inch.
#pragma once

#include "korvoit/SupportGeneration/grid_index.h"

#include <cstdint>
#include <vector>

class N_POLYLIST;
struct N2_VERTEX;

// One cell of the averager.
struct AVERAGE_BOX {
  // Sums of the coordinates of the vertices in the cell; after sum_up their
  // averages. For a merged cell (count -1) x and y are the column and row of
  // the cell that absorbed it.
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;
  // Number of vertices; -1 for a cell merged into another.
  std::int16_t count = 0;
  // kCellFree, kCellUsed or kCellFirstUsed.
  std::uint8_t used = 0;
  // Segment bits: one per neighbour a traced segment leads to (see
  // AVERAGER::direction).
  std::uint8_t directions = 0;

  // Sums become averages: each plus 0.5 after division, truncated; an empty
  // cell becomes 0, 0, 0.
  void sum_up();
  // Marks the cell used and returns a new vertex (new_N2_VERTEX) at its
  // average.
  N2_VERTEX* vert();
};

// Values of AVERAGE_BOX::used.
inline constexpr std::uint8_t kCellFree = 0;
inline constexpr std::uint8_t kCellUsed = 1;
inline constexpr std::uint8_t kCellFirstUsed = 2;  // holds a polyline's first vertex

class AVERAGER {
 public:
  GRID_INDEX grid;
  // [column][row]; empty when the outline had no extent.
  std::vector<std::vector<AVERAGE_BOX>> cells;

  // A grid of square cells of the given size over the outline's extents
  // (which are recomputed), widened by margin at the low x and y ends, with
  // every vertex of the outline added.
  AVERAGER(int cell_size, int margin, N_POLYLIST* outline);
  AVERAGER(const AVERAGER&) = delete;
  AVERAGER& operator=(const AVERAGER&) = delete;

  // Adds every vertex of every polyline to its cell.
  void add_polylist(const N_POLYLIST* lines);
  // Appends the centre lines of the outline to out. With skip set, holes
  // (negative stored area) are left out. An outline that never leaves a cell
  // gives one line between the extreme vertices of its first polyline; an
  // empty outline gives nothing.
  void extract_polylist(N_POLYLIST* outline, N_POLYLIST* out, bool skip);
  // Every cell's sums become averages.
  void sum_up();
  // Merges into each cell its neighbours at +row, +column and the diagonal
  // whose averages lie closer than the square root of squared_distance.
  void join_close_neighbours(std::int64_t squared_distance);
  // a absorbs b (count-weighted averages); only when neither is merged.
  void merge(AVERAGE_BOX& a, int a_column, int a_row, AVERAGE_BOX& b);
  // The column and row of the point; for a merged cell those of the cell
  // that absorbed it. True for a cell with vertices or a merged cell; false
  // outside the grid (the indices are still given).
  bool get_square(int x, int y, int* column, int* row) const;
  // The segment bit for the way from one cell to another (by the signs of
  // the index differences; 0 for the cell itself).
  static std::uint8_t direction(int from_column, int from_row, int to_column, int to_row);
  // Records the segment between the two cells in both cells' bits.
  void add_segment(int column_a, int row_a, int column_b, int row_b);
  // True when the segment from a to b has been recorded.
  bool used_segment(int column_a, int row_a, int column_b, int row_b) const;

  // ---- queries for outline editing (no design step calls them)

  // The cell near the point: among the cells holding the four points d away
  // along +x, -x, +y and -y (merged cells followed), the one whose average
  // lies nearest the point in XY, the first of equals. True, with its
  // indices, when that squared distance is below d * d.
  bool get_square(int x, int y, int d, int* column, int* row) const;
  // Whether the segment between the two cells is recorded at either end,
  // each end taken as the cell that absorbed it when merged. False outside
  // the grid.
  bool used_segment2(int column_a, int row_a, int column_b, int row_b) const;
  // A new vertex (new_N2_VERTEX) at the average of the cell (or of the cell
  // that absorbed it), lowered by height; that cell is marked used. Null
  // outside the grid.
  N2_VERTEX* adjusted_vertex(int column, int row, int height);
  // Looks every vertex of the list up and counts, polyline by polyline, the
  // steps between consecutive vertices in different found cells whose
  // segment is already recorded (at either end, merged cells followed).
  int check_used_segs(const N_POLYLIST* lines) const;
  // Rebuilds every polyline of the list: a vertex in an occupied (or merged)
  // cell becomes the cell's average lowered by height (adjusted_vertex; one
  // vertex for a run of vertices in the same cell), any other vertex stays
  // as a copy of itself. The list's extents are recomputed.
  void adjust_polylist(N_POLYLIST* lines, int height);

 private:
  AVERAGE_BOX& cell(int column, int row) { return cells[column][row]; }
  const AVERAGE_BOX& cell(int column, int row) const { return cells[column][row]; }
};

// Appends to out, one after the other, the successive insets by d of a copy
// of lines, each polyline opened, for as long as the inset copy keeps a
// positive area; then recomputes out's extents. Nothing for d <= 0 (the
// copy would only grow).
void get_funky(const N_POLYLIST* lines, int d, N_POLYLIST* out);
