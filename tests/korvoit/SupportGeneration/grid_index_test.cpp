/*
 * Checks the arithmetic that maps coordinates to grid boxes, and the height grid built on top of
 * it. A setup call fixes box size, offsets and box counts, and the index, centre and boxes_between
 * calls all depend on those values. MASTER_GRID adds one height for each box: mark_boxes writes
 * the heights of a triangle, and test_boxes compares another triangle with what was marked before,
 * so marking must come first. Triangles are given in inches and grid coordinates in thousandths of
 * an inch.
 */
#include "korvoit/SupportGeneration/grid_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

namespace {

using synthetic_meshes::HandTriangle;

class GridIndexTest : public ::testing::Test {
 protected:
  // Region finding state is cleared before and after each test, so the tests do not depend on
  // their order.
  void SetUp() override { ResetRegionFindingState(); }
  void TearDown() override { ResetRegionFindingState(); }
};

TEST_F(GridIndexTest, Setups) {
  GRID_INDEX grid;
  // This form snaps the lower bound to a multiple of the box size, so 124 becomes 100 and the
  // first centre is 100 + 25 = 125. Because division truncates toward zero, -76 snaps up to -50,
  // inside the extents.
  grid.setup(50, 124, -76, 675, 230);
  EXPECT_EQ(grid.x_num, 12);  // 675/50 - 124/50 + 1
  EXPECT_EQ(grid.y_num, 6);   // 230/50 - (-76/50) + 1, truncating toward zero
  EXPECT_EQ(grid.x_offset, -100);
  EXPECT_EQ(grid.y_offset, 50);
  EXPECT_EQ(grid.x_center(0), 125);
  EXPECT_EQ(grid.y_center(1), 25);

  // This form keeps the exact lower bound as origin, so the first centre is 124 + 25 = 149 and the
  // counts come from the differences of the bounds.
  grid.setup2(50, 124, -76, 675, 230);
  EXPECT_EQ(grid.x_num, 12);  // 551/50 + 1
  EXPECT_EQ(grid.y_num, 7);   // 306/50 + 1
  EXPECT_EQ(grid.x_offset, -124);
  EXPECT_EQ(grid.x_center(0), 149);

  // Here the first two arguments are box counts and the sizes are derived. Five columns leave four
  // steps over 100, so 25 each; three rows leave two steps over 60, so 30 each.
  grid.setup(5, 3, 0, 0, 100, 60);
  EXPECT_EQ(grid.x_inc, 25);
  EXPECT_EQ(grid.y_inc, 30);
  EXPECT_EQ(grid.x_num, 5);
  EXPECT_EQ(grid.y_num, 3);

  // A box size below one unit would divide by zero; empty extents give no
  // boxes.
  grid.setup(0, 0, 0, 10, 10);
  EXPECT_EQ(grid.x_inc, 1);
  EXPECT_EQ(grid.x_num, 11);
  // The usual formula would give -20 - 20 + 1 = -39 columns; the count is held at 0 instead.
  grid.setup(50, 1000, 1000, -1000, -1000);
  EXPECT_EQ(grid.x_num, 0);
  EXPECT_FALSE(grid.in_grid(0, 0));
}

TEST_F(GridIndexTest, IndexAndRemainderTruncateTowardZero) {
  GRID_INDEX grid;
  grid.setup(50, 0, 0, 500, 500);
  int remainder = -1;
  EXPECT_EQ(grid.x_index(149, &remainder), 2);
  EXPECT_EQ(remainder, 49);
  // A coordinate less than one box below the origin still gets index 0. Only the negative
  // remainder shows that it lies outside, so an index of 0 alone does not prove that a point is in
  // the grid.
  EXPECT_EQ(grid.y_index(-30, &remainder), 0);
  EXPECT_EQ(remainder, -30);
  EXPECT_EQ(grid.x_index(-70), -1);
  EXPECT_EQ(grid.x_index(std::numeric_limits<int>::max()), std::numeric_limits<int>::max() / 50);
}

TEST_F(GridIndexTest, IndexOffsetBetweenGrids) {
  GRID_INDEX master, part;
  master.setup(50, -1, -1, 1050, 1050);
  part.setup(50, 310, 420, 600, 700);
  int remainder = -1;
  // Both origins are multiples of 50, 0 for the master and 300 for the part, so the offset is 300
  // / 50 = 6 with nothing left over.
  EXPECT_EQ(part.x_ind_offset(master, &remainder), 6);
  EXPECT_EQ(remainder, 0);
  EXPECT_EQ(part.y_ind_offset(master), 8);

  GRID_INDEX coarse;
  coarse.setup(100, 0, 0, 1000, 1000);
  testing::internal::CaptureStdout();
  part.x_ind_offset(coarse);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "This call is inappropriate with different box sizes\n");
}

