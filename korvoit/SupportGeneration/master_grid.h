// The scratch height grid of region finding: one height per support-grid box
// over the whole part. While one surface region grows, its triangles are
// marked into it; the overlap test keeps an up-facing region from spreading
// onto a second layer of the part; the region writer copies the heights into
// the region's own surface grid. Heights are unsigned 16-bit thousandths of
// an inch, kEmptyHeight for an empty box.
#pragma once

#include "korvoit/SupportGeneration/grid_index.h"

#include <cstdint>
#include <vector>

class COMPONENT;
class N_TRIANGLE;

class MASTER_GRID : public GRID_INDEX {
 public:
  MASTER_GRID() = default;
  // Over the component's extents in grid units, with one box of margin.
  MASTER_GRID(COMPONENT& component, int box);

  // Frees the old heights; sets up over (min - 1) .. (max + box) and empties
  // every box.
  void initialize(int box, int min_x, int min_y, int max_x, int max_y);
  // Writes the triangle's height into every box whose centre it covers.
  void mark_boxes(const N_TRIANGLE* triangle);
  // 0 when, in a box well inside the triangle that already holds a height,
  // the triangle lies more than 20 units above or below it; else 1.
  int test_boxes(const N_TRIANGLE* triangle);
  // Every box back to empty.
  void reset();
  // Frees the heights (the grid then has no boxes to hold them).
  void clear();

  // Height of a box; kEmptyHeight outside the grid.
  std::uint16_t height(int column, int row) const;
  // Sets a box's height; ignored outside the grid.
  void set_height(int column, int row, std::uint16_t value);

 private:
  std::vector<std::uint16_t> heights_;  // [column][row], x_num * y_num
};
