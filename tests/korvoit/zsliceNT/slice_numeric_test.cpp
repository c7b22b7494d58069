/*
 * Checks the slicer's rounding, unit conversion and plane geometry helpers against tables of
 * worked values. Several helpers read the shared run record `state().ui`: its HiFi flag chooses
 * between unrounded high-fidelity values and whole slice units, and the first range's `zs` sets
 * the layer grid. A test that depends on the mode therefore sets it before calling the helper.
 * Errors that end the run are caught through AbortMessage, with their text either returned or read
 * back from the message file.
 */
#include "korvoit/zsliceNT/slice_numeric.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using slice_test::AbortMessage;
using slice_test::ReadFile;
using ::testing::HasSubstr;

namespace {

// The helper writes through `state().ui` and its range list without creating them, so the base
// fixture has to supply both before a test body runs.
class SliceNumericTest : public slice_test::SlicerTest {
 protected:
  // Integer slice units at res 400 with one range from 0, layers of 77.
  void IntegerModeWithLayersOf77() {
    state().ui->HiFi = 0;
    state().ui->rangelist->first->zs = 77;
  }
};

TEST_F(SliceNumericTest, RoundingRules) {
  struct Case {
    double x, round1, floor2, ceil2;
  };
  // round1 sends halves away from zero. floor2 and ceil2 are strict, so a whole number moves too:
  // 3.0 gives 2 and 4, and 0.0 gives -1 and 1.
  const Case cases[] = {
      {2.5, 3, 2, 3}, {-2.5, -3, -3, -2}, {-0.4, 0, -1, 0}, {3.0, 3, 2, 4},
      {3.2, 3, 3, 4}, {-3.0, -3, -4, -2}, {0.0, 0, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(round1(c.x), c.round1);
    EXPECT_EQ(floor2(c.x), c.floor2);
    EXPECT_EQ(ceil2(c.x), c.ceil2);
  }
  EXPECT_EQ(slicer_fmin(1, 2), 1);
  EXPECT_EQ(slicer_fmin(2, 1), 1);
}

TEST_F(SliceNumericTest, Round2AndLayerSnapFollowTheFidelityMode) {
  const DPOINT p{1.5, -2.5};
  // Until the mode is switched below, both helpers return their input unchanged.
  EXPECT_EQ(round2(p), p);
  EXPECT_EQ(ZlayerRoundOff(100), 100);
  IntegerModeWithLayersOf77();
  EXPECT_EQ(round2(p), (DPOINT{2, -3}));
  // The nearest whole number of layers wins: 100 / 77 = 1.30 gives one layer, 77, while 120 / 77 =
  // 1.56 gives two, 154.
  EXPECT_EQ(ZlayerRoundOff(100), 77);
  EXPECT_EQ(ZlayerRoundOff(120), 154);
}

TEST_F(SliceNumericTest, CtosConvertsRoundsTruncatesAndSnaps) {
  IntegerModeWithLayersOf77();
  struct Case {
    double value;
    int axis, mode;
    double expected;
  };
  // At 400 units per CAD unit 0.2999 becomes 119.96, which rounds to 120 but truncates to 119. On
  // y the snap mode gives the truncated value.
  const Case cases[] = {
      {0.3, CTOS_AXIS_X, CTOS_ROUND, 120},
      {0.2999, CTOS_AXIS_X, CTOS_ROUND, 120},
      {0.2999, CTOS_AXIS_X, CTOS_TRUNCATE, 119},
      {0.2999, CTOS_AXIS_Y, CTOS_SNAP, 119},  // only the z axis snaps
      {-0.001, CTOS_AXIS_X, CTOS_ROUND, 0},   // s = -0.4: noise around zero
      {0.25, CTOS_AXIS_Z, CTOS_SNAP, 77},     // s = 100
      {0.3, CTOS_AXIS_Z, CTOS_SNAP, 154},     // s = 120
      {0.25, CTOS_AXIS_Z, CTOS_TRUNCATE, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " axis " << c.axis << " mode " << c.mode);
    EXPECT_EQ(ctos(c.value, c.axis, c.mode), c.expected);
  }
}

TEST_F(SliceNumericTest, CtosEndsTheRunOutsideTheSliceRange) {
  // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
  // holds the folder's path.
  char dir[] = "/tmp/ctos_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const fs::path messages = fs::path(dir) / "part.smf";
  state().ui->messageFile = std::make_unique<STREAM>(messages.string(), 0, STREAM_FORMAT_ASCII, 0);

  // -0.002 * 400 = -0.8, too far below zero to pass as noise the way -0.4 does. The abort carries
  // an empty message here; the text is in the message file.
  EXPECT_EQ(AbortMessage([] { ctos(-0.002, CTOS_AXIS_X, CTOS_ROUND); }), "");
  EXPECT_THAT(ReadFile(messages),
              HasSubstr("ERROR #2001:  Part value of -0.002 CAD units is negative:\n"
                        "Try translating the part\n"));

  // A new record takes the place of the first one and its stream, so the second error is reported
  // through a stream of its own on the same path.
  state().ui = std::make_unique<USERINFO>();
  state().ui->messageFile = std::make_unique<STREAM>(messages.string(), 0, STREAM_FORMAT_ASCII, 0);
  // 1000 * 400 = 400000 units, above the limit of 327675.
  EXPECT_EQ(AbortMessage([] { ctos(1000, CTOS_AXIS_X, CTOS_ROUND); }), "");
  EXPECT_THAT(ReadFile(messages),
              HasSubstr("ERROR #2000:  Part value of 1000 CAD units\n"
                        "exceeds the maximum of 327675 SLICE units:\n"
                        "Try downscaling the part or reducing the resolution\n"));
  // The record goes before the folder that holds its message file. From here on `ui` is null.
  state().ui.reset();
  fs::remove_all(dir);
}

TEST_F(SliceNumericTest, Exbetween) {
  const DPOINT P{0, 0}, R{5, 5};
  // Only the two end points themselves are excluded, not the edge of the box they span: (5, 0)
  // lies on that edge and still counts.
  EXPECT_EQ(exbetween(P, DPOINT{0, 0}, R), 0);
  EXPECT_EQ(exbetween(P, DPOINT{5, 5}, R), 0);
  EXPECT_EQ(exbetween(P, DPOINT{2, 3}, R), 1);
  EXPECT_EQ(exbetween(P, DPOINT{6, 3}, R), 0);
  EXPECT_EQ(exbetween(R, DPOINT{5, 0}, P), 1);  // box corner, either direction
}

TEST_F(SliceNumericTest, BetweenInBothModes) {
  const DPOINT P{0, 0}, R{10, 0};
  const double tol = 0.25;
  struct Case {
    DPOINT Q;
    int hifi, integer;
  };
  // Each row is tried with only HiFi changed, so columns that differ show a pure mode difference.
  // A Q that lies 0.2 off the line passes the tolerance of 0.25, one that lies 1 off fails.
  const Case cases[] = {
      {{5, 0}, 1, 1},  {{5, 0.2}, 1, 1},
      {{5, 1}, 0, 0},  {{10.2, 0}, 1, 1},  // just past the end, within the tolerance
      {{12, 0}, 1, 0},                     // high fidelity tests the line only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Q.x << "," << c.Q.y);
    state().ui->HiFi = 1;
    EXPECT_EQ(between(P, c.Q, R, tol), c.hifi);
    state().ui->HiFi = 0;
    EXPECT_EQ(between(P, c.Q, R, tol), c.integer);
  }
}

TEST_F(SliceNumericTest, NonparallelIntersection) {
  struct Case {
    DPOINT A, B, C, D;
    int found;
    DPOINT expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
      {{0, 0}, {10, 10}, {10, 10}, {20, 0}, 0, {}},   // shared end point only
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}},      // parallel
      {{0, 0}, {10, 1}, {0, 1}, {10, 0}, 1, {5, 1}},  // crossing at (5, 0.5), rounded
      {{0, 0}, {4, 4}, {6, 0}, {10, -4}, 0, {}},      // the lines cross outside both
  };
  // Integer mode makes the crossing at (5, 0.5) come back as (5, 1), with the half rounded up.
  state().ui->HiFi = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.C.x << "," << c.C.y);
    // The (-1, -1) marker proves that `out` is left untouched when no crossing is found.
    DPOINT out{-1, -1};
    EXPECT_EQ(nonparallel_intersection(c.A, c.B, c.C, c.D, &out), c.found);
    EXPECT_EQ(out, c.found ? c.expected : (DPOINT{-1, -1}));
  }
}

