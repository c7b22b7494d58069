#include "korvoit/zsliceNT/segment_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/planar_predicates.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells Walk(const GRID_INDEX2& grid, float x0, float y0, float x1, float y1) {
  CellList list;
  const int n = grid.boxes_between(x0, y0, x1, y1, list);
  Cells out;
  for (const auto& c : list) out.emplace_back(c.first, c.second);
  EXPECT_EQ(n, static_cast<int>(out.size()));
  return out;
}

GRID_INDEX2 UnitGrid(int cells) {
  // setup with cell sizes: cells of exactly 1 x 1 over [0, cells).
  GRID_INDEX2 grid;
  grid.setup(1.0f, 1.0f, 0.0f, 0.0f, cells - 0.5f, cells - 0.5f);
  return grid;
}

// A small deterministic generator for the property tests.
struct Lcg {
  std::uint32_t state = 2024;
  float next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

TEST(GridIndex2Test, SetupCoversTheBoxWithSlightlyWidenedCells) {
  GRID_INDEX2 grid;
  grid.setup2(20, 20, 10.0f, 5.0f, 110.0f, 45.0f);
  EXPECT_EQ(grid.cols, 20);
  EXPECT_EQ(grid.rows, 20);
  EXPECT_FLOAT_EQ(grid.x_offset, -10.0f);
  EXPECT_FLOAT_EQ(grid.y_offset, -5.0f);
  EXPECT_FLOAT_EQ(grid.cell_width, (110.0f * 1.0001f - 10.0f) / 20);
  EXPECT_FLOAT_EQ(grid.cell_height, (45.0f * 1.0001f - 5.0f) / 20);
  // The box's corners fall into the first and the last cell.
  EXPECT_EQ(grid.column_of(10.0f), 0);
  EXPECT_EQ(grid.column_of(110.0f), 19);
  EXPECT_EQ(grid.row_of(45.0f), 19);

  GRID_INDEX2 sized;
  sized.setup(2.0f, 5.0f, 1.0f, 1.0f, 10.0f, 10.0f);
  EXPECT_EQ(sized.cols, 5);  // int(9 / 2) + 1
  EXPECT_EQ(sized.rows, 2);  // int(9 / 5) + 1
}

TEST(GridIndex2Test, DegenerateBoxesNeverGiveEmptyCells) {
  struct Case {
    const char* what;
    float min_x, min_y, max_x, max_y;
  };
  const Case cases[] = {
      {"all points at the origin", 0, 0, 0, 0},
      {"a vertical line at x 0", 0, 0, 0, 50},
      {"a horizontal line at y 7", 0, 7, 30, 7},
      {"a box of negative coordinates", -50, -40, -10, -20},
      {"an empty extent", 1e30f, 1e30f, -1e30f, -1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GRID_INDEX2 grid;
    grid.setup2(20, 20, c.min_x, c.min_y, c.max_x, c.max_y);
    ASSERT_GT(grid.cell_width, 0.0f);
    ASSERT_GT(grid.cell_height, 0.0f);
    ASSERT_TRUE(std::isfinite(grid.cell_width) && std::isfinite(grid.cell_height));
    if (c.min_x <= c.max_x) {
      // The whole box lies inside the grid.
      EXPECT_TRUE(grid.inside(grid.column_of(c.max_x), grid.row_of(c.max_y)));
      EXPECT_TRUE(grid.inside(grid.column_of(c.min_x), grid.row_of(c.min_y)));
    }
    // A segment across the box is walked in at most one step per column and
    // row (the last cell may lie on the grid's far edge).
    const Cells cells = Walk(grid, c.min_x - 100, c.min_y - 100, c.max_x + 100, c.max_y + 100);
    EXPECT_LE(cells.size(), 41u);
  }

  GRID_INDEX2 sized;
  sized.setup(0.0f, -1.0f, 0.0f, 0.0f, 10.0f, 10.0f);
  EXPECT_GT(sized.cell_width, 0.0f);
  EXPECT_GT(sized.cell_height, 0.0f);
}

TEST(GridIndex2Test, BoxesBetweenStepsOneIndexAtATime) {
  const GRID_INDEX2 grid = UnitGrid(10);
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    Cells expected;
  };
  const Case cases[] = {
      {"one cell", 0.2f, 0.3f, 0.8f, 0.9f, {{0, 0}}},
      {"up one column", 3.5f, 1.5f, 3.5f, 4.2f, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {"down one column", 3.5f, 4.2f, 3.2f, 2.5f, {{3, 4}, {3, 3}, {3, 2}}},
      {"right along a row", 1.5f, 6.5f, 3.5f, 6.1f, {{1, 6}, {2, 6}, {3, 6}}},
      {"left along a row", 3.5f, 6.5f, 1.5f, 6.9f, {{3, 6}, {2, 6}, {1, 6}}},
      {"centre to centre", 0.5f, 0.5f, 2.5f, 1.5f, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"backwards", 2.5f, 1.5f, 0.5f, 0.5f, {{2, 1}, {1, 1}, {1, 0}, {0, 0}}},
      // Through the corner (1, 1): the row boundary first, never diagonally.
      {"through a corner", 0.5f, 0.5f, 1.5f, 1.5f, {{0, 0}, {0, 1}, {1, 1}}},
      {"steep", 0.5f, 0.2f, 1.5f, 4.6f, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Walk(grid, c.x0, c.y0, c.x1, c.y1), c.expected);
  }
}

TEST(GridIndex2Test, SegmentsLeavingTheGridListOnlyCellsInside) {
  const GRID_INDEX2 grid = UnitGrid(10);
  // From inside to far away: the walk stops at the grid's edge.
  const Cells out = Walk(grid, 0.5f, 0.5f, 1e9f, 0.5f);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), std::make_pair(0, 0));
  EXPECT_LE(out.size(), 11u);
  for (const auto& [c, r] : out) EXPECT_TRUE(c <= 10 && r == 0);
  // From far away across the grid: entry and exit are clipped.
  const Cells across = Walk(grid, -1e9f, 5.5f, 1e9f, 5.5f);
  ASSERT_FALSE(across.empty());
  EXPECT_EQ(across.front(), std::make_pair(0, 5));
  // Wholly outside, or not finite: nothing.
  EXPECT_TRUE(Walk(grid, -5, -5, -1, 20).empty());
  EXPECT_TRUE(Walk(grid, NAN, 1, 2, 2).empty());
  EXPECT_TRUE(Walk(grid, 1, 1, INFINITY, 2).empty());
  // A grid never set up lists nothing.
  EXPECT_TRUE(Walk(GRID_INDEX2(), 0, 0, 1, 1).empty());
}

