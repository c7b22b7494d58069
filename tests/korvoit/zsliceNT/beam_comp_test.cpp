/*
 * Checks beam compensation from its smallest parts up to whole polygon lists: the distance a
 * corner moves for its angle, the extra points placed beside corners, the move of one vertex, and
 * the guard that holds a vertex back. The first test calls calculate_constants, which leaves its
 * distances in the shared polygon state, before it asks for distances by angle. Expected values
 * are mostly derived from trigonometry on simple shapes. The last test passes an inset result on
 * to the boolean engine, which is shared too and must be empty again after it throws.
 */
#include "korvoit/zsliceNT/beam_comp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "korvoit/zsliceNT/poly_boolean.h"
#include "korvoit/zsliceNT/poly_visitors.h"
#include "korvoit/zsliceNT/polygon_state.h"
#include "tests/korvoit/zsliceNT/polygon_test_fixture.h"

namespace {

constexpr float kDegree = static_cast<float>(M_PI / 180.0);

using polygon_test::Poly;

using BeamCompTest = polygon_test::PolygonTest;

TEST_F(BeamCompTest, CornerDistancesFollowTheAngleTable) {
  const float s = 1.0f;
  BeamComp::calculate_constants(s);
  // A corner moves s / sin(half its angle) along the bisector, which keeps both edges s away from
  // their old lines. For 70 degrees that is 1 / sin(35), about 1.743.
  const float at70 = 1.0f / std::sin(35 * kDegree);
  EXPECT_NEAR(korvoit::polygon::state().dist_at_angle1, at70, 1e-5);
  EXPECT_NEAR(korvoit::polygon::state().dist_at_angle2, at70, 1e-5);  // sin 35 = sin 145
  // Linear in the angle between s at 15 degrees and at70 at 70 degrees: 1 + 15/55 * 0.743 is about
  // 1.203, where s / sin(15) would give 3.864.
  const float blend30 = s + (30 - 15) * kDegree * (at70 - s) / ((70 - 15) * kDegree);
  // The cap shows at 300 degrees: s / sin(150) would be 2, but the distance stays at the 1.743
  // reached at 290.
  const struct {
    float degrees;
    float expected;
  } cases[] = {
      {10, s},                               // sharper than 15: s itself
      {15, s},                               // start of the blend
      {30, blend30},                         // blend, not s / sin(15)
      {69.9f, s + 54.9f / 55 * (at70 - s)},  // end of the blend
      {90, static_cast<float>(M_SQRT2)},     // s / sin(45)
      {180, s},                              // a straight edge
      {270, static_cast<float>(M_SQRT2)},    // reflex corners alike
      {290, at70},                           // s / sin(145)
      {300, at70},                           // capped above 290
  };
  for (const auto& c : cases)
    EXPECT_NEAR(BeamComp::desired_inset_distance(s, c.degrees * kDegree), c.expected, 1e-4)
        << c.degrees << " degrees";
}

TEST_F(BeamCompTest, ExtraPointsGoNearSharpAndReflexCorners) {
  // A value no case produces, so an output left alone can be told from one written. At 220 and 150
  // degrees it stays; where an edge is too short, the distance is written although no point is
  // placed, so the return value has to decide.
  const float kUnset = -7.0f;
  // For 30 degrees the distance is 1 / tan(15) + 2, about 5.73. An edge of 8 takes the point and
  // one of 7 does not, although 7 is longer than 5.73.
  const struct {
    const char* what;
    float degrees, this_edge, other_edge;
    int placed;
    float out;
  } cases[] = {
      {"300: always, 0.1 D", 300, 0.05f, 0.05f, 1, 0.1f},
      {"250, long edge", 250, 2.5f, 9, 1, 0.5f},
      {"250, short edge", 250, 1.5f, 9, 0, 0.5f},
      {"220 exactly: none", 220, 50, 50, 0, kUnset},
      {"150: none", 150, 50, 50, 0, kUnset},
      {"30, long edge", 30, 8, 10, 1, 1 / std::tan(15 * kDegree) + 2},
      {"30, edge too short", 30, 7, 10, 0, 1 / std::tan(15 * kDegree) + 2},
      {"30, short other edge", 30, 8, 3, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float out = kUnset;
    // The limit needs the exact float: 220 * kDegree could round to a neighbouring value and fall
    // on the other side.
    const float angle = c.degrees == 220 ? 3.8397243f : c.degrees * kDegree;
    EXPECT_EQ(BeamComp::place_additional_point(1, c.this_edge, c.other_edge, angle, out), c.placed);
    EXPECT_NEAR(out, c.out, 1e-4);
  }

  // Darts whose notch vertex d is a reflex corner of 300 and of 250 degrees.
  auto dart = [](float notch_x) { return Poly({{0, 0}, {20, 5}, {0, 10}, {notch_x, 5}}); };
  // The notch edges run to (0, 0) and (0, 10). With the notch at x = 5 / tan(30), about 8.66, each
  // makes 30 degrees with the axis, so the gap is 60 and the inner angle 300.
  const Polyline2f dart300 = dart(5 / std::tan(30 * kDegree));
  ASSERT_NEAR(dart300.angle(3), 300 * kDegree, 1e-4);
  const DynArray<PbVec2f> with300 = BeamComp::add_extra_points(1, dart300);
  // The notch is the last vertex of the dart, so its leading point, the notch and its trailing
  // point end the list. This is asserted before the neighbours are read by index.
  ASSERT_EQ(with300[with300.count - 2].x, dart300[3].x);
  const PbVec2f before = with300[with300.count - 3], after = with300[with300.count - 1];
  EXPECT_NEAR(std::hypot(before.x - dart300[3].x, before.y - dart300[3].y), 0.1, 1e-5);
  EXPECT_NEAR(std::hypot(after.x - dart300[3].x, after.y - dart300[3].y), 0.1, 1e-5);
  EXPECT_GT(before.y, 5);  // towards (0, 10)
  EXPECT_LT(after.y, 5);   // towards (0, 0)

  const Polyline2f dart250 = dart(5 / std::tan(55 * kDegree));  // edges ~6.1 long
  ASSERT_NEAR(dart250.angle(3), 250 * kDegree, 1e-4);
  const DynArray<PbVec2f> wide = BeamComp::add_extra_points(1, dart250);
  // With D = 4 an edge would have to be longer than 8, and these are about 6.1; with D = 1 the
  // limit is 2.
  const DynArray<PbVec2f> narrow = BeamComp::add_extra_points(4, dart250);
  // Counts the points lying at distance r from the notch, to within 1e-4, so the test does not
  // depend on where they stand in the list.
  auto count_near_notch = [&](const DynArray<PbVec2f>& points, float r) {
    int n = 0;
    for (const PbVec2f& p : points)
      n += std::fabs(std::hypot(p.x - dart250[3].x, p.y - dart250[3].y) - r) < 1e-4f;
    return n;
  };
  EXPECT_EQ(count_near_notch(wide, 0.5f), 2);    // 0.5 D, edges longer than 2 D
  EXPECT_EQ(count_near_notch(narrow, 2.0f), 0);  // edges shorter than 2 D

  // A dodecagon: every corner 150 degrees, no extra points.
  Polyline2f round;
  for (int k = 0; k < 12; ++k)
    round.points.push_back(
        PbVec2f(10 * std::cos(k * 30 * kDegree), 10 * std::sin(k * 30 * kDegree)));
  EXPECT_EQ(BeamComp::add_extra_points(1, round).count, 12);
}

TEST_F(BeamCompTest, VertexMoveIsPerpendicularToTheMeanEdgeDirection) {
  const PbVec2f moved = inset(PbVec2f(0, 0), PbVec2f(1, 0), PbVec2f(2, 0), 0.5f);
  EXPECT_FLOAT_EQ(moved.x, 1);
  EXPECT_FLOAT_EQ(moved.y, 0.5f);  // left of travel along +x
  // Travel turns from -y to +x, so the mean direction is (1, -1) / sqrt(2) and its left normal (1,
  // 1) / sqrt(2). Times sqrt(2), that moves the corner to (1, 1).
  const PbVec2f corner = inset(PbVec2f(0, 10), PbVec2f(0, 0), PbVec2f(10, 0), std::sqrt(2.0f));
  EXPECT_NEAR(corner.x, 1, 1e-6);
  EXPECT_NEAR(corner.y, 1, 1e-6);
  // The two directions cancel and leave no mean; the expected move is to the left of the incoming
  // edge, here +y.
  const PbVec2f back = inset(PbVec2f(0, 0), PbVec2f(1, 0), PbVec2f(0, 0), 2);  // doubles back
  EXPECT_FLOAT_EQ(back.x, 1);
  EXPECT_FLOAT_EQ(back.y, 2);
  const PbVec2f same = inset(PbVec2f(1, 0), PbVec2f(1, 0), PbVec2f(2, 0), 2);  // zero arm
  EXPECT_FLOAT_EQ(same.x, 1);
  EXPECT_FLOAT_EQ(same.y, 0);
}

TEST_F(BeamCompTest, AVertexWhoseMoveWouldCrossAnEdgeStays) {
  const float s = 0.5f;
  Polylist2f open_layer;
  open_layer.push_back(Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  Polylist2f crowded = open_layer;
  // A small hole on the diagonal from the corner (0, 0), where its probe runs.
  crowded.push_back(Poly({{1.2f, 1.2f}, {1.2f, 1.6f}, {1.6f, 1.6f}, {1.6f, 1.2f}}));

  // One map serves both lists, so it is set up again with the list that the next call receives.
  PlistMap map;
  map.setup(open_layer);
  const Polyline2f free_step = BeamComp::checked_inset(map, open_layer, 0, s);
  map.setup(crowded);
  const Polyline2f guarded = BeamComp::checked_inset(map, crowded, 0, s);
  ASSERT_EQ(free_step.size(), 4);
  ASSERT_EQ(guarded.size(), 4);
  // Right-angle corners move s / sin(45) along the bisector: s on each axis.
  EXPECT_NEAR(free_step[0].x, s, 1e-5);
  EXPECT_NEAR(free_step[0].y, s, 1e-5);
  // The move would end at (0.5, 0.5), well short of the hole at 1.2. The vertex stays all the
  // same, so the check reaches further than the move itself.
  EXPECT_FLOAT_EQ(guarded[0].x, 0);
  EXPECT_FLOAT_EQ(guarded[0].y, 0);
  for (int i = 1; i < 4; ++i) {
    EXPECT_FLOAT_EQ(guarded[i].x, free_step[i].x);
    EXPECT_FLOAT_EQ(guarded[i].y, free_step[i].y);
  }
  EXPECT_NEAR(guarded[1].x, 10 - s, 1e-5);
  EXPECT_NEAR(guarded[1].y, s, 1e-5);
}

TEST_F(BeamCompTest, TagsAndOrderSurviveTheSteps) {
  Polylist2f list;
  Polyline2f a = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  // Tags unlike the list positions 0 and 1, so that an index stored in their place would be
  // noticed.
  a.tag = 4;
  Polyline2f b = Poly({{300, 0}, {400, 0}, {400, 100}, {300, 100}});
  b.tag = 9;
  list.push_back(a);
  list.push_back(b);
  const Polylist2f out = BeamComp::inset(list, 6);
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0].tag, 4);
  EXPECT_EQ(out[1].tag, 9);
  EXPECT_NEAR(out[1][0].x, 306, 1e-3);
  EXPECT_NEAR(out[1][0].y, 6, 1e-3);
  const Polylist2f grown = BeamComp::inset(list, -6);
  // A negative distance grows the square by 6 on every side, to 112 by 112. The positive area also
  // shows that the direction of travel is kept.
  EXPECT_NEAR(signed_area(grown[0]), 112 * 112, 1);
}

TEST_F(BeamCompTest, CoordinatesBeyondTheEngineRangeThrowAndLeaveTheEngineEmpty) {
  Polylist2f far;
  far.push_back(Poly({{2e7f, 0}, {2e7f + 100, 0}, {2e7f + 100, 100}, {2e7f, 100}}));
  // Stands outside the try block because the inset must carry these coordinates through without
  // throwing; the range error is expected from booleanize.
  const Polylist2f moved = BeamComp::inset(far, 6);
  try {
    booleanize(moved);
    ADD_FAILURE() << "no EngineRangeError";
  } catch (const EngineRangeError& e) {
    EXPECT_GE(e.value, kEngineCoordinateLimit);
  }
  // Vertices left behind by the failed call could end up in the next operation on the same engine.
  EXPECT_EQ(booleanisor().vertex_count(), 0);
}

}  // namespace
