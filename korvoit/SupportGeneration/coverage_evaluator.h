// Which parts of a region's footprint still need support while its support
// lines are designed. Two square-box grids lie over the area, the second
// shifted by half a box so that its box corners sit at the first grid's box
// centres; each box holds one 16-bit value:
//   0                 nothing to support there (outside the footprint, or a
//                     support line covers it),
//   kNeedsSupport     a footprint box that still needs support,
//   anything else     the lowest support height marked in the box.
// Coordinates are integers in thousandths of an inch.
#pragma once

#include "korvoit/SupportGeneration/grid_index.h"

#include <cstdint>
#include <vector>

class N_POLYLINE;
class N_POLYLIST;
class REGION;
struct N2_VERTEX;

class SUPPORT_EVALUATOR {
 public:
  // Cell value of a footprint box that no support holds yet.
  static constexpr std::uint16_t kNeedsSupport = 65000;
  // A box counts as held at height z when its value is below z plus this
  // slack (thousandths of an inch), so a support marked a hair lower counts.
  static constexpr int kSupportSlack = 3;

  // Boxes over the evaluated area.
  GRID_INDEX first_grid;
  // Boxes of the same size over the area grown by half a box on every side.
  GRID_INDEX second_grid;

  SUPPORT_EVALUATOR() = default;
  SUPPORT_EVALUATOR(const SUPPORT_EVALUATOR&) = delete;
  SUPPORT_EVALUATOR& operator=(const SUPPORT_EVALUATOR&) = delete;

  // Clears, then lays the first grid over the rectangle (origin at its
  // minimum corner) and the second over the rectangle grown by box / 2 on
  // every side; every cell 0.
  void reset(int box, int min_x, int min_y, int max_x, int max_y);
  // Frees the cells; both grids get no columns and no rows.
  void clear();
  // True once reset has given the grids their cells.
  bool has_cells() const { return has_cells_; }

  // Writes value into the box at (x, y) of each grid that holds the point.
  void set(int x, int y, std::uint16_t value);
  // Lowers the box value at the vertex's XY in both grids to the vertex's z
  // when that is smaller (z clamped into 0 .. 65535).
  void mark_supported(const N2_VERTEX* vertex);
  // Sets to 0 every first-grid box crossed by the segment from the
  // polyline's first to its last vertex, and the second-grid box of its last
  // vertex. Nothing for an empty polyline.
  void mark_supported(const N_POLYLINE* polyline);
  // For the segment from the polyline's first to its last vertex: i = the
  // crossed first-grid boxes with a non-zero value, j = 1 when the
  // second-grid box of the last vertex is non-zero. i + j when both are
  // non-zero, else 1 when either is, else 0. 1 before any reset (nothing can
  // be told), 0 for a polyline without vertices.
  int num_supported(const N_POLYLINE* polyline) const;
  // 1 when the point is held at height z: its first-grid value, or else its
  // second-grid value, is below z + kSupportSlack. 0 outside the first grid.
  int supported(int x, int y, int z) const;
  // 1 when the point's first-grid value alone holds it at height z; 0
  // outside the first grid.
  int held_in_first_grid(int x, int y, int z) const;
  // 1 when the box at (x, y) holds a non-zero value in the first grid, or
  // else in the second. A box outside either grid prints "hmf" and counts
  // as 0.
  int is_box_supported(int x, int y) const;

  // Lengthens short support lines towards target_length by a new first
  // vertex: drops lines shorter than 1, then walks the rest; a line at least
  // target_length long stops the walk and its (truncated) length is the
  // answer. Lines of fewer than two vertices are skipped, and so are lines
  // that start less than kLowStartClearance above an up-facing surface of
  // the region (when one is given). After a complete walk the list's
  // extents are recomputed and the answer is 0.
  int WidenSupportLine(N_POLYLIST* lines, int target_length, REGION* region) const;
  // Cuts every polyline at its supported vertices (inside both grids and
  // held at their own z): those are deleted, the rest form pieces of the
  // polyline's type; pieces of fewer than two vertices are dropped.
  void remove_unnecessary(N_POLYLIST* lines) const;
  // Best-fit low-point lines (type 3) are kept whole, in front. Other lines
  // keep, inside both grids, only the vertices whose boxes still need
  // support in both grids (and x at most 65000); the others cut the
  // line. Vertices outside either grid are kept.
  void remove_unnecessary2(N_POLYLIST* lines) const;

  // Lines that start less than this above the up-facing surface under them
  // are not widened (thousandths of an inch).
  static constexpr int kLowStartClearance = 500;

 private:
  // Cell of (column, row) of a grid, or null outside it (or before reset).
  std::uint16_t* cell(const GRID_INDEX& grid, std::vector<std::uint16_t>& cells, int column,
                      int row);
  const std::uint16_t* cell(const GRID_INDEX& grid, const std::vector<std::uint16_t>& cells,
                            int column, int row) const;
  // Cell of the box holding (x, y), or null.
  const std::uint16_t* first_at(int x, int y) const;
  const std::uint16_t* second_at(int x, int y) const;
  std::uint16_t* first_at(int x, int y);
  std::uint16_t* second_at(int x, int y);
  // Shared cutting walk of the two removal passes: keep(vertex) decides for
  // a vertex inside both grids.
  template <class Keep>
  void cut_lines(N_POLYLIST* lines, bool keep_best_fit_whole, Keep keep) const;

  std::vector<std::uint16_t> first_cells_;   // [column][row], x_num * y_num
  std::vector<std::uint16_t> second_cells_;  // [column][row]
  bool has_cells_ = false;
};
