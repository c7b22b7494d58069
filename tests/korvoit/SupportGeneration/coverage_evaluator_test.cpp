/*
 * Exercises SUPPORT_EVALUATOR, which tracks over two overlapping grids how high each box needs
 * support and edits support lines by what the boxes say. The fixture lays both grids before each
 * test. A test then writes heights into boxes with set or mark_supported and either queries points
 * and lines or passes a list of polylines to be cut, reordered or lengthened in place. Boxes left
 * untouched read as held, so a test marks just the places that should still need support.
 */
#include "korvoit/SupportGeneration/coverage_evaluator.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vertex_fixture::Line;

// release() ends the unique_ptr's ownership, so the line stays alive after this returns and the
// raw pointer in the list stays valid.
void Append(N_POLYLIST& list, std::unique_ptr<N_POLYLINE> line) {
  list.polylines.append(line.release());
}

using vertex_fixture::At;

using vertex_fixture::Points;
using vertex_fixture::Xs;

class CoverageEvaluatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSupportState();
    // First grid: 11 x 11 boxes of 100 from (0, 0); second grid: 12 x 12
    // from (-50, -50).
    evaluator.reset(100, 0, 0, 1000, 1000);
  }
  // The reset runs after the test as well as before it, so that shared state does not leak into
  // whatever runs next.
  void TearDown() override { ResetSupportState(); }

  SUPPORT_EVALUATOR evaluator;
};

TEST_F(CoverageEvaluatorTest, ResetLaysTheSecondGridHalfABoxOutward) {
  EXPECT_EQ(evaluator.first_grid.x_num, 11);
  EXPECT_EQ(evaluator.first_grid.x_offset, 0);
  // The half-box shift costs one more box per axis. It also changes indices: x = 250 is box 2 in
  // the first grid, but (250 + 50) / 100 = 3 in the second.
  EXPECT_EQ(evaluator.second_grid.x_num, 12);
  EXPECT_EQ(evaluator.second_grid.x_offset, 50);
  EXPECT_EQ(evaluator.second_grid.y_offset, 50);
  // Fresh cells hold nothing to support.
  EXPECT_EQ(evaluator.supported(500, 500, 0), 1);
  // Despite its name, num_supported counts boxes that still need support, so 0 is the result for a
  // line that is fully held.
  EXPECT_EQ(evaluator.num_supported(Line({{50, 50, 0}, {950, 950, 0}}).get()), 0);
  EXPECT_EQ(evaluator.supported(-150, 0, 0), 0) << "outside the first grid";

  SUPPORT_EVALUATOR fresh;
  // An evaluator that was never reset reports 1 here, as if a box still needed support, while a
  // reset one reports 0 even for a line without vertices.
  EXPECT_EQ(fresh.num_supported(Line({{0, 0, 0}}).get()), 1) << "nothing can be told yet";
  EXPECT_EQ(fresh.supported(0, 0, 1000), 0);
  EXPECT_EQ(evaluator.num_supported(Line({}).get()), 0);

  evaluator.clear();
  EXPECT_FALSE(evaluator.has_cells());
  EXPECT_EQ(evaluator.first_grid.x_num, 0);
  EXPECT_EQ(evaluator.supported(500, 500, 0), 0);
}

TEST_F(CoverageEvaluatorTest, SupportedComparesTheBoxWithTheHeightPlusSlack) {
  evaluator.set(250, 250, SUPPORT_EVALUATOR::kNeedsSupport);
  EXPECT_EQ(evaluator.supported(250, 250, 64997), 0);
  // A point is held once its z plus a slack of 2 reaches the box value. The flip between 64997 and
  // 64998 therefore puts kNeedsSupport at 65000.
  EXPECT_EQ(evaluator.supported(250, 250, 64998), 1);

  const N2_VERTEX held(250, 250, 400);
  evaluator.mark_supported(&held);
  struct Case {
    int z;
    int expected;
  };
  // The box now holds 400: 398 + 2 reaches it and 397 + 2 does not. There is no upper bound, so
  // 5000 counts as held too.
  for (const Case& c : {Case{398, 1}, Case{397, 0}, Case{5000, 1}}) {
    EXPECT_EQ(evaluator.supported(250, 250, c.z), c.expected) << "z " << c.z;
  }
  // A higher mark never raises the value.
  const N2_VERTEX higher(250, 250, 900);
  // If 900 replaced the 400, the query at 398 below would turn to 0.
  evaluator.mark_supported(&higher);
  EXPECT_EQ(evaluator.supported(250, 250, 398), 1);
}

TEST_F(CoverageEvaluatorTest, SecondGridAnswersWhereTheFirstStillNeedsSupport) {
  evaluator.set(250, 250, SUPPORT_EVALUATOR::kNeedsSupport);  // first (2,2), second (3,3)
  EXPECT_EQ(evaluator.supported(250, 250, 100), 0);
  // This point shares only the second-grid box with (250, 250). Clearing it is enough to flip the
  // answer, although first-grid box (2,2) still needs support.
  evaluator.set(340, 340, 0);  // first (3,3), second (3,3)
  EXPECT_EQ(evaluator.supported(250, 250, 100), 1);
}

