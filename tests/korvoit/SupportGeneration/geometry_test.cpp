/*
 * Pins down the plane geometry used by support generation: points with their clearance probes,
 * line equations and crossings, vectors, integer vertex crossings, collision tests against
 * polylines, height interpolation and the checked file write. Most tests walk a table of cases
 * with hand-worked results. Output arguments are often preset to a value no case expects, which
 * shows whether a call wrote them. The fixture resets the global mesh state around each test,
 * since the debug flag changes what some functions print.
 */
#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/dpoint.h"
#include "korvoit/SupportGeneration/line2d.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/o_polyline.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr double kHalfPi = 1.5707963267948966;

class GeometryTest : public testing::Test {
 protected:
  void SetUp() override { ResetMeshState(); }
  void TearDown() override { ResetMeshState(); }
};

// The default z of 0 means that the two-coordinate calls also check that z stayed zero.
void ExpectPoint(const dPOINT& p, double x, double y, double z = 0.0) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// ---- dPOINT and its probe ----

TEST_F(GeometryTest, PointCopiesOwnTheirProbe) {
  dPOINT p(1, 2, 3);
  EXPECT_EQ(p.index, -1);
  EXPECT_EQ(p.gap, nullptr);
  p.turn = 3;
  p.buried = true;
  // The point takes ownership of the probe passed to it, so the test never deletes it.
  p.SetSidewallGapVect(new SidewallGapVect(dPOINT(0, 0), dPOINT(10, 0), 0.254));
  p.gap->state = 3;

  dPOINT copy(p);
  ASSERT_NE(copy.gap, nullptr);
  EXPECT_NE(copy.gap, p.gap);  // deep copy: each point deletes its own probe
  EXPECT_EQ(copy.gap->state, 3);
  EXPECT_EQ(copy.turn, 3);
  EXPECT_TRUE(copy.buried);
  ExpectPoint(copy, 1, 2, 3);

  dPOINT assigned;
  // The target gets a probe of its own first, so that the assignment has something to replace
  // rather than only filling a null pointer.
  assigned.SetSidewallGapVect(new SidewallGapVect());
  assigned = p;  // the old probe goes, a copy of p's comes
  ASSERT_NE(assigned.gap, nullptr);
  EXPECT_NE(assigned.gap, p.gap);
  EXPECT_EQ(assigned.gap->state, 3);

  SidewallGapVect* probe = p.gap;
  dPOINT moved(std::move(p));
  // Moving hands over the same pointer and must null the source; otherwise both destructors would
  // delete one probe.
  EXPECT_EQ(moved.gap, probe);
  EXPECT_EQ(p.gap, nullptr);

  moved.DeleteSidewallGapVect();
  EXPECT_EQ(moved.GetSidewallGapVect(), nullptr);
}

TEST_F(GeometryTest, ProbeIsTheScaledRightHandNormal) {
  // The clearance is a length in the points' own unit.
  const SidewallGapVect east(dPOINT(0, 0), dPOINT(10, 0), 10);
  EXPECT_EQ(east.state, 1);
  ExpectPoint(east.vect.start, 0, 0);
  // The direction (10, 0) turned clockwise is (0, -10); brought to the clearance 10 it stays (0,
  // -10).
  ExpectPoint(east.vect.end, 0, -10);

  const SidewallGapVect north(dPOINT(5, 5), dPOINT(5, 9), 1);
  // The direction (0, 4) turns into (4, 0) and is scaled to length 1. The probe is relative to the
  // origin, so the point (5, 5) does not appear in it.
  ExpectPoint(north.vect.end, 1, 0);

  const SidewallGapVect none;
  EXPECT_EQ(none.state, 1);
  EXPECT_EQ(none.vect.Length(), 0.0);
}

// ---- Line2D ----