// Uses the segments of the rounded case above; here the y of 0.5 has to survive.
TEST_F(SliceNumericTest, NonparallelIntersectionKeepsMillimetresInHighFidelity) {
  state().ui->HiFi = 1;
  DPOINT out{-1, -1};
  EXPECT_EQ(nonparallel_intersection({0, 0}, {10, 1}, {0, 1}, {10, 0}, &out), 1);
  EXPECT_DOUBLE_EQ(out.x, 5.0);
  EXPECT_DOUBLE_EQ(out.y, 0.5);
}

TEST_F(SliceNumericTest, ParallelIntersectionFindsTheOverlap) {
  struct Case {
    DPOINT A, B, C, D;
    int count;
    DPOINT first, second;
  };
  // The results are segment ends that lie inside the other segment, with C and D reported ahead of
  // A and B. In the first row C (5, 0) lies within AB and B (10, 0) within CD. Shared ends do not
  // count, which is why identical segments give 0.
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, {5, 0}, {10, 0}},
      {{0, 0}, {10, 0}, {2, 0}, {4, 0}, 2, {2, 0}, {4, 0}},
      {{0, 0}, {10, 0}, {5, 0}, {5, 0}, 1, {5, 0}, {5, 0}},  // one point: out2 = out1
      {{0, 0}, {4, 0}, {5, 0}, {9, 0}, 0, {}, {}},
      {{0, 0}, {10, 0}, {0, 0}, {10, 0}, 0, {}, {}},  // the same segment: ends only
      {{0, 0}, {10, 0}, {5, 3}, {15, 3}, 0, {}, {}},  // parallel, apart
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.C.x << "," << c.C.y << " " << c.D.x << "," << c.D.y);
    DPOINT one{-1, -1}, two{-1, -1};
    EXPECT_EQ(parallel_intersection(c.A, c.B, c.C, c.D, &one, &two), c.count);
    if (c.count > 0) {
      EXPECT_EQ(one, c.first);
      EXPECT_EQ(two, c.second);
    }
    // With a null second output at most one point is reported, so a count of 2 drops to 1 and the
    // first point stays the same.
    DPOINT only{-1, -1};
    EXPECT_EQ(parallel_intersection(c.A, c.B, c.C, c.D, &only, nullptr), c.count > 0 ? 1 : 0);
    if (c.count > 0) {
      EXPECT_EQ(only, c.first);
    }
  }
}

