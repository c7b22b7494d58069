/*
 * Stores one height per grid box in a flat vector and marks or tests triangles against it.
 * initialize must come before marking: until then reads return kEmptyHeight and writes are
 * dropped. reset empties the boxes for reuse, while clear also gives up the storage and calls for
 * initialize again.
 */
#include "korvoit/SupportGeneration/master_grid.h"

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/grid_raster.h"

#include <cstdlib>

namespace {

// Heights further apart than this (grid units) in one box belong to two
// layers of the part.
constexpr int kSecondLayerDistance = 20;

}  // namespace

MASTER_GRID::MASTER_GRID(COMPONENT& component, int box) {
  int min_x, min_y, min_z, max_x, max_y, max_z;
  component.get_converted_min(&min_x, &min_y, &min_z);
  component.get_converted_max(&max_x, &max_y, &max_z);
  initialize(box, min_x, min_y, max_x, max_y);
}

void MASTER_GRID::initialize(int box, int min_x, int min_y, int max_x, int max_y) {
  clear();
  // One box of margin round the part, so marking never needs the edges.
  setup(box, saturating_add(min_x, -1), saturating_add(min_y, -1), saturating_add(max_x, box),
        saturating_add(max_y, box));
  // x_num and y_num are valid only after setup, so the heights are sized last.
  heights_.assign(static_cast<std::size_t>(x_num) * static_cast<std::size_t>(y_num), kEmptyHeight);
}

void MASTER_GRID::mark_boxes(const N_TRIANGLE* triangle) {
  rasterise_triangle(*this, triangle, false, [this](int column, int row, double z) {
    // A later triangle overwrites an earlier height in the same box.
    set_height(column, row, clamp_grid_height(z));
  });
}

int MASTER_GRID::test_boxes(const N_TRIANGLE* triangle) {
  int result = 1;
  rasterise_triangle(*this, triangle, true, [this, &result](int column, int row, double z) {
    const std::uint16_t marked = height(column, row);
    if (marked == kEmptyHeight) return;
    // With 500 marked, 520 passes and 521 fails. Once set to 0 the result stays 0.
    if (std::abs(int{clamp_grid_height(z)} - int{marked}) > kSecondLayerDistance) result = 0;
  });
  return result;
}

void MASTER_GRID::reset() { std::fill(heights_.begin(), heights_.end(), kEmptyHeight); }

void MASTER_GRID::clear() {
  heights_.clear();
  heights_.shrink_to_fit();
}

std::uint16_t MASTER_GRID::height(int column, int row) const {
  // After clear the grid may still count a box as inside, so the empty vector is checked as well.
  if (!in_grid(column, row) || heights_.empty()) return kEmptyHeight;
  return heights_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
                  static_cast<std::size_t>(row)];
}

void MASTER_GRID::set_height(int column, int row, std::uint16_t value) {
  if (!in_grid(column, row) || heights_.empty()) return;
  heights_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
           static_cast<std::size_t>(row)] = value;
}