TEST_F(GeometryTest, DefaultLineIsUnboundedWithSentinelEnds) {
  const Line2D line;
  // The sentinels are compared exactly: within a tolerance of 1e-9, DBL_MIN could not be told from
  // a plain zero.
  EXPECT_EQ(line.p1.x, DBL_MIN);
  EXPECT_EQ(line.p1.y, DBL_MIN);
  EXPECT_EQ(line.p2.x, DBL_MAX);
  EXPECT_EQ(line.p2.y, DBL_MAX);
  EXPECT_EQ(line.a, 0.0);
  EXPECT_EQ(line.b, 0.0);
  EXPECT_EQ(line.c, 0.0);
  EXPECT_TRUE(line.unbounded);
}

TEST_F(GeometryTest, SegmentOrdersEndsAndComputesItsEquation) {
  Line2D line;
  line.CreateSegmnt(10, 2, 0, 0);
  ExpectPoint(line.p1, 0, 0);
  ExpectPoint(line.p2, 10, 2);
  // The coefficients follow the ordered ends, not the order given: from (0, 0) to (10, 2), a is
  // minus the rise and b the run, so that a*x + b*y + c is 0 on the line. For (10, 2) that is -20
  // + 20 + 0.
  EXPECT_EQ(line.a, -2.0);
  EXPECT_EQ(line.b, 10.0);
  EXPECT_EQ(line.c, 0.0);
  EXPECT_DOUBLE_EQ(line.slope, 0.2);
  EXPECT_FALSE(line.unbounded);

  // On equal X the second point comes first.
  line.CreateSegmnt(dPOINT(5, 1), dPOINT(5, 9), true);
  ExpectPoint(line.p1, 5, 9);
  // A vertical line has no finite slope, but its equation must still hold, here at the other end
  // (5, 1).
  EXPECT_EQ(line.a * 5 + line.b * 1 + line.c, 0.0);
  EXPECT_TRUE(line.unbounded);

  O_VERTEX a{4.0f, 1.0f, 0.0f};
  O_VERTEX b{2.0f, 3.0f, 0.0f};
  line.CreateSegmnt(&a, &b);
  ExpectPoint(line.p1, 2, 3);
  ExpectPoint(line.p2, 4, 1);
  // The same object was unbounded a moment ago; creating a segment without the flag must clear it.
  EXPECT_FALSE(line.unbounded);
  line.CreateSegmnt(&a, nullptr);  // ignored
  ExpectPoint(line.p1, 2, 3);
}