TEST_F(SliceNumericTest, ParallelIntersectionWithThreeOverlapPointsEndsTheRun) {
  // Nearly collinear within the tolerance, and each box holds the other's
  // points: C, D and A all qualify.
  DPOINT one, two;
  // B does not qualify, as its x of 10 lies beyond D's 8. Three points cannot fit two outputs, so
  // the run ends, and this time the abort itself carries the text.
  EXPECT_EQ(AbortMessage([&] {
              parallel_intersection({0, 0}, {10, 0.2}, {0, 0.2}, {8, 0}, &one, &two);
            }),
            "ERROR #2002:  Error in parallel segment intersection");
}

TEST_F(SliceNumericTest, SpareConversionAndDistanceHelpers) {
  IntegerModeWithLayersOf77();
  // downctos: like ctos, but values beyond the range pass and negatives give 0.
  EXPECT_EQ(downctos(0.3, CTOS_AXIS_X, CTOS_ROUND), 120);
  EXPECT_EQ(downctos(0.25, CTOS_AXIS_Z, CTOS_SNAP), 77);  // 100 snaps to the grid of 77
  EXPECT_EQ(downctos(0.25, CTOS_AXIS_Y, CTOS_SNAP), 100);
  EXPECT_EQ(downctos(-5.0, CTOS_AXIS_X, CTOS_ROUND), 0);
  EXPECT_EQ(downctos(1e6, CTOS_AXIS_X, CTOS_ROUND), 4e8);

  struct Between {
    DPOINT p, q, r;
    int inside;
  };
  // The order of the ends matters: (2, 9) fails between (0, 0) and (5, 5) but passes from (5, 5)
  // to (0, 0), where its y is not looked at.
  const Between boxes[] = {
      {{0, 0}, {2, 9}, {5, 0}, 1},                               // level: only x is tested
      {{0, 0}, {2, 9}, {5, 5}, 0},                               // rising: y too
      {{0, 0}, {2, 3}, {5, 5}, 1}, {{5, 5}, {2, 9}, {0, 0}, 1},  // falling: x only
      {{0, 0}, {6, 3}, {5, 5}, 0}, {{0, 0}, {5, 5}, {5, 5}, 1},  // bounds count
  };
  for (const Between& b : boxes)
    EXPECT_EQ(inbetween(b.p, b.q, b.r), b.inside) << b.q.x << "," << b.q.y;

  EXPECT_DOUBLE_EQ(distanceFormula({1, 1}, {4, 5}), 5.0);
  // The result is the signed distance of the middle argument from the line through the other two,
  // so swapping the ends flips the sign.
  EXPECT_DOUBLE_EQ(newBetween({0, 0}, {3, 4}, {10, 0}), 4.0);   // left of the direction
  EXPECT_DOUBLE_EQ(newBetween({10, 0}, {3, 4}, {0, 0}), -4.0);  // right of it
  EXPECT_DOUBLE_EQ(newBetween({1, 1}, {4, 5}, {1, 1}), 5.0);    // no line: distance from P
}