TEST(GridIndex2Test, RandomSegmentsVisitConnectedCellsFromStartToEnd) {
  GRID_INDEX2 grid;
  grid.setup2(20, 20, 3.0f, 7.0f, 250.0f, 90.0f);
  Lcg rng;
  for (int k = 0; k < 2000; ++k) {
    const float x0 = rng.next(3, 250), y0 = rng.next(7, 90);
    const float x1 = rng.next(3, 250), y1 = rng.next(7, 90);
    const Cells cells = Walk(grid, x0, y0, x1, y1);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(grid.column_of(x0), grid.row_of(y0)));
    EXPECT_EQ(cells.back(), std::make_pair(grid.column_of(x1), grid.row_of(y1)));
    EXPECT_EQ(static_cast<int>(cells.size()),
              1 + std::abs(cells.back().first - cells.front().first) +
                  std::abs(cells.back().second - cells.front().second));
    for (std::size_t i = 1; i < cells.size(); ++i)
      ASSERT_EQ(std::abs(cells[i].first - cells[i - 1].first) +
                    std::abs(cells[i].second - cells[i - 1].second),
                1)
          << "segment " << k;
  }
}

Polyline2f Ring(std::vector<std::pair<float, float>> points) {
  Polyline2f p;
  for (const auto& [x, y] : points) p.points.push_back(PbVec2f(x, y));
  return p;
}