// The crossing is accepted if it lies within both segments, give or take the tolerance; an
// unbounded caller is not held to its own ends. A result of 0 has two forms: parallel lines leave
// the output point alone, while a crossing that is found and turned down sets it to (0, 0).
TEST_F(GeometryTest, IntersectSegmentCases) {
  struct Case {
    const char* name;
    double l1[4];
    bool l1_unbounded;
    double l2[4];
    double tolerance;
    bool reject_collinear;
    int result;
    double x, y;  // expected output point
  };
  // For "extension only" the lines meet at (6, 0), past the first segment's end at x = 4, so only
  // the unbounded caller accepts it. A crossing at 10.5 overshoots the end at 10 by 0.5, which
  // tolerance 1 allows. In the nearly collinear pair the second segment's ends lie 0.001 off the
  // first line, well under the 0.01 passed below, so the crossing at (5, 0) is dropped when
  // collinear lines are rejected.
  const Case cases[] = {
      {"crossing", {0, 0, 10, 10}, false, {0, 10, 10, 0}, 0, false, 1, 5, 5},
      {"parallel keeps the point", {0, 0, 10, 0}, false, {0, 5, 10, 5}, 0, false, 0, 7, 7},
      {"both vertical", {1, 0, 1, 5}, false, {2, 0, 2, 5}, 0, false, 0, 7, 7},
      {"extension only", {0, 0, 4, 0}, false, {6, -5, 6, 5}, 0, false, 0, 0, 0},
      {"extension, unbounded caller", {0, 0, 4, 0}, true, {6, -5, 6, 5}, 0, false, 1, 6, 0},
      {"vertical caller", {5, -5, 5, 5}, false, {0, 0, 10, 0}, 0, false, 1, 5, 0},
      {"vertical other", {0, 0, 10, 0}, false, {5, -5, 5, 5}, 0, false, 1, 5, 0},
      {"steep caller", {0, 0, 1, 10}, false, {0, 5, 10, 5}, 0, false, 1, 0.5, 5},
      {"just past the end, no tolerance",
       {0, 0, 10, 0},
       false,
       {10.5, -5, 10.5, 5},
       0,
       false,
       0,
       0,
       0},
      {"just past the end, tolerance 1",
       {0, 0, 10, 0},
       false,
       {10.5, -5, 10.5, 5},
       1,
       false,
       1,
       10.5,
       0},
      {"nearly collinear", {0, 0, 10, 0}, false, {0, 0.001, 10, -0.001}, 0, false, 1, 5, 0},
      {"nearly collinear, rejected",
       {0, 0, 10, 0},
       false,
       {0, 0.001, 10, -0.001},
       0,
       true,
       0,
       0,
       0},
      {"crossing, collinear test passes", {0, 0, 10, 10}, false, {0, 10, 10, 0}, 0, true, 1, 5, 5},
  };
  for (const Case& c : cases) {
    Line2D l1;
    Line2D l2;
    l1.CreateSegmnt(dPOINT(c.l1[0], c.l1[1]), dPOINT(c.l1[2], c.l1[3]), c.l1_unbounded);
    l2.CreateSegmnt(c.l2[0], c.l2[1], c.l2[2], c.l2[3]);
    // No case expects (7, 7) from a computed crossing, so finding it afterwards means that the
    // point was not written.
    dPOINT crossing(7, 7);
    EXPECT_EQ(l1.IntersectSegment(l2, c.tolerance, c.reject_collinear, 0.01, crossing), c.result)
        << c.name;
    EXPECT_NEAR(crossing.x, c.x, 1e-9) << c.name;
    EXPECT_NEAR(crossing.y, c.y, 1e-9) << c.name;
  }
}

TEST_F(GeometryTest, EndlessHorizontalLineCrossesAtItsHeight) {
  Line2D horizontal;
  horizontal.CreateInfiniteHorizontalLine(5);
  EXPECT_EQ(horizontal.p1.x, DBL_MIN);
  EXPECT_EQ(horizontal.p2.x, DBL_MAX);
  EXPECT_EQ(horizontal.b, DBL_MAX);
  EXPECT_TRUE(horizontal.unbounded);

  Line2D segment;
  segment.CreateSegmnt(0, 0, 10, 20);
  dPOINT crossing;
  // Its coefficients overflow in the general formula; the crossing must still
  // be found at its height, from either side.
  EXPECT_EQ(segment.IntersectSegment(horizontal, 0, false, 0, crossing), 1);
  // The segment follows y = 2x, so it reaches y = 5 at x = 2.5.
  ExpectPoint(crossing, 2.5, 5);
  // Cleared so that the reversed call cannot pass on the point left by the first one.
  crossing = dPOINT();
  EXPECT_EQ(horizontal.IntersectSegment(segment, 0, false, 0, crossing), 1);
  ExpectPoint(crossing, 2.5, 5);

  Line2D vertical;
  vertical.CreateSegmnt(3, 0, 3, 10);
  EXPECT_EQ(vertical.IntersectSegment(horizontal, 0, false, 0, crossing), 1);
  ExpectPoint(crossing, 3, 5);

  Line2D low;
  low.CreateSegmnt(0, 0, 10, 2);  // its line reaches y = 5 only at x = 25
  EXPECT_EQ(low.IntersectSegment(horizontal, 0, false, 0, crossing), 0);

  // A line with a sentinel end is never parallel to anything.
  Line2D flat;
  flat.CreateSegmnt(0, 5, 10, 5);
  EXPECT_FALSE(flat.Parallel(horizontal, 1.0));
  EXPECT_FALSE(horizontal.Parallel(flat, 1.0));
}