TEST_F(CoverageEvaluatorTest, NumSupportedCountsBoxesThatStillNeedSupport) {
  const auto line = Line({{50, 50, 0}, {950, 50, 0}});
  evaluator.set(550, 50, SUPPORT_EVALUATOR::kNeedsSupport);
  EXPECT_EQ(evaluator.num_supported(line.get()), 1) << "one first-grid box only";
  evaluator.set(950, 50, SUPPORT_EVALUATOR::kNeedsSupport);
  // Marking x = 950 adds two: its box is counted along the line and again as the line's end. The
  // mark at 550 still adds one.
  EXPECT_EQ(evaluator.num_supported(line.get()), 3) << "two first-grid boxes and the end box";

  evaluator.mark_supported(line.get());
  EXPECT_EQ(evaluator.num_supported(line.get()), 0);
  // x = 550 lies between the line's two vertices, so marking a line must reach the boxes it
  // crosses, not just those at its vertices.
  EXPECT_EQ(evaluator.supported(550, 50, 0), 1);
}

TEST_F(CoverageEvaluatorTest, IsBoxSupportedReportsBoxesOutsideTheGrids) {
  evaluator.set(250, 250, 7);
  EXPECT_EQ(evaluator.is_box_supported(250, 250), 1);
  EXPECT_EQ(evaluator.is_box_supported(650, 650), 0);
  CaptureStdout();
  // The return value matches that of an untouched box inside the grid; only the printed text tells
  // the two apart.
  EXPECT_EQ(evaluator.is_box_supported(5000, 5000), 0);
  EXPECT_EQ(GetCapturedStdout(), "hmf\n");
}

