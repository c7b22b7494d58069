// Regular grids that list the cells a segment crosses: GRID_INDEX2, the bare
// grid, and PlistMap, an index from grid cells to the edges of a Polylist2f
// that passes through them. The beam-width compensation asks the index
// whether a candidate move crosses any edge of the layer, so it tests only
// the edges near the move instead of every edge.
//
// The grid is meant for boxes of non-negative coordinates (slice and scaled
// units are never negative), but it stays well defined for any finite box:
// cells never have zero or negative size, and segments are clipped to the
// grid before their cells are walked, so cell numbers stay small.
#pragma once

#include "korvoit/zsliceNT/dyn_array.h"
#include "korvoit/zsliceNT/polyline2f.h"

// A cell (column, row), or a (polyline, edge) pair of the index.
using CellList = DynArray<MyPair<int, int>>;

class GRID_INDEX2 {
 public:
  int cols = 0;
  int rows = 0;
  float cell_width = 0.0f;
  float cell_height = 0.0f;
  float x_offset = 0.0f;  // minus the minimum x of the covered box
  float y_offset = 0.0f;  // minus the minimum y

  // columns x rows cells over the box, widened a little at the top so that
  // the maximum lies inside the last cell.
  void setup2(int columns, int rows_count, float min_x, float min_y, float max_x, float max_y);
  // Cells of the given size from the box's minimum; as many as reach its
  // maximum.
  void setup(float width, float height, float min_x, float min_y, float max_x, float max_y);

  // The cell of a point: (x + x offset) / cell width and the same for y, in
  // single precision, truncated toward zero.
  int column_of(float x) const;
  int row_of(float y) const;
  bool inside(int col, int row) const { return col >= 0 && col < cols && row >= 0 && row < rows; }

  // Fills cells with the cells the segment from (x0, y0) to (x1, y1) passes,
  // in order from its start, each step changing the column or the row by one.
  // Returns their number. The part of a segment outside the grid lists no
  // cells (a segment wholly outside gives 0).
  int boxes_between(float x0, float y0, float x1, float y1, CellList& cells) const;

 private:
  void walk(float x0, float y0, float x1, float y1, CellList& cells) const;
};

// Edge index over one Polylist2f: GRID_INDEX2 header, then kMapCells x
// kMapCells cells of (polyline, edge) pairs indexed [column][row], then the
// scratch list of the cells a tested segment visits. The cells keep their
// storage between set-ups.
class PlistMap : public GRID_INDEX2 {
 public:
  // 20 x 20 cells: a layer's edges spread over a few hundred cells, so a
  // short candidate segment meets only a handful of them.
  static constexpr int kMapCells = 20;

  CellList cells[kMapCells][kMapCells];
  CellList scratch;

  // Indexes every edge (point j to point (j + 1) mod n) of every polyline of
  // list over the list's extents. Returns the number of polylines.
  int setup(const Polylist2f& list);

  // Whether the segment from point col of polyline row to point crosses an
  // indexed edge, the two edges of polyline row at vertex col excepted.
  // Entries whose edge number is no longer below the current point count of
  // their polyline (it was replaced since the set-up) are skipped; the others
  // are tested against the list's current points.
  int intersects(const Polylist2f& list, int row, int col, const PbVec2f& point);

  // Empties every cell and frees its storage.
  void release();
};