TEST_F(GeometryTest, PointInSegmentTestsOnlyTheProjection) {
  Line2D segment;
  segment.CreateSegmnt(0, 0, 10, 0);
  EXPECT_TRUE(segment.PntInSegment(segment, dPOINT(5, 100), 0));  // distance is not tested
  EXPECT_TRUE(segment.PntInSegment(segment, dPOINT(10, 0), 0));
  EXPECT_FALSE(segment.PntInSegment(segment, dPOINT(10.5, 0), 0));
  // The limits are inclusive: -0.5 lies exactly the tolerance of 0.5 before the start.
  EXPECT_TRUE(segment.PntInSegment(segment, dPOINT(-0.5, 0), 0.5));
  EXPECT_TRUE(segment.PntInSegment(Line2D(), dPOINT(1e9, 0), 0));  // sentinel ends
}

// ---- VECTR ----

TEST_F(GeometryTest, VectorConstructionAndDirections) {
  // The components are (3, 4) and the length is 5, which keeps the expected values short. The unit
  // and orthogonal vectors come back starting at the origin, whereas scaling and adding keep the
  // start (1, 1): times 2 ends at (1 + 6, 1 + 8), and adding (1, -1) ends at (5, 4).
  const VECTR v(1, 1, 4, 5);
  struct Case {
    const char* name;
    VECTR result;
    double sx, sy, ex, ey;
  };
  const Case cases[] = {
      {"UnitVector", v.UnitVector(), 0, 0, 0.6, 0.8},
      {"OrthoCW", v.OrthoCW(), 0, 0, 4, -3},
      {"OrthoUnitVectorCW", v.OrthoUnitVectorCW(), 0, 0, 0.8, -0.6},
      {"OrthoCCW", v.OrthoCCW(), 0, 0, -4, 3},
      {"OrthoUnitVectorCCW", v.OrthoUnitVectorCCW(), 0, 0, -0.8, 0.6},
      {"times 2", v * 2, 1, 1, 7, 9},
      {"plus", v + VECTR(10, 10, 11, 9), 1, 1, 5, 4},
      {"from points, XY only", VECTR(dPOINT(1, 2, 3), dPOINT(4, 5, 6)), 1, 2, 4, 5},
  };
  for (const Case& c : cases) {
    ExpectPoint(c.result.start, c.sx, c.sy);
    ExpectPoint(c.result.end, c.ex, c.ey);
  }

  Line2D line;
  line.CreateSegmnt(4, 0, 1, 3);
  // The vector runs from the line's first end to its second, and the line has already ordered them
  // by x, so it starts at (1, 3) although (4, 0) was given first.
  const VECTR along(line);
  ExpectPoint(along.start, 1, 3);
  ExpectPoint(along.end, 4, 0);

  // The components are (3, 4, 5): the squares add up to 50, and the dot product with (1, 1, 1) is
  // 12. The calls that follow change this one vector in turn, so each expectation depends on the
  // steps before it.
  VECTR w(1, 2, 3, 4, 6, 8);
  EXPECT_DOUBLE_EQ(w.Length(), std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(w.DotProduct(VECTR(0, 0, 0, 1, 1, 1)), 12.0);
  w.MoveToOrigin();
  ExpectPoint(w.start, 0, 0, 0);
  ExpectPoint(w.end, 3, 4, 5);
  w.Offset(1, 1, 1);
  ExpectPoint(w.start, 1, 1, 1);
  ExpectPoint(w.end, 4, 5, 6);
  w.ChangeEndPoints(1, 2, 3, 4);
  ExpectPoint(w.end, 3, 4, 0);
  // Besides checking the 3D form, this leaves z at 2, so the 2D call after it has a height to
  // clear.
  w.ChangeEndPoints3D(dPOINT(1, 1, 1), dPOINT(2, 2, 2));
  ExpectPoint(w.end, 2, 2, 2);
  w.ChangeEndPoints2D(dPOINT(1, 1, 1), dPOINT(2, 2, 2));
  ExpectPoint(w.end, 2, 2, 0);
}

TEST_F(GeometryTest, ProjectionsAndDistances) {
  const VECTR u(0, 0, 10, 0);
  EXPECT_DOUBLE_EQ(u.Projection(VECTR(0, 0, 3, 4)), 3.0);
  EXPECT_DOUBLE_EQ(u.Projection(VECTR(0, 0, -3, 4)), -3.0);

  struct Case {
    double tip_x, tip_y;
    bool bounded;
    double distance, length;
  };
  // A bounded projection whose foot falls outside 0 to 10 reports -1 instead of a distance. The
  // length is that of the projected vector and is set in every case, even then: for (-1, 3) it is
  // the root of 1 + 9.
  const Case cases[] = {
      {5, 3, false, 3, std::sqrt(34.0)},
      {5, 3, true, 3, std::sqrt(34.0)},
      {-1, 3, true, -1, std::sqrt(10.0)},  // projects before the start
      {-1, 3, false, 3, std::sqrt(10.0)},
      {11, 2, true, -1, std::sqrt(125.0)},  // projects past the end
      {0, 0, false, 0, 0},
      {7, 0, false, 0, 7},
  };
  for (const Case& c : cases) {
    double length = -5;
    EXPECT_NEAR(u.OrthogonalDistOfProjection(VECTR(0, 0, c.tip_x, c.tip_y), length, c.bounded),
                c.distance, 1e-9)
        << c.tip_x << "," << c.tip_y << " bounded " << c.bounded;
    EXPECT_NEAR(length, c.length, 1e-9);
  }
}

TEST_F(GeometryTest, BisectorAndRotations) {
  // The inputs count by direction only, not by their lengths 10 and 2: the unit vectors (1, 0) and
  // (0, 1) add up to (1, 1), whose length is the requested root of 2.
  const VECTR bisector = VECTR(0, 0, 10, 0).BisectingVector(VECTR(0, 0, 0, 2), std::sqrt(2.0));
  ExpectPoint(bisector.start, 0, 0);
  ExpectPoint(bisector.end, 1, 1);

  VECTR z(1, 0, 2, 0);
  z.RotateZ(kHalfPi);  // the end turns about the origin, not about the start
  ExpectPoint(z.start, 1, 0);
  // About the start (1, 0) the result would have been (1, 1).
  ExpectPoint(z.end, 0, 2);

  VECTR x(1, 1, 1, 1, 2, 1);
  x.RotateX(kHalfPi);
  // Here the turn is about the start: the offset (0, 1, 0) becomes (0, 0, 1), and adding (1, 1, 1)
  // gives (1, 1, 2). Keep this apart from RotateZ above.
  ExpectPoint(x.end, 1, 1, 2);

  VECTR y(0, 0, 0, 1, 0, 0);
  y.RotateY(kHalfPi);
  // A positive angle carries x towards positive z.
  ExpectPoint(y.end, 0, 0, 1);

  VECTR still(0, 0, 0, 1, 2, 3);
  still.RotateX(0);
  still.RotateY(0);
  still.RotateZ(0);
  ExpectPoint(still.end, 1, 2, 3);
}

// ---- integer vertices ----

TEST_F(GeometryTest, VertexIntersectionCodes) {
  struct Case {
    const char* name;
    N2_VERTEX a1, a2, b1, b2;
    int result;
    int x, y;  // expected outputs (-7 where they stay untouched)
  };
  // Shared endpoints have codes of their own that tell which ends meet. Overlapping collinear
  // segments count as parallel and write nothing, but a crossing outside the segments is still
  // written, as (6, 0) shows. In the last case y = x meets y = 1 - x / 10 at 10/11, about 0.909,
  // which rounds to 1.
  const Case cases[] = {
      {"cross", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, kCrossingInside, 5, 0},
      {"a2 meets b1", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, 13, 10, 0},
      {"a1 meets b2", {0, 0, 0}, {10, 0, 0}, {5, 5, 0}, {0, 0, 0}, 19, 0, 0},
      {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, kCrossingParallel, -7, -7},
      {"collinear", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, kCrossingParallel, -7, -7},
      {"lines cross outside", {0, 0, 0}, {4, 0, 0}, {6, -5, 0}, {6, 5, 0}, kCrossingNone, 6, 0},
      {"rounded crossing", {0, 0, 0}, {10, 10, 0}, {0, 1, 0}, {10, 0, 0}, kCrossingInside, 1, 1},
  };
  for (const Case& c : cases) {
    int x = -7;
    int y = -7;
    EXPECT_EQ(vertex_intersection2(&c.a1, &c.a2, &c.b1, &c.b2, &x, &y), c.result) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST_F(GeometryTest, NearlyParallelCrossingFarAwayIsOutside) {
  // The lines meet at x = 4e9, beyond any int: the point saturates and lies
  // outside both segments.
  const N2_VERTEX a1{0, 0, 0}, a2{2000000000, 1, 0}, b1{0, 2, 0}, b2{2000000000, 2, 0};
  // The sloping line is y = x / 2e9, so it reaches y = 2 at x = 4e9, while INT32_MAX is about
  // 2.1e9.
  int x = 0;
  int y = 0;
  EXPECT_EQ(vertex_intersection2(&a1, &a2, &b1, &b2, &x, &y), kCrossingNone);
  EXPECT_EQ(x, INT32_MAX);
  EXPECT_EQ(y, 2);
}

TEST_F(GeometryTest, Distance2DHandlesFarPoints) {
  const N2_VERTEX a{0, 0, 5}, b{3, 4, -5};
  // The heights 5 and -5 do not count; only the 3 by 4 offset does.
  EXPECT_DOUBLE_EQ(dist2d(&a, &b), 5.0);
  const N2_VERTEX far1{-2000000000, 0, 0}, far2{2000000000, 0, 0};
  // The difference of 4e9 does not fit a 32-bit int, so it must be taken in a wider type.
  EXPECT_DOUBLE_EQ(dist2d(&far1, &far2), 4e9);
}

// An open L-shaped line (0,0)-(10,0)-(10,10) as the only polyline of a list.
class CollisionTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    N_POLYLINE line;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}})
      line.vertices.append(new_N2_VERTEX(x, y, 0));
    list.AddPolyline(line);
    // Taken from the list itself, because the tests pass this pointer as the polyline to leave
    // out.
    lshape = static_cast<N_POLYLINE*>(list.polylines.first->data);
  }
  N_POLYLIST list;
  N_POLYLINE* lshape = nullptr;
};