TEST_F(GridIndexTest, BoxesBetween) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<GRID_BOX> boxes;
  };
  // Successive boxes always share a side. In the shallow case the line reaches y = 50 at x = 114,
  // which is in column 2, so the row changes only there. A line exactly through a corner has no
  // such crossing order, and the row step is taken first.
  const Case cases[] = {
      {"one box", 10, 10, 40, 30, {{0, 0}}},
      {"three boxes along a row", 25, 60, 140, 60, {{0, 1}, {1, 1}, {2, 1}}},
      {"down a column", 60, 140, 60, 10, {{1, 2}, {1, 1}, {1, 0}}},
      {"through a corner: row first", 25, 25, 75, 75, {{0, 0}, {0, 1}, {1, 1}}},
      {"through a corner leftward", 75, 25, 25, 75, {{1, 0}, {1, 1}, {0, 1}}},
      {"shallow", 10, 10, 140, 60, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"steep", 10, 10, 60, 140, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
      {"down and left", 140, 140, 10, 60, {{2, 2}, {1, 2}, {1, 1}, {0, 1}}},
  };
  GRID_INDEX grid;
  grid.setup(50, 0, 0, 500, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes are left in box_list, which is refilled from index 0 by each call, so they must be
    // read before the next one.
    const int count = grid.boxes_between(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(count, static_cast<int>(c.boxes.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(grid.box_list[i].column, c.boxes[i].column) << i;
      EXPECT_EQ(grid.box_list[i].row, c.boxes[i].row) << i;
    }
  }
  // A long diagonal: one column or one row per step, ending at the end box.
  const int count = grid.boxes_between(3, 7, 497, 311);
  for (int i = 1; i < count; ++i) {
    const int dc = grid.box_list[i].column - grid.box_list[i - 1].column;
    const int dr = grid.box_list[i].row - grid.box_list[i - 1].row;
    EXPECT_EQ(std::abs(dc) + std::abs(dr), 1);
  }
  // Nine column steps and six row steps, plus the starting box.
  EXPECT_EQ(count, 9 + 6 + 1);
  EXPECT_EQ(grid.box_list.back().column, 9);
  EXPECT_EQ(grid.box_list.back().row, 6);
}

TEST_F(GridIndexTest, HeightsAreClampedIntoTheStorableRange) {
  const struct {
    double z;
    std::uint16_t expected;
  } cases[] = {{123.9, 123},     {-5.0, 0},     {65534.0, 65534},
               {65535.0, 65534}, {1e12, 65534}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  // The fraction is cut off, and 65535 is lowered although 16 bits could hold it. NaN and negative
  // values must be handled before the conversion, because converting a value the integer type
  // cannot represent is undefined.
  for (const auto& c : cases) EXPECT_EQ(clamp_grid_height(c.z), c.expected) << c.z;
}

TEST_F(GridIndexTest, MasterGridMarksBoxCentresInsideTheTriangle) {
  MASTER_GRID master;
  master.initialize(50, 0, 0, 1000, 1000);  // origin at 0, centres at 25 + 50 i
  // Right triangle (100, 100) - (300, 100) - (100, 300) at height 0.5 inch.
  HandTriangle t({0.1f, 0.1f, 0.5f}, {0.3f, 0.1f, 0.5f}, {0.1f, 0.3f, 0.5f});
  master.mark_boxes(&t.t);
  int marked = 0;
  for (int c = 0; c < master.x_num; ++c) {
    for (int r = 0; r < master.y_num; ++r) {
      const int x = master.x_center(c), y = master.y_center(r);
      // The edges count as inside. Four of the ten centres, such as (275, 125), lie exactly on the
      // sloping edge x + y = 400.
      const bool inside = x >= 100 && y >= 100 && x + y <= 400;
      EXPECT_EQ(master.height(c, r), inside ? 500 : kEmptyHeight) << x << "," << y;
      marked += inside;
    }
  }
  EXPECT_EQ(marked, 10);  // 4 + 3 + 2 + 1 centres

  // A triangle between the centres marks nothing.
  master.reset();
  HandTriangle between({0.03f, 0.03f, 0.1f}, {0.07f, 0.03f, 0.1f}, {0.03f, 0.07f, 0.1f});
  master.mark_boxes(&between.t);
  for (int c = 0; c < master.x_num; ++c) {
    for (int r = 0; r < master.y_num; ++r) EXPECT_EQ(master.height(c, r), kEmptyHeight);
  }
  // Reading outside the grid gives the same value as an unmarked box, so callers cannot tell the
  // two apart.
  EXPECT_EQ(master.height(-1, 0), kEmptyHeight);
  master.set_height(master.x_num, 0, 7);  // ignored outside
}

// The overlap test of region growing: a second layer more than 20 units away
// under the inside of a triangle fails it; heights within 20 and boxes along
// the triangle's edges do not.
TEST_F(GridIndexTest, MasterGridFindsASecondLayer) {
  MASTER_GRID master;
  master.initialize(50, 0, 0, 1000, 1000);
  HandTriangle low({0.1f, 0.1f, 0.5f}, {0.5f, 0.1f, 0.5f}, {0.1f, 0.5f, 0.5f});
  master.mark_boxes(&low.t);
  const struct {
    float z;
    int expected;
  } cases[] = {{0.5f, 1}, {0.52f, 1}, {0.522f, 0}, {0.47f, 0}, {0.9f, 0}};
  // The marked height is 500. A layer at 520 is exactly 20 away and passes, 522 fails, and 470
  // fails too, so the limit applies both above and below.
  for (const auto& c : cases) {
    HandTriangle high({0.1f, 0.1f, c.z}, {0.5f, 0.1f, c.z}, {0.1f, 0.5f, c.z});
    EXPECT_EQ(master.test_boxes(&high.t), c.expected) << c.z;
  }
  // Touching only the outermost boxes of the marked triangle.
  HandTriangle beside({0.1f, 0.5f, 0.9f}, {0.5f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.9f});
  EXPECT_EQ(master.test_boxes(&beside.t), 1);
}

}  // namespace
