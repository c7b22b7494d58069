/*
 * Checks how support lines are clipped to an outline of closed polylines, which may include holes.
 * The tests go from the whole operation, trim, down to the two questions it raises: whether a
 * point lies inside the outline, and where a segment crosses a polyline. Borders count as inside,
 * and the end of a cut piece takes its height from the outline.
 */
#include "korvoit/SupportGeneration/outline_trimmer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 10 × 10 square, counter-clockwise, rising from z 1 at y 0 to z 3 at y 10.
const FloatPolyline kSquare = {{0, 0, 1}, {10, 0, 1}, {10, 10, 3}, {0, 10, 3}};
// A square hole in its middle (clockwise).
const FloatPolyline kHole = {{4, 4, 2}, {4, 6, 2}, {6, 6, 2}, {6, 4, 2}};

// Puts each piece in its own brackets, so a comparison also covers how many pieces there are; no
// pieces give an empty string.
std::string text(const std::vector<FloatPolyline>& lines) {
  std::string out;
  for (const FloatPolyline& line : lines) {
    out += "[";
    for (const O_VERTEX& v : line) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "(%g %g %g)", v.x, v.y, v.z);
      out += buffer;
    }
    out += "]";
  }
  return out;
}

TEST(OutlineTrimmer, KeepsThePiecesOfLinesInsideTheOutline) {
  struct Case {
    const char* what;
    std::vector<FloatPolyline> outline;
    FloatPolyline line;
    const char* kept;
  };
  // The lines run at height 7, which survives only at their own vertices inside the outline. A cut
  // takes the side's height there: at y 5 it is 1 + 2 * 5/10 = 2, at y 2 it is 1.4. Touching a
  // single corner leaves no piece.
  const Case cases[] = {
      {"crossing: cut at both sides, heights from the outline",
       {kSquare},
       {{-5, 5, 7}, {15, 5, 7}},
       "[(0 5 2)(10 5 2)]"},
      {"inside: kept whole", {kSquare}, {{2, 2, 7}, {8, 8, 7}}, "[(2 2 7)(8 8 7)]"},
      {"outside", {kSquare}, {{12, 0, 7}, {12, 10, 7}}, ""},
      {"along the bottom edge", {kSquare}, {{-5, 0, 7}, {15, 0, 7}}, "[(0 0 1)(10 0 1)]"},
      {"along the right edge", {kSquare}, {{10, -5, 7}, {10, 15, 7}}, "[(10 0 1)(10 10 3)]"},
      {"through two vertices", {kSquare}, {{-5, -5, 7}, {15, 15, 7}}, "[(0 0 1)(10 10 3)]"},
      {"touching a vertex from outside", {kSquare}, {{-5, 5, 7}, {5, -5, 7}}, ""},
      {"bent line: inner vertex kept",
       {kSquare},
       {{-5, 2, 7}, {5, 2, 7}, {5, 15, 7}},
       "[(0 2 1.4)(5 2 7)(5 10 3)]"},
      {"across a hole: two pieces",
       {kSquare, kHole},
       {{-5, 5, 7}, {15, 5, 7}},
       "[(0 5 2)(4 5 2)][(6 5 2)(10 5 2)]"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(trim(c.outline, {c.line})), c.kept) << c.what;
}

TEST(OutlineTrimmer, RayThroughAVertexCountsOnceOrNotAtAll) {
  const std::vector<FloatPolyline> diamond = {{{0, 5, 0}, {5, 0, 0}, {10, 5, 0}, {5, 10, 0}}};
  struct Case {
    O_VERTEX point;
    bool inside;
  };
  // The ray runs towards smaller x. From (12, 5) it meets both side vertices, two crossings, hence
  // outside; counting a vertex once per adjoining edge would spoil the result for (5, 5).
  const Case cases[] = {
      {{5, 5, 0}, true},      // ray passes through the left vertex: one crossing
      {{20, 10, 0}, false},   // ray grazes the top vertex: no crossing
      {{12, 5, 0}, false},    // ray passes through both side vertices
      {{2, 8, 0}, false},     // outside, beside an edge
      {{7.5, 2.5, 0}, true},  // on an edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(contains(diamond, c.point), c.inside) << c.point.x << " " << c.point.y;
}

TEST(OutlineTrimmer, CollisionsWithAnOpenPolylineAndWithNone) {
  const O_VERTEX a{-5, 5, 0}, b{15, 5, 0};
  EXPECT_EQ(find_collisions(a, b, &kSquare, true).size(), 2u);
  // Open: the closing side (0,10)→(0,0) is no segment.
  const std::vector<OutlineCrossing> open = find_collisions(a, b, &kSquare, false);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FLOAT_EQ(open[0].at.x, 10.0f);
  // The segment spans x from -5 to 15, so the side at x 10 is met at 15/20 of its length.
  EXPECT_DOUBLE_EQ(open[0].along, 0.75);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(find_collisions(a, b, nullptr, true).empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "find_collisions() was called with null lists\n");
}

}  // namespace
