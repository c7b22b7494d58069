// Best-fit low-point supports on small surface grids: which low spots get a
// point, where it goes, how points chain into lines and how line ends join
// the existing lines.
#include "korvoit/SupportGeneration/best_fit_low_points.h"

#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kZ = 3000;

// A 1 x 1 inch surface at kZ over the grid of boxes of 50; "Line Spacing"
// 0.15 inch.
std::unique_ptr<SURFACE_REGION> Surface() {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = std::make_unique<N_POLYLINE>();
  const int corners[4][2] = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
  for (const auto& c : corners) ring->vertices.append(new_N2_VERTEX(c[0], c[1], kZ));
  ring->close();
  outline->polylines.append(ring.release());
  auto region = std::make_unique<SURFACE_REGION>(std::move(outline));
  for (int i = 0; i < region->x_num; ++i)
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, kZ);
  region->params.set("Line Spacing", 0.15f);
  return region;
}

std::vector<const N_POLYLINE*> BestFitLines(const SURFACE_REGION& region) {
  std::vector<const N_POLYLINE*> lines;
  ForEachItem<N_POLYLINE>(region.hatch_lines.polylines, [&](const N_POLYLINE* line) {
    if (line->type == kLineBestFit) lines.push_back(line);
  });
  return lines;
}

std::vector<N2_VERTEX> VertexCopies(const N_POLYLINE& line) {
  std::vector<N2_VERTEX> v;
  ForEachItem<N2_VERTEX>(line.vertices, [&](const N2_VERTEX* p) { v.push_back(*p); });
  return v;
}

class BestFitLowPointsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

TEST_F(BestFitLowPointsTest, SlopeGetsOnePointAtItsLowCornerJoinedToTheLine) {
  auto region = Surface();
  // Down toward column 0, row 0; a support line along the high edge.
  for (int i = 0; i < region->x_num; ++i)
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, kZ - 100 + 5 * (i + j));
  auto edge = std::make_unique<N_POLYLINE>();
  edge->vertices.append(new_N2_VERTEX(2000, 1000, kZ));
  edge->vertices.append(new_N2_VERTEX(2000, 2000, kZ));
  region->support_lines.polylines.append(edge.release());

  SupportLowestPoint(*region, &region->support_lines, &region->hatch_lines);
  auto lines = BestFitLines(*region);
  ASSERT_EQ(lines.size(), 1u);
  auto v = VertexCopies(*lines[0]);
  ASSERT_EQ(v.size(), 1u);
  // Box (0, 0) pulled 3/8 of a box toward the surface's interior.
  const int x0 = region->outline->min[0] - region->outline->min[0] % 50;
  EXPECT_EQ(v[0].x, x0 + static_cast<int>((0.375 + 0.5) * 50));
  EXPECT_EQ(v[0].y, v[0].x - x0 + (region->outline->min[1] - region->outline->min[1] % 50));
  EXPECT_EQ(v[0].z, kZ - 100);
  EXPECT_EQ(region->cell_reach, 150 / 2 + 50);

  // A one-point line gets one new end, in front, at the nearest line vertex.
  MakeEndsOfBottomLinesEndOnSupportHatchLines(*region);
  v = VertexCopies(*BestFitLines(*region)[0]);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].kind, kVertexBraceEnd);
  EXPECT_EQ(v[0].x, 2000);
  EXPECT_EQ(v[0].y, 1000);
}

TEST_F(BestFitLowPointsTest, CloseLowPointsChainIntoOneLine) {
  auto region = Surface();
  // A bowl around box (10, 10) with three dips: two 2 boxes apart (100,
  // under the spacing of 150), one far. Four low points in column order:
  // (4, 4) and (6, 4) in one line, the bowl's bottom and the far dip alone.
  for (int i = 0; i < region->x_num; ++i)
    for (int j = 0; j < region->y_num; ++j)
      region->set_height(i, j, kZ + 10 * (std::abs(i - 10) + std::abs(j - 10)));
  region->set_height(4, 4, kZ - 50);
  region->set_height(6, 4, kZ - 50);
  region->set_height(15, 15, kZ - 50);
  SupportLowestPoint(*region, &region->support_lines, &region->hatch_lines);
  auto lines = BestFitLines(*region);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->vertices.count, 2);
  EXPECT_EQ(lines[1]->vertices.count, 1);
  EXPECT_EQ(lines[2]->vertices.count, 1);
  // Nothing to join to: the lines keep their own ends, none at the origin.
  MakeEndsOfBottomLinesEndOnSupportHatchLines(*region);
  lines = BestFitLines(*region);
  EXPECT_EQ(lines[0]->vertices.count, 2);
  for (const N2_VERTEX& p : VertexCopies(*lines[0])) EXPECT_NE(p.x, 0);
}

}  // namespace
