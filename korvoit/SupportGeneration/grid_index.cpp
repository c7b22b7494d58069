/*
 * Maps points to boxes by adding an offset and dividing by the box size. The setups differ in how
 * they choose size and origin, but all end in finish_setup, which settles the counts or records a
 * refusal in the shared mesh state. Sums and differences are formed in 64 bits and saturated back
 * to int32, so extreme coordinates give indices at the ends of the range instead of wrapping. A
 * setup must come before useful lookups, since a default grid contains no boxes.
 */
#include "korvoit/SupportGeneration/grid_index.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Grids whose box count would not fit an int32 (or whose storage could not
// be allocated) are left without boxes; every lookup then falls outside.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// A box size below one unit would divide by zero; one unit is the finest
// grid the integer coordinates can index.
int usable_box(std::int64_t box) {
  return static_cast<int>(std::clamp<std::int64_t>(box, 1, kMaxCount));
}

std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), kMaxCount));
}

}  // namespace

korvoit::mesh::GridRefusal grid_refusal() { return korvoit::mesh::state().grid_refusal; }

// finish_setup writes the record only when it refuses a grid, so an old refusal outlasts later
// successful setups until it is cleared here.
void clear_grid_refusal() { korvoit::mesh::state().grid_refusal = {}; }

std::string grid_refusal_text() {
  const korvoit::mesh::GridRefusal& refused = korvoit::mesh::state().grid_refusal;
  return std::to_string(refused.columns) + " x " + std::to_string(refused.rows) +
         " boxes, more than the limit of " + std::to_string(korvoit::mesh::state().grid_box_limit);
}

std::uint16_t clamp_grid_height(double z) {
  if (!(z > 0.0)) return 0;  // negative and NaN
  if (z >= kMaxGridHeight) return kMaxGridHeight;
  return static_cast<std::uint16_t>(z);
}

int saturating_add(int a, int b) { return saturate(std::int64_t{a} + b); }

// Box 100 over x from 250 to 730 gives first_x 2, x_offset -200 and 7 - 2 + 1 = 6 columns; 730
// then falls in (730 - 200) / 100 = column 5, the last.
void GRID_INDEX::setup(int box, int min_x, int min_y, int max_x, int max_y) {
  const int b = usable_box(box);
  x_inc = y_inc = b;
  const std::int64_t first_x = min_x / b, first_y = min_y / b;
  x_offset = saturate(-first_x * b);
  y_offset = saturate(-first_y * b);
  finish_setup(std::int64_t{max_x / b} - first_x + 1, std::int64_t{max_y / b} - first_y + 1);
}

void GRID_INDEX::setup2(int box, int min_x, int min_y, int max_x, int max_y) {
  const int b = usable_box(box);
  x_inc = y_inc = b;
  x_offset = saturate(-std::int64_t{min_x});
  y_offset = saturate(-std::int64_t{min_y});
  finish_setup((std::int64_t{max_x} - min_x) / b + 1, (std::int64_t{max_y} - min_y) / b + 1);
}

void GRID_INDEX::setup(int columns, int rows, int min_x, int min_y, int max_x, int max_y) {
  // One less than the count is the divisor so that the maximum can fall in the last column: 0 to
  // 1000 in 5 columns gives 250, and 1000 / 250 = 4.
  x_inc = usable_box(columns > 1 ? (std::int64_t{max_x} - min_x) / (columns - 1) : 1);
  y_inc = usable_box(rows > 1 ? (std::int64_t{max_y} - min_y) / (rows - 1) : 1);
  x_offset = saturate(-std::int64_t{min_x});
  y_offset = saturate(-std::int64_t{min_y});
  finish_setup(columns, rows);
}

void GRID_INDEX::finish_setup(std::int64_t columns, std::int64_t rows) {
  // Both counts are held against kMaxCount before they are multiplied, which keeps the product
  // within int64.
  if (columns <= 0 || rows <= 0) {
    columns = rows = 0;
  } else if (columns > kMaxCount || rows > kMaxCount || columns * rows > kMaxCount ||
             columns * rows > korvoit::mesh::state().grid_box_limit) {
    korvoit::mesh::state().grid_refusal = {columns, rows};
    columns = rows = 0;
  }
  x_num = static_cast<std::int32_t>(columns);
  y_num = static_cast<std::int32_t>(rows);
  box_list.clear();
  // A walk of one column or one row per step towards its end visits at most x_num + y_num - 1
  // boxes inside the grid.
  box_list.reserve(static_cast<std::size_t>(x_num) + static_cast<std::size_t>(y_num));
}