// any_collisions tests the legs between neighbouring vertices, hatch_collision only the straight
// line from the first vertex to the last, here (0, 0) to (10, 10). The path from (2, 5) to (5, 2)
// cuts that line at (3.5, 3.5) without reaching a leg, and the vertical path at x = 8 does the
// reverse. Touching an end of a leg already counts as a collision.
TEST_F(CollisionTest, ChordAgainstEverySegment) {
  struct Case {
    const char* name;
    N2_VERTEX p, q;
    int hatch, any;
  };
  const Case cases[] = {
      {"crosses the first leg only", {8, -5, 0}, {8, 5, 0}, 0, 1},
      {"crosses the chord only", {2, 5, 0}, {5, 2, 0}, 1, 0},
      {"touches the corner", {10, 0, 0}, {20, 0, 0}, 0, 1},
      {"misses both", {20, 20, 0}, {30, 30, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hatch_collision(&c.p, &c.q, &list, nullptr), c.hatch) << c.name;
    EXPECT_EQ(any_collisions(&c.p, &c.q, &list, nullptr), c.any) << c.name;
    // Naming the list's only polyline as the one to skip leaves nothing to hit, whatever the case.
    EXPECT_EQ(hatch_collision(&c.p, &c.q, &list, lshape), 0) << c.name;
    EXPECT_EQ(any_collisions(&c.p, &c.q, &list, lshape), 0) << c.name;
  }
  const N2_VERTEX p{8, -5, 0}, q{8, 5, 0};
  EXPECT_EQ(any_collisions(&p, &q, nullptr, nullptr), 0);
}

TEST_F(CollisionTest, ClosedPolylineIsTakenAsOpen) {
  lshape->close();
  ASSERT_TRUE(lshape->vertices.circular());
  // Crosses only the closing segment (10,10)-(0,0).
  const N2_VERTEX p{2, 5, 0}, q{5, 2, 0};
  // Closing adds no leg to this test: the walk still ends at (10, 10). The hatch test finds the
  // segment because it joins the first and last vertex anyway.
  EXPECT_EQ(any_collisions(&p, &q, &list, nullptr), 0);
  EXPECT_EQ(hatch_collision(&p, &q, &list, nullptr), 1);
}

// ---- interpolation ----

TEST_F(GeometryTest, LinearInterpolation) {
  EXPECT_DOUBLE_EQ(interpolate(0, 0, 10, 20, 5), 10.0);
  // Positions beyond the second point are extrapolated, not clamped.
  EXPECT_DOUBLE_EQ(interpolate(0, 0, 10, 20, 15), 30.0);
  // A gap of 1e-7 is treated as no width at all and gives the first value; dividing by it would
  // give a result in the billions.
  EXPECT_DOUBLE_EQ(interpolate(3, 7, 3 + 1e-7, 20, 100), 7.0);

  const N_VERTEX a{0, 0, 0};
  const N_VERTEX along_x{10, 2, 20};
  const N_VERTEX along_y{1, 10, 20};
  const N_VERTEX at{5, 2.5f, 99};
  EXPECT_DOUBLE_EQ(z_interp(&a, &along_x, &at), 10.0);
  // The axis with the larger extent sets the fraction: y runs over 10 and x only over 1, so it is
  // 2.5 / 10 of 20. Using x would give 100. The point's own height of 99 plays no part.
  EXPECT_DOUBLE_EQ(z_interp(&a, &along_y, &at), 5.0);
  const N_VERTEX same{0, 0, 8};
  // Both ends share one place in x and y, so there is no extent to divide by and the result is 0.
  EXPECT_DOUBLE_EQ(z_interp(&a, &same, &at), 0.0);

  const N_VERTEX b{10, 20, 30};
  const N_VERTEX mid = interp_v(&a, &b, 0.5);
  EXPECT_FLOAT_EQ(mid.x, 5);
  EXPECT_FLOAT_EQ(mid.y, 10);
  EXPECT_FLOAT_EQ(mid.z, 15);
}

TEST_F(GeometryTest, ColinearComparesSlopes) {
  struct Case {
    N_VERTEX a, b, c;
    int result;
  };
  // The fourth case turns from a steep line to a vertical one: dx / dy goes from 0.1 to 0, so the
  // points are not on one line.
  const Case cases[] = {
      {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, 1},   {{0, 0, 0}, {1, 1, 0}, {2, 2.1f, 0}, 0},
      {{0, 0, 0}, {1, 10, 0}, {2, 20, 0}, 1},  // steep: compared as dx / dy
      {{0, 0, 0}, {0, 5, 0}, {0, 9, 0}, 1},    // vertical
      {{0, 0, 0}, {1, 10, 0}, {1, 20, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(colinear(&c.a, &c.b, &c.c), c.result) << c.c.y;
  const N_VERTEX a{0, 0, 0};
  EXPECT_EQ(colinear(&a, &a, nullptr), 0);
}

// A 100-unit cell with its lower-left corner at (1000, 2000).
struct Cell {
  N2_VERTEX bl, br, tr, tl;
  // The corners are given counterclockwise from the lower left, an order that differs from the one
  // the interpolation function takes.
  Cell(int z_bl, int z_br, int z_tr, int z_tl)
      : bl{1000, 2000, z_bl}, br{1100, 2000, z_br}, tr{1100, 2100, z_tr}, tl{1000, 2100, z_tl} {}
  int At(int u, int v) const {
    const N2_VERTEX p{1000 + u, 2000 + v, 0};
    // A value that no case expects, so an output left unwritten shows up. Points outside the cell
    // must overwrite it with 0.
    int out = -12345;
    set_z_on_3d_square_with_average_center(&p, &tl, &tr, &bl, &br, &out);
    return out;
  }
};

TEST_F(GeometryTest, SquareCellInterpolation) {
  const Cell flat(100, 100, 100, 100);
  for (const auto& [u, v] : {std::pair{1, 1}, std::pair{50, 50}, std::pair{99, 3},
                             std::pair{20, 80}, std::pair{100, 40}})
    EXPECT_EQ(flat.At(u, v), 100) << u << "," << v;

  // The plane z = u: every triangle of the cell lies in it.
  const Cell ramp(0, 100, 100, 0);
  struct Case {
    int u, v, z;
  };
  const Case cases[] = {
      {0, 0, 0},    {100, 0, 100}, {100, 100, 100}, {0, 100, 0},  // corners
      {50, 50, 50},                                               // centre
      {25, 10, 25},                                               // bottom
      {90, 50, 90},                                               // right
      {50, 90, 50},                                               // top
      {10, 50, 10},                                               // left
  };
  for (const Case& c : cases) EXPECT_EQ(ramp.At(c.u, c.v), c.z) << c.u << "," << c.v;

  // Corners are exact even when the centre mean is not; the mean truncates
  // toward zero.
  const Cell odd(-1, -2, -2, -2);
  EXPECT_EQ(odd.At(0, 0), -1);
  // The mean is -7 / 4 = -1.75, which truncates to -1; rounding down would give -2.
  EXPECT_EQ(odd.At(50, 50), -1);
}

TEST_F(GeometryTest, PointOutsideCellGivesZero) {
  const Cell flat(100, 100, 100, 100);
  CaptureStdout();
  EXPECT_EQ(flat.At(101, 50), 0);
  EXPECT_EQ(flat.At(50, -1), 0);
  EXPECT_EQ(GetCapturedStdout(), "");

  // The out-of-range message appears only in debug mode; the result is 0 either way. TearDown
  // clears the flag again.
  korvoit::mesh::state().debug = 1;
  CaptureStdout();
  EXPECT_EQ(flat.At(-1, 50), 0);
  // The message gives offsets from the lower-left corner, not the point's own coordinates.
  EXPECT_EQ(GetCapturedStdout(), "out of range vx -1  vy50 \n");
}

TEST_F(GeometryTest, TriangleInterpolationAtTheSideStartIsZ1) {
  // The second argument runs along a side of length 100, from height 7 at 0 to height 90 at 100.
  // The 50 has no effect while the third argument is 0, and with all heights equal to 5 the
  // position does not matter.
  EXPECT_EQ(interplate_z_on_3d_triangle(100, 0, 0, 50, 7, 90), 7);
  EXPECT_EQ(interplate_z_on_3d_triangle(100, 100, 0, 50, 7, 90), 90);
  EXPECT_EQ(interplate_z_on_3d_triangle(100, 30, 0, 5, 5, 5), 5);
}

// ---- _fwrite ----

TEST_F(GeometryTest, LargeWriteIsReportedAndStillWritten) {
  // The deleter closes the file on every way out, a failed assertion included, and a tmpfile
  // vanishes once closed.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(file);
  // One byte over the largest size that passes without a message, and long enough for the larger
  // write to stay inside the string.
  const std::string data(1001, 'x');

  CaptureStdout();
  EXPECT_EQ(_fwrite(data.data(), 1, 1000, file.get()), 1000u);
  EXPECT_EQ(GetCapturedStdout(), "");

  CaptureStdout();
  EXPECT_EQ(_fwrite(data.data(), 1, 1001, file.get()), 1001u);
  EXPECT_EQ(GetCapturedStdout(), "ERROR: _fwrite buffer overflow:\nsize*num = 1001\n");

  CaptureStdout();
  // The count is signed: converted unchecked to size_t, -1 would become an enormous number of
  // items.
  EXPECT_EQ(_fwrite(data.data(), 4, -1, file.get()), 0u);  // nothing for a negative count
  EXPECT_EQ(GetCapturedStdout(), "");
  // 1000 + 1001 bytes: the reported write did reach the file, and the negative one added nothing.
  EXPECT_EQ(std::ftell(file.get()), 2001);
}

}  // namespace
