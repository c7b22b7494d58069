/*
 * Feeds small hand-made outlines to a grid that gathers their vertices by cell, then checks the
 * averages, merges, traced lines and lookups that come out of it. An AVERAGER takes its extent and
 * vertices from the outline given at construction. The tests that merge cells, measure distances
 * or adjust a list call sum_up first, since that turns the coordinate sums in each cell into
 * averages; tracing is called straight on a fresh averager. Tracing also leaves segment records in
 * the averager, which later queries read. The last test runs get_funky, which builds nested
 * insets.
 */
#include "korvoit/SupportGeneration/grid_averaging.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vertex_fixture::Pt;
using vertex_fixture::Vx;

// Builds one polyline and appends it to the list. The line is closed before its area is
// calculated, so that the area is that of the finished ring. The list holds the same pointer that
// is returned.
N_POLYLINE* AddLine(N_POLYLIST& list, const std::vector<Pt>& points, bool closed = false) {
  auto line = std::make_unique<N_POLYLINE>();
  for (const Pt& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  if (closed) line->close();
  line->calculate_area();
  // Ownership is given up here; otherwise the unique_ptr would delete the line at the end of the
  // function and leave a dangling pointer in the list.
  N_POLYLINE* raw = line.release();
  list.polylines.append(raw);
  return raw;
}

using vertex_fixture::AllPoints;

class GridAveragingTest : public ::testing::Test {
 protected:
  // State is reset on both sides of a test, so that nothing leaks in from an earlier test or out
  // to a later one.
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

TEST_F(GridAveragingTest, CellsAverageTheirVerticesRoundingHalfUp) {
  struct Case {
    std::int64_t x, y, z;
    std::int16_t count;
    Pt expected;
  };
  const Case cases[] = {
      {10, 11, 12, 4, {3, 3, 3}},  // 2.5 and 2.75 round up, 3.0 stays
      {7, 1, -3, 2, {4, 1, -1}},   // 3.5 up, 0.5 up; -1.5 + 0.5 truncates to -1
      {99, 99, 99, 0, {0, 0, 0}},  // an empty cell averages to nothing
  };
  for (const Case& c : cases) {
    AVERAGE_BOX box;
    box.x = c.x, box.y = c.y, box.z = c.z, box.count = c.count;
    // The sums are replaced in place by averages. The expected values match adding half the count
    // before a truncating division: (11 + 2) / 4 = 3 and (-3 + 1) / 2 = -1. A count of 0 has to be
    // caught before dividing.
    box.sum_up();
    // The outer parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    EXPECT_EQ((Pt{static_cast<std::int32_t>(box.x), static_cast<std::int32_t>(box.y),
                  static_cast<std::int32_t>(box.z)}),
              c.expected);
  }
}

TEST_F(GridAveragingTest, ParallelEdgesInTheSameCellsCollapseIntoOneCentreLine) {
  // A sliver 1000 long and 20 wide: both long edges fall into one row of
  // cells 60 wide.
  std::vector<Pt> ring;
  for (int x = 0; x <= 1000; x += 50) ring.push_back({x, 0, 300});
  for (int x = 1000; x >= 0; x -= 50) ring.push_back({x, 20, 300});
  N_POLYLIST outline;
  // Every x occurs once at y = 0 and once at y = 20, so each cell average has y = 10 whatever
  // number of vertices the cell holds. The way back along the second edge meets the same cells and
  // must not give a second line.
  AddLine(outline, ring, true);
  AVERAGER averager(60, 0, &outline);
  N_POLYLIST out;
  averager.extract_polylist(&outline, &out, true);

  const auto lines = AllPoints(out);
  ASSERT_EQ(lines.size(), 1u);
  // 1000 / 60 = 16, so the occupied columns run from 0 to 16.
  ASSERT_EQ(lines[0].size(), 17u) << "one vertex per cell from 0 to 1000";
  int previous_x = -1;
  for (const Pt& p : lines[0]) {
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(p.z, 300);
    // Strictly rising x shows that no cell is visited twice and that the line never doubles back.
    EXPECT_GT(p.x, previous_x);
    previous_x = p.x;
  }
}

TEST_F(GridAveragingTest, OutlineInsideOneCellGivesALineBetweenItsExtremes) {
  N_POLYLIST outline;
  AddLine(outline, {{10, 10, 5}, {25, 30, 6}, {40, 12, 7}}, true);
  AddLine(outline, {{1000, 1000, 5}, {1010, 1010, 5}}, true);  // lies in a cell of its own
  AVERAGER averager(60, 0, &outline);
  N_POLYLIST out;
  averager.extract_polylist(&outline, &out, false);
  // The ends are original vertices, those with the lowest and highest x, and not the cell average,
  // which would be (25, 17, 6). The vertex (25, 30, 6) is dropped, and the second outline adds no
  // line.
  EXPECT_EQ(AllPoints(out), (std::vector<std::vector<Pt>>{{{10, 10, 5}, {40, 12, 7}}}));
}