int GRID_INDEX::x_index(int x, int* remainder) const {
  const std::int64_t shifted = std::int64_t{x} + x_offset;
  // The remainder takes the sign of shifted: with x_inc 100, a point 30 below the origin gives
  // column 0 and remainder -30.
  if (remainder != nullptr) *remainder = static_cast<int>(shifted % x_inc);
  return saturate(shifted / x_inc);
}

int GRID_INDEX::y_index(int y, int* remainder) const {
  const std::int64_t shifted = std::int64_t{y} + y_offset;
  if (remainder != nullptr) *remainder = static_cast<int>(shifted % y_inc);
  return saturate(shifted / y_inc);
}

int GRID_INDEX::x_ind_offset(const GRID_INDEX& other, int* remainder) const {
  if (other.x_inc != x_inc)
    korvoit::print_output(stdout, "This call is inappropriate with different box sizes\n");
  // With boxes of 100, this origin at 500 and the other at 200, the shift is -200 + 500 = 300, so
  // column 3.
  const std::int64_t shift = std::int64_t{other.x_offset} - x_offset;
  if (remainder != nullptr) *remainder = static_cast<int>(shift % x_inc);
  return saturate(shift / x_inc);
}

int GRID_INDEX::y_ind_offset(const GRID_INDEX& other, int* remainder) const {
  if (other.y_inc != y_inc)
    korvoit::print_output(stdout, "This call is inappropriate with different box sizes\n");
  const std::int64_t shift = std::int64_t{other.y_offset} - y_offset;
  if (remainder != nullptr) *remainder = static_cast<int>(shift % y_inc);
  return saturate(shift / y_inc);
}

int GRID_INDEX::x_center(int column) const {
  return saturate(std::int64_t{column} * x_inc + x_inc / 2 - x_offset);
}

int GRID_INDEX::y_center(int row) const {
  return saturate(std::int64_t{row} * y_inc + y_inc / 2 - y_offset);
}

int GRID_INDEX::boxes_between(int x1, int y1, int x2, int y2) {
  int c = x_index(x1), r = y_index(y1);
  const int c2 = x_index(x2), r2 = y_index(y2);
  box_list.clear();
  box_list.push_back({c, r});
  const int column_step = x2 > x1 ? 1 : -1;
  const int row_step = y2 > y1 ? 1 : -1;
  // Different columns imply different x and different rows different y, so settling the equal
  // cases first keeps dx and dy from being zero in the divisions below.
  if (c == c2) {
    while (r != r2) box_list.push_back({c, r += row_step});
    return static_cast<int>(box_list.size());
  }
  if (r == r2) {
    while (c != c2) box_list.push_back({c += column_step, r});
    return static_cast<int>(box_list.size());
  }
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  double x = x1, y = y1;
  // tx and ty are the fractions of the segment left to the next column and row edge; the smaller
  // is crossed first. With boxes of 100 and no offset, (50, 20) to (150, 220) starts with tx 0.5
  // and ty 0.4, so the row steps first, and the boxes are (0, 0), (0, 1), (1, 1), (1, 2).
  while (c != c2) {
    const double xb = static_cast<double>(column_step > 0 ? c + 1 : c) * x_inc - x_offset;
    const double yb = static_cast<double>(row_step > 0 ? r + 1 : r) * y_inc - y_offset;
    // Once the end row is reached only columns are stepped, so the walk cannot overshoot it.
    bool step_column = r == r2;
    if (!step_column) {
      const double tx = (xb - x) / dx, ty = (yb - y) / dy;
      step_column = ty > tx;
      if (step_column) {
        y += tx * dy;
        x = xb;
      } else {
        x += ty * dx;
        y = yb;
      }
    }
    if (step_column) {
      c += column_step;
    } else {
      r += row_step;
    }
    box_list.push_back({c, r});
  }
  while (r != r2) box_list.push_back({c, r += row_step});
  return static_cast<int>(box_list.size());
}