TEST_F(SliceNumericTest, SpareRoundingHelpers) {
  const float halves[][2] = {{2.5f, 3}, {-2.5f, -3}, {-0.4f, 0}, {0.49f, 0}, {7.0f, 7}};
  for (const auto& h : halves) EXPECT_EQ(float_round(h[0]), h[1]) << h[0];

  // Each row is value, step, result. 0.375 / 0.25 = 1.5 goes away from zero to 2 steps, 0.5. A
  // step of zero or below returns the value as it is.
  const double steps[][3] = {{0.26, 0.25, 0.25},
                             {0.375, 0.25, 0.5},
                             {-0.375, 0.25, -0.5},
                             {7.0, 0.0, 7.0},
                             {7.0, -1.0, 7.0}};
  for (const auto& s : steps)
    EXPECT_DOUBLE_EQ(quantizeVertex(s[0], s[1]), s[2]) << s[0] << " " << s[1];

  // feq2 takes its tolerance from the shared state. Both components must agree: 0.005 apart
  // passes, while 0.02 in the second one alone is enough to fail.
  state().workingTolerance = 0.01f;
  const float a[2] = {1.0f, 2.0f};
  const float near[2] = {1.005f, 1.995f};
  const float off[2] = {1.0f, 2.02f};
  EXPECT_TRUE(feq2(a, near));
  EXPECT_FALSE(feq2(a, off));
}

}  // namespace