TEST(PlistMapTest, SetupIndexesEveryEdgeInTheCellsItCrosses) {
  Polylist2f list;
  list.push_back(Ring({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  list.push_back(Ring({{40, 40}, {40, 60}, {60, 60}, {60, 40}}));
  PlistMap map;
  EXPECT_EQ(map.setup(list), 2);
  // The bottom edge (0, 0) of the outer ring lies in every cell of row 0;
  // the hole's edges only in the middle cells.
  for (int c = 0; c < PlistMap::kMapCells; ++c) {
    bool has_bottom = false;
    for (const auto& e : map.cells[c][0]) has_bottom |= (e.first == 0 && e.second == 0);
    EXPECT_TRUE(has_bottom) << "column " << c;
  }
  int hole_entries = 0;
  for (auto& column : map.cells)
    for (const CellList& cell : column)
      for (const auto& e : cell) hole_entries += (e.first == 1);
  EXPECT_EQ(hole_entries, 4 * 5);  // each hole edge spans 5 cells of width ~5

  // A second set-up over a smaller list starts from empty cells.
  Polylist2f small;
  small.push_back(Ring({{0, 0}, {1, 0}, {1, 1}}));
  map.setup(small);
  int entries = 0;
  for (auto& column : map.cells)
    for (const CellList& cell : column) entries += cell.count;
  EXPECT_GE(entries, 3);
  EXPECT_LE(entries, 3 * 2 * PlistMap::kMapCells);
}

TEST(PlistMapTest, IntersectsAgreesWithTheTestOfEveryEdge) {
  // A jagged ring and a few islands; random probes from random vertices.
  Polylist2f list;
  Polyline2f star;
  for (int k = 0; k < 40; ++k) {
    const double a = 2 * M_PI * k / 40, r = (k % 2) ? 60 : 100;
    star.points.push_back(PbVec2f(150 + r * std::cos(a), 150 + r * std::sin(a)));
  }
  list.push_back(star);
  list.push_back(Ring({{140, 140}, {140, 160}, {160, 160}, {160, 140}}));
  list.push_back(Ring({{120, 170}, {125, 170}, {125, 175}}));
  PlistMap map;
  map.setup(list);
  Lcg rng;
  int hits = 0;
  for (int k = 0; k < 3000; ++k) {
    const int row = static_cast<int>(rng.next(0, 2.999f));
    const int col = static_cast<int>(rng.next(0, list[row].size() - 0.001f));
    const PbVec2f to(rng.next(20, 280), rng.next(20, 280));
    const int indexed = map.intersects(list, row, col, to);
    ASSERT_EQ(indexed, intersects(list, row, col, to)) << "probe " << k;
    hits += indexed;
  }
  EXPECT_GT(hits, 100);
  EXPECT_LT(hits, 2900);
}

TEST(PlistMapTest, OwnEdgesAtTheVertexAreExceptedAndStaleEntriesSkipped) {
  Polylist2f list;
  list.push_back(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  list.push_back(Ring({{3, 3}, {3, 4}, {4, 4}, {4, 3}}));
  PlistMap map;
  map.setup(list);
  // From the corner (0, 0) along its own edges: not a crossing.
  EXPECT_EQ(map.intersects(list, 0, 0, PbVec2f(5, 0)), 0);
  // Into the island: crosses it; past the far side of the ring: crosses it.
  EXPECT_EQ(map.intersects(list, 0, 0, PbVec2f(5, 5)), 1);
  EXPECT_EQ(map.intersects(list, 0, 0, PbVec2f(12, 5)), 1);

  // The island replaced by a triangle after the set-up: its old fourth edge
  // no longer exists and is skipped; the others are tested as they are now.
  list[1] = Ring({{7, 7}, {7, 8}, {8, 7}});
  EXPECT_EQ(map.intersects(list, 0, 0, PbVec2f(3.6f, 3.4f)), 0);

  // Rings on one vertical line (all points share one x) are indexed too.
  Polylist2f line;
  line.push_back(Ring({{0, 0}, {0, 5}, {0, 9}}));
  line.push_back(Ring({{0, 20}, {0, 30}, {0, 25}}));
  map.setup(line);
  const struct {
    int row, col;
    PbVec2f to;
  } probes[] = {
      {0, 1, {5, 5}}, {0, 0, {-3, 25}}, {1, 2, {0, -4}}, {0, 2, {0, 40}}, {1, 0, {-1, 2}}};
  for (const auto& p : probes)
    EXPECT_EQ(map.intersects(line, p.row, p.col, p.to), intersects(line, p.row, p.col, p.to));
}

}  // namespace