TEST_F(GridAveragingTest, HolesAreTracedOnlyWithoutTheSkipFlag) {
  // Outer boundary counter-clockwise, a hole clockwise, far apart.
  auto make = [](N_POLYLIST& outline) {
    AddLine(outline, {{0, 0, 0}, {600, 0, 0}, {600, 600, 0}, {0, 600, 0}}, true);
    // This square is not enclosed by the first one, so treating it as a hole cannot depend on
    // nesting.
    AddLine(outline, {{3000, 3000, 0}, {3000, 3600, 0}, {3600, 3600, 0}, {3600, 3000, 0}}, true);
  };
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    N_POLYLIST outline;
    make(outline);
    AVERAGER averager(100, 0, &outline);
    N_POLYLIST out;
    averager.extract_polylist(&outline, &out, skip);
    bool reaches_hole = false;
    // The outer boundary ends at x = 600, so a point at 3000 or beyond can only come from the
    // hole.
    for (const auto& line : AllPoints(out))
      for (const Pt& p : line) reaches_hole = reaches_hole || p.x >= 3000;
    EXPECT_EQ(reaches_hole, !skip);
  }
}

TEST_F(GridAveragingTest, ReenteringATracedCellEndsTheLineAndTheLastOneIsClosed) {
  struct Case {
    const char* name;
    std::vector<Pt> path;  // cells of 100; heights keep neighbours apart
    std::vector<std::vector<Pt>> expected;
  };
  // In the first case the path goes through columns 0, 1, 2 and back to 1. The step between 2 and
  // 1 is already traced, so the first line does not return to (150, 50, 300); a second line starts
  // there instead. Cells visited twice hold two equal vertices, so their averages are still the
  // listed points. In the second case the way back adds nothing.
  const Case cases[] = {
      {"turns off through a used cell",
       {{50, 50, 0}, {150, 50, 300}, {250, 50, 600}, {150, 50, 300}, {150, 150, 900}},
       {{{50, 50, 0}, {150, 50, 300}, {250, 50, 600}, {150, 150, 900}},
        {{150, 50, 300}, {150, 150, 900}}}},
      {"comes back along its own segment",
       {{50, 50, 0}, {150, 50, 300}, {50, 50, 0}},
       {{{50, 50, 0}, {150, 50, 300}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    N_POLYLIST outline;
    AddLine(outline, c.path);
    AVERAGER averager(100, 0, &outline);
    N_POLYLIST out;
    averager.extract_polylist(&outline, &out, true);
    EXPECT_EQ(AllPoints(out), c.expected);
  }
}

TEST_F(GridAveragingTest, NeighboursMergeOnlyStrictlyInsideTheDistance) {
  struct Case {
    int second_x;
    bool merged;
  };
  // Cells of 60: d = 80; averages at x = 10 and x = 10 + 80 (or 79).
  for (const Case& c : {Case{90, false}, Case{89, true}}) {
    SCOPED_TRACE(c.second_x);
    N_POLYLIST outline;
    // The second vertex is given twice so that its cell has twice the weight of the first in the
    // merge.
    AddLine(outline, {{10, 10, 0}, {c.second_x, 10, 0}, {c.second_x, 10, 0}});
    AddLine(outline, {{10, 200, 5000}});  // a second row of cells, far above
    AVERAGER averager(60, 0, &outline);
    // Until this call the second cell holds the sum of its two x values, for example 180 for 90
    // and 90, which would make the distance between cells meaningless.
    averager.sum_up();
    // The limit is a squared distance. 80 * 80 = 6400 is not below the limit, so x = 90 stays
    // apart, while 79 * 79 = 6241 is, so x = 89 merges.
    averager.join_close_neighbours(80 * 80);
    int column = 0, row = 0;
    EXPECT_TRUE(averager.get_square(c.second_x, 10, &column, &row));
    // After a merge, a lookup at the old position is redirected to the absorbing cell in column 0.
    EXPECT_EQ(column, c.merged ? 0 : 1);
    const AVERAGE_BOX& first = averager.cells[0][0];
    EXPECT_EQ(first.count, c.merged ? 3 : 1);
    // Count-weighted: (1 * 10 + 2 * 89) / 3.
    EXPECT_EQ(first.x, c.merged ? 62 : 10);
  }
}

TEST_F(GridAveragingTest, LookupsAndEmptyOutlines) {
  N_POLYLIST outline;
  AddLine(outline, {{0, 0, 0}, {500, 0, 0}});
  AVERAGER averager(100, 0, &outline);
  int column = -1, row = -1;
  EXPECT_FALSE(averager.get_square(250, 0, &column, &row)) << "a cell without vertices";
  // The index is written even when the lookup fails, so callers must go by the return value and
  // not by whether the outputs changed.
  EXPECT_EQ(column, 2);
  EXPECT_TRUE(averager.get_square(500, 0, &column, &row));
  EXPECT_FALSE(averager.get_square(900, 0, &column, &row)) << "outside the grid";
  EXPECT_EQ(column, 9);

  // An empty outline gives no grid and no lines, and so does extracting an
  // empty outline from a filled grid.
  N_POLYLIST empty;
  AVERAGER none(100, 0, &empty);
  EXPECT_TRUE(none.cells.empty());
  N_POLYLIST out;
  none.extract_polylist(&empty, &out, false);
  averager.extract_polylist(&empty, &out, false);
  EXPECT_EQ(out.polylines.count, 0);
}

TEST_F(GridAveragingTest, NearestCellWithinTheDistanceOfAPoint) {
  N_POLYLIST outline;
  // Cells of 100 from x = 100: the vertices lie in columns 0 and 2.
  AddLine(outline, {{150, 50, 0}, {350, 50, 0}});
  // The averages are at x = 150 and x = 350. A query at 240 is 90 from the first and 110 from the
  // second, so column 0 wins; 260 is the mirror image. At 250 both are exactly 100 away and
  // neither qualifies.
  AVERAGER averager(100, 0, &outline);
  averager.sum_up();
  struct Case {
    int x;
    bool found;
    int column;
  };
  // The probes 100 to either side land in columns 0 and 2.
  for (const Case& c : {Case{240, true, 0}, Case{260, true, 2}, Case{250, false, -1}}) {
    SCOPED_TRACE(c.x);
    int column = -1, row = -1;
    EXPECT_EQ(averager.get_square(c.x, 50, 100, &column, &row), c.found)
        << "nearest average exactly d away is refused";
    // The column in the table has no meaning for a failed lookup, so it is not compared.
    if (c.found) {
      EXPECT_EQ(column, c.column);
    }
  }
}

TEST_F(GridAveragingTest, MergedCellsAnswerForTheCellThatAbsorbedThem) {
  N_POLYLIST outline;
  AddLine(outline, {{10, 10, 0}, {89, 10, 0}, {89, 10, 0}});
  AddLine(outline, {{10, 200, 5000}});
  AVERAGER averager(60, 0, &outline);
  averager.sum_up();
  averager.join_close_neighbours(80 * 80);  // cell (1, 0) goes into (0, 0)
  // A count of -1 marks a cell that has been absorbed, as distinct from an empty one.
  ASSERT_EQ(averager.cells[1][0].count, -1);
  averager.add_segment(0, 0, 0, 3);
  // used_segment looks at the literal cell pair, while used_segment2 first replaces an absorbed
  // cell by its absorber. So (1, 0) to (0, 3) is found as (0, 0) to (0, 3), from either end.
  EXPECT_FALSE(averager.used_segment(1, 0, 0, 3));
  EXPECT_TRUE(averager.used_segment2(1, 0, 0, 3));
  EXPECT_TRUE(averager.used_segment2(0, 3, 1, 0));
  EXPECT_FALSE(averager.used_segment2(1, 0, 1, 3)) << "another direction";
  EXPECT_FALSE(averager.used_segment2(1, 0, 40, 3)) << "outside the grid";

  // The vertex belongs to the caller and must be freed with delete_N2_VERTEX, hence the custom
  // deleter. The third argument is subtracted from the average height: 0 - 100 = -100.
  std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> vertex(averager.adjusted_vertex(1, 0, 100),
                                                          &delete_N2_VERTEX);
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ((Pt{vertex->x, vertex->y, vertex->z}), (Pt{62, 10, -100}));
  // The mark goes to the absorbing cell, although the vertex was asked for through (1, 0).
  EXPECT_EQ(averager.cells[0][0].used, kCellUsed);
  EXPECT_EQ(averager.adjusted_vertex(40, 0, 0), nullptr);
}

TEST_F(GridAveragingTest, UsedSegmentsAreCountedAlongALineThroughTracedCells) {
  // A row of cells 100 wide along x, traced once: segments between
  // neighbouring cells are recorded.
  N_POLYLIST outline;
  AddLine(outline, {{50, 50, 0}, {150, 50, 0}, {250, 50, 0}, {350, 50, 0}});
  AVERAGER averager(100, 0, &outline);
  N_POLYLIST traced;
  // The traced lines themselves are not looked at; the call is made for the segment records it
  // leaves in the averager.
  averager.extract_polylist(&outline, &traced, false);

  N_POLYLIST probe;
  // Along the traced cells, with two vertices in one cell (no step) and one
  // outside every occupied cell (it breaks the walk).
  AddLine(probe, {{40, 40, 0}, {60, 60, 0}, {160, 40, 0}, {240, 60, 0}});
  // Columns 3 and 2 are joined by a recorded segment, but the outside vertex between them breaks
  // the walk, so this line counts 0.
  AddLine(probe, {{340, 40, 0}, {5000, 5000, 0}, {240, 40, 0}});
  // Backwards over a recorded segment: either end's record counts.
  AddLine(probe, {{250, 50, 0}, {150, 50, 0}});
  EXPECT_EQ(averager.check_used_segs(&probe), 2 + 0 + 1);

  // Before any tracing nothing is recorded.
  AVERAGER fresh(100, 0, &outline);
  EXPECT_EQ(fresh.check_used_segs(&probe), 0);
}

TEST_F(GridAveragingTest, AdjustingAListLowersItsVerticesOntoCellAverages) {
  // Two occupied cells: (0..99) averages (40, 50, 300), (100..199) (150, 60,
  // 200).
  N_POLYLIST outline;
  AddLine(outline, {{30, 50, 300}, {50, 50, 300}, {150, 60, 200}});
  AVERAGER averager(100, 0, &outline);
  averager.sum_up();

  N_POLYLIST lines;
  AddLine(lines, {{10, 10, 900}, {90, 90, 900}, {120, 20, 900}, {5000, 5000, 7}, {110, 10, 1}});
  // The 25 is taken off the cell average, not off the vertex's own height, which is ignored: 300 -
  // 25 = 275 and 200 - 25 = 175. The last vertex, at height 1, therefore ends up higher.
  averager.adjust_polylist(&lines, 25);

  const auto points = AllPoints(lines);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], (std::vector<Pt>{{40, 50, 275},      // one vertex for the run in a cell
                                        {150, 60, 175},     // the next cell's average, lowered
                                        {5000, 5000, 7},    // outside the grid: a copy
                                        {150, 60, 175}}));  // the cell again after leaving it
  EXPECT_EQ(averager.cells[0][0].used, kCellUsed);
  EXPECT_EQ(averager.cells[1][0].used, kCellUsed);
  // The extents follow the new vertices; the smallest x before adjusting was 10.
  EXPECT_EQ(lines.min[0], 40);
  EXPECT_EQ(lines.max[0], 5000);

  // An averager without cells leaves every vertex as it was.
  N_POLYLIST nothing;
  AVERAGER empty(100, 0, &nothing);
  N_POLYLIST kept;
  AddLine(kept, {{10, 10, 900}, {20, 20, 900}});
  empty.adjust_polylist(&kept, 25);
  EXPECT_EQ(AllPoints(kept)[0], (std::vector<Pt>{{10, 10, 900}, {20, 20, 900}}));
}

TEST_F(GridAveragingTest, NestedInsetsUntilTheOutlineVanishes) {
  N_POLYLIST square;
  AddLine(square, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}, true);
  N_POLYLIST out;
  get_funky(&square, 100, &out);
  const auto rings = AllPoints(out);
  ASSERT_GE(rings.size(), 3u);
  int previous_max = 1000;
  // The walk stops at the last item instead of waiting for a null next pointer, so it also ends if
  // the list is circular.
  for (LIST_ITEM* l = out.polylines.first; l; l = l == out.polylines.last ? nullptr : l->next) {
    auto* ring = static_cast<N_POLYLINE*>(l->data);
    EXPECT_FALSE(ring->vertices.circular()) << "each inset is opened";
    ring->calculate_extents();
    EXPECT_LT(ring->max[0], previous_max) << "each inset lies inside the one before";
    EXPECT_GT(ring->max[0], ring->min[0]);
    previous_max = ring->max[0];
  }
  EXPECT_EQ(out.max[0], 929) << "extents recomputed: the first inset";
  EXPECT_EQ(square.polylines.count, 1);
  EXPECT_EQ(AllPoints(square)[0][1], (Pt{1000, 0, 0})) << "the input is not touched";

  N_POLYLIST none;
  // A distance of zero or less would never make the outline vanish, so such a call has to return
  // without adding rings.
  get_funky(&square, 0, &none);
  get_funky(&square, -100, &none);
  EXPECT_EQ(none.polylines.count, 0);
}

}  // namespace
