// Index arithmetic of the square XY support grid that every grid of region
// finding and support design uses: the column and row of a point, the centre
// of a box, and the boxes a segment crosses. Coordinates are integers in
// thousandths of an inch; grids are indexed [column][row].
#pragma once

#include "korvoit/SupportGeneration/mesh_state.h"

#include <cstdint>
#include <string>
#include <vector>

// Empty box of a height grid.
inline constexpr std::uint16_t kEmptyHeight = 65535;
// Highest storable height: everything above is clamped to it, so no surface
// can ever read as an empty box.
inline constexpr std::uint16_t kMaxGridHeight = 65534;

// A height in thousandths of an inch as a grid height: truncated toward zero
// and clamped into 0 .. kMaxGridHeight (NaN gives 0).
std::uint16_t clamp_grid_height(double z);

// a + b, saturating at the ends of the int range (grid margins round
// extents that may already sit at those ends).
int saturating_add(int a, int b);

// The grid limit (mesh_state.h): a grid beyond grid_box_limit boxes is set
// up without boxes instead of being allocated, and the refusal is recorded
// for the stage that asked for it to fail with a message.
korvoit::mesh::GridRefusal grid_refusal();
void clear_grid_refusal();
// "<columns> x <rows> boxes, more than the limit of <limit>" for the last
// refusal.
std::string grid_refusal_text();

// One box of a box list.
struct GRID_BOX {
  std::int32_t column;
  std::int32_t row;
};

class GRID_INDEX {
 public:
  std::int32_t x_num = 0;     // columns
  std::int32_t y_num = 0;     // rows
  std::int32_t x_inc = 1;     // box size in X
  std::int32_t y_inc = 1;     // box size in Y
  std::int32_t x_offset = 0;  // added to an X before dividing: the negated X of the origin
  std::int32_t y_offset = 0;
  // Output of boxes_between; reused by every call.
  std::vector<GRID_BOX> box_list;

  virtual ~GRID_INDEX() = default;
  GRID_INDEX() = default;
  GRID_INDEX(const GRID_INDEX&) = default;
  GRID_INDEX& operator=(const GRID_INDEX&) = default;

  // Grid over [min, max] whose origin is a multiple of the box size:
  // x_num = max x / box - min x / box + 1, x_offset = -(min x / box) box.
  void setup(int box, int min_x, int min_y, int max_x, int max_y);
  // Grid whose origin is the minimum corner: x_num = (max x - min x) / box + 1.
  void setup2(int box, int min_x, int min_y, int max_x, int max_y);
  // Grid of the given column and row counts over [min, max]: x_inc =
  // (max x - min x) / (columns - 1).
  void setup(int columns, int rows, int min_x, int min_y, int max_x, int max_y);

  // Column of x: (x + x_offset) / x_inc, truncating toward zero; the
  // remainder goes to *remainder when given. Not clamped: test with
  // in_grid.
  int x_index(int x, int* remainder = nullptr) const;
  int y_index(int y, int* remainder = nullptr) const;
  // The column (row) of the other grid at which this grid's column (row) 0
  // lies. Prints a warning when the box sizes differ and uses this grid's.
  int x_ind_offset(const GRID_INDEX& other, int* remainder = nullptr) const;
  int y_ind_offset(const GRID_INDEX& other, int* remainder = nullptr) const;

  // Centre of column i / row j.
  int x_center(int column) const;
  int y_center(int row) const;
  // True when (column, row) is a box of the grid.
  bool in_grid(int column, int row) const {
    return column >= 0 && column < x_num && row >= 0 && row < y_num;
  }

  // Fills box_list with the boxes the segment (x1, y1) - (x2, y2) crosses,
  // start box first, one column or one row per step (through a corner the
  // row first). Returns the number of boxes.
  int boxes_between(int x1, int y1, int x2, int y2);

  void draw() {}

 private:
  // Shared tail of the setups: counts never negative, box list room; a grid
  // beyond the box limit (or int32) gets no boxes and is recorded.
  void finish_setup(std::int64_t columns, std::int64_t rows);
};