// A held vertex is removed and splits the line there. In the second case 250 and 450 are held,
// which leaves {50, 150}, {350} and {5000}, and the last two are too short to keep.
TEST_F(CoverageEvaluatorTest, RemoveUnnecessaryCutsLinesAtSupportedVertices) {
  struct Case {
    const char* name;
    std::vector<int> unsupported_x;  // vertices whose boxes still need support
    std::vector<std::vector<int>> pieces;
  };
  // The line runs along y = 50 through x = 50, 150, ..., 450 and ends
  // outside both grids at 5000, a vertex that is always kept.
  const Case cases[] = {
      {"middle held: two pieces", {50, 150, 350, 450}, {{50, 150}, {350, 450, 5000}}},
      {"single-vertex pieces are dropped", {50, 150, 350}, {{50, 150}}},
      {"everything held", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the marks of the previous case, which would otherwise keep extra vertices.
    evaluator.reset(100, 0, 0, 1000, 1000);
    for (int x : c.unsupported_x) evaluator.set(x, 50, SUPPORT_EVALUATOR::kNeedsSupport);
    N_POLYLIST lines;
    Append(lines, Line({{50, 50, 100},
                        {150, 50, 100},
                        {250, 50, 100},
                        {350, 50, 100},
                        {450, 50, 100},
                        {5000, 50, 100}},
                       kLineHatch));
    evaluator.remove_unnecessary(&lines);
    // Must be an ASSERT: the loop below indexes c.pieces by the list's count.
    ASSERT_EQ(lines.polylines.count, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < lines.polylines.count; ++i) {
      EXPECT_EQ(Xs(At(lines, i)), c.pieces[i]);
      EXPECT_EQ(At(lines, i)->type, kLineHatch);
    }
    // back() on an empty vector is undefined, hence the guard. x rises along the line, so the last
    // vertex of the last piece is the maximum.
    if (!c.pieces.empty()) {
      EXPECT_EQ(lines.max[0], c.pieces.back().back()) << "extents";
    }
  }
}

// A closed line (its last vertex repeats its first) is one loop: the stretch
// that runs through its start stays one piece, wherever the loop starts.
TEST_F(CoverageEvaluatorTest, RemoveUnnecessaryKeepsALoopsStretchThroughItsStartWhole) {
  // A square loop round x, y in 50 .. 450; the boxes of its right side
  // (x = 450) and of its corners there are held.
  const std::vector<std::pair<int, int>> ring = {{50, 50},   {250, 50},  {450, 50}, {450, 250},
                                                 {450, 450}, {250, 450}, {50, 450}, {50, 250}};
  for (std::size_t start = 0; start < ring.size(); ++start) {
    SCOPED_TRACE(start);
    evaluator.reset(100, 0, 0, 1000, 1000);
    for (const auto& [x, y] : ring)
      if (x != 450) evaluator.set(x, y, SUPPORT_EVALUATOR::kNeedsSupport);
    std::vector<vertex_fixture::Pt> points;
    // Running to ring.size() inclusive repeats the starting vertex, which closes the loop with
    // nine points.
    for (std::size_t k = 0; k <= ring.size(); ++k) {
      const auto& [x, y] = ring[(start + k) % ring.size()];
      points.push_back({x, y, 100});
    }
    N_POLYLIST lines;
    Append(lines, Line(points, kLineHatch));
    evaluator.remove_unnecessary(&lines);
    // With start 0 the loop begins at (50, 50), inside the surviving stretch. Cutting alone would
    // give two pieces that both contain that vertex; they have to be joined with it kept once.
    ASSERT_EQ(lines.polylines.count, 1);
    // The held right side is gone; the rest runs from the top right round
    // the left to the bottom right.
    EXPECT_EQ(Points(*At(lines, 0)),
              (std::vector<vertex_fixture::Pt>{
                  {250, 450, 100}, {50, 450, 100}, {50, 250, 100}, {50, 50, 100}, {250, 50, 100}}));
  }
}

TEST_F(CoverageEvaluatorTest, RemoveUnnecessary2KeepsBestFitLinesWholeAndInFront) {
  for (int x : {50, 250, 350}) evaluator.set(x, 50, SUPPORT_EVALUATOR::kNeedsSupport);
  N_POLYLIST lines;
  Append(lines, Line({{50, 50, 100}, {150, 50, 100}, {250, 50, 100}, {350, 50, 100}}, kLineHatch));
  // No box under this line is marked, so by the cutting rule it would vanish. Its type exempts it,
  // and it moves ahead of the hatch line appended before it.
  Append(lines, Line({{150, 150, 100}, {250, 150, 100}}, kLineBestFit));
  evaluator.remove_unnecessary2(&lines);
  ASSERT_EQ(lines.polylines.count, 2);
  EXPECT_EQ(At(lines, 0)->type, kLineBestFit);
  EXPECT_EQ(Xs(At(lines, 0)), (std::vector<int>{150, 250}));
  EXPECT_EQ(At(lines, 1)->type, kLineHatch);
  // 150 is held, which isolates 50 as a single vertex, so only the far end survives.
  EXPECT_EQ(Xs(At(lines, 1)), (std::vector<int>{250, 350}));
}

TEST_F(CoverageEvaluatorTest, WidenSupportLinePrependsTheShortfallUntilALongLine) {
  N_POLYLIST lines;
  Append(lines, Line({{7, 7, 0}}));  // length 0: deleted
  Append(lines, Line({{0, 0, 30}, {200, 0, 30}}));
  Append(lines, Line({{0, 500, 0}, {400, 500, 0}}));
  Append(lines, Line({{0, 900, 0}, {100, 900, 0}}));
  // The second line is 200 long, so its start moves back by 300 - 200 = 100 to x = -100. The
  // third, at 400, meets the width, ends the walk and supplies the return value.
  EXPECT_EQ(evaluator.WidenSupportLine(&lines, 300, nullptr), 400);
  ASSERT_EQ(lines.polylines.count, 3);
  const N_POLYLINE* widened = At(lines, 0);
  ASSERT_EQ(widened->vertices.count, 3);
  const auto* added = static_cast<const N2_VERTEX*>(widened->vertices.first->data);
  EXPECT_EQ(added->x, -100);
  EXPECT_EQ(added->y, 0);
  EXPECT_EQ(added->z, 30);
  EXPECT_EQ(added->end_mark, kEndMarkExtended);
  EXPECT_EQ(added->aux_z, kAuxZUnset);
  EXPECT_EQ(At(lines, 2)->vertices.count, 2) << "the walk stopped before it";

  N_POLYLIST short_lines;
  Append(short_lines, Line({{0, 0, 0}, {0, 100, 0}}));
  // No line reaches 300, so the result is 0. The start moves back by 300 - 100 = 200 to y = -200.
  EXPECT_EQ(evaluator.WidenSupportLine(&short_lines, 300, nullptr), 0);
  EXPECT_EQ(short_lines.min[1], -200) << "extents recomputed after a full walk";
}

TEST_F(CoverageEvaluatorTest, WidenSupportLineLeavesLinesThatStartLowOverAnUpfacingSurface) {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = Line({{0, 0, 100}, {190, 0, 100}, {190, 190, 100}, {0, 190, 100}});
  ring->close();
  outline->polylines.append(ring.release());
  SURFACE_GRID floor(std::move(outline));
  // Every box gets the same height, so the floor reads 100 wherever a line starts.
  for (int i = 0; i < floor.x_num; ++i) {
    for (int j = 0; j < floor.y_num; ++j) floor.set_height(i, j, 100);
  }
  LIST upfacing;
  upfacing.append(&floor);
  POINT_REGION region(0, 0, 0);
  // The region points into the upfacing list, which must stay unchanged until WidenSupportLine has
  // returned.
  region.upfacing_start = upfacing.first;

  N_POLYLIST lines;
  Append(lines, Line({{50, 50, 599}, {50, 150, 599}}));  // 499 above the floor: left alone
  // Starting at 600 is exactly 500 above the floor, the first height at which widening applies, so
  // this line gains a vertex.
  Append(lines, Line({{150, 50, 600}, {150, 150, 600}}));
  EXPECT_EQ(evaluator.WidenSupportLine(&lines, 300, &region), 0);
  EXPECT_EQ(At(lines, 0)->vertices.count, 2);
  EXPECT_EQ(At(lines, 1)->vertices.count, 3);
  // The list only borrowed the address of floor, a local that is destroyed at the end of this
  // scope.
  upfacing.clear();
}

}  // namespace
