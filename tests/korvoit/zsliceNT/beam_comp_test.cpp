#include "korvoit/zsliceNT/beam_comp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/poly_boolean.h"
#include "korvoit/zsliceNT/poly_visitors.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_globals.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

constexpr float kDegree = static_cast<float>(M_PI / 180.0);

using slice_test::Contours;
using slice_test::Reversed;
using slice_test::Ring;
using slice_test::Square;

struct Box {
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
};
Box BoxOf(const POLYLINE* p) {
  Box b;
  const VERTEX* v = p->first;
  do {
    b.min_x = std::min(b.min_x, v->x);
    b.min_y = std::min(b.min_y, v->y);
    b.max_x = std::max(b.max_x, v->x);
    b.max_y = std::max(b.max_y, v->y);
    v = v->next;
  } while (v != p->first);
  return b;
}

Polyline2f Poly(const std::vector<PbVec2f>& points) {
  Polyline2f p;
  for (const PbVec2f& v : points) p.points.push_back(v);
  return p;
}

class BeamCompTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSlicerGlobalsForTest();
    char dir[] = "/tmp/beam_comp_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ui = std::make_unique<USERINFO>();  // high fidelity, resolution 400
    ui->messageFile =
        std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  }
  void TearDown() override {
    ResetSlicerGlobalsForTest();
    fs::remove_all(dir_);
  }
  std::string Messages() const { return slice_test::ReadFile(dir_ / "part.smf"); }
  fs::path dir_;
};

TEST_F(BeamCompTest, ZeroDistanceReturnsTheListUntouched) {
  // A collinear middle vertex that smoothing would remove stays.
  POLYLIST* list = Contours({{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}});
  EXPECT_EQ(checked_inset(list, 0.0), list);
  EXPECT_EQ(list->head->vertex_count(), 5);
  delete list;
}

TEST_F(BeamCompTest, OffsetsOutlinesAndHolesBySixStepsAndAUnion) {
  struct Case {
    const char* what;
    int hifi;
    std::vector<Ring> rings;
    double d;
    std::vector<Box> boxes;  // of the result's rings, in order
    double tolerance;
  };
  const Case cases[] = {
      {"outline shrinks", 1, {Square(0, 0, 10, 10)}, 1, {{1, 1, 9, 9}}, 0.01},
      {"outline grows", 1, {Square(10, 10, 20, 20)}, -1, {{9, 9, 21, 21}}, 0.01},
      {"hole grows as its outline shrinks",
       1,
       {Square(0, 0, 30, 30), Reversed(Square(10, 10, 20, 20))},
       1,
       {{1, 1, 29, 29}, {9, 9, 21, 21}},
       0.01},
      {"slice units without high fidelity", 0, {Square(4000, 4000, 8000, 8000)}, 400,
       {{4400, 4400, 7600, 7600}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->HiFi = c.hifi;
    std::unique_ptr<POLYLIST> out(checked_inset(Contours(c.rings), c.d));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->polyline_count(), static_cast<int>(c.boxes.size()));
    int i = 0;
    for (const POLYLINE* p = out->head; p; p = p->next, ++i) {
      const Box b = BoxOf(p);
      EXPECT_NEAR(b.min_x, c.boxes[i].min_x, c.tolerance);
      EXPECT_NEAR(b.min_y, c.boxes[i].min_y, c.tolerance);
      EXPECT_NEAR(b.max_x, c.boxes[i].max_x, c.tolerance);
      EXPECT_NEAR(b.max_y, c.boxes[i].max_y, c.tolerance);
    }
  }
}

TEST_F(BeamCompTest, ListsThatSmoothingEmptiesGiveEmptyLists) {
  std::unique_ptr<POLYLIST> flat(checked_inset(Contours({{{0, 0}, {5, 0}, {10, 0}}}), 1));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->polyline_count(), 0);
  std::unique_ptr<POLYLIST> none(checked_inset(nullptr, 1));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->polyline_count(), 0);
}

TEST_F(BeamCompTest, CornerDistancesFollowTheAngleTable) {
  const float s = 1.0f;
  BeamComp::calculate_constants(s);
  const float at70 = 1.0f / std::sin(35 * kDegree);
  EXPECT_NEAR(BeamComp::dist_at_angle1, at70, 1e-5);
  EXPECT_NEAR(BeamComp::dist_at_angle2, at70, 1e-5);  // sin 35 = sin 145
  const float blend30 = s + (30 - 15) * kDegree * (at70 - s) / ((70 - 15) * kDegree);
  const struct {
    float degrees;
    float expected;
  } cases[] = {
      {10, s},                                   // sharper than 15: s itself
      {15, s},                                   // start of the blend
      {30, blend30},                             // blend, not s / sin(15)
      {69.9f, s + 54.9f / 55 * (at70 - s)},      // end of the blend
      {90, static_cast<float>(M_SQRT2)},         // s / sin(45)
      {180, s},                                  // a straight edge
      {270, static_cast<float>(M_SQRT2)},        // reflex corners alike
      {290, at70},                               // s / sin(145)
      {300, at70},                               // capped above 290
  };
  for (const auto& c : cases)
    EXPECT_NEAR(BeamComp::desired_inset_distance(s, c.degrees * kDegree), c.expected, 1e-4)
        << c.degrees << " degrees";
}

TEST_F(BeamCompTest, ExtraPointsGoNearSharpAndReflexCorners) {
  const float kUnset = -7.0f;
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
    const float angle = c.degrees == 220 ? 3.8397243f : c.degrees * kDegree;
    EXPECT_EQ(BeamComp::place_additional_point(1, c.this_edge, c.other_edge, angle, out),
              c.placed);
    EXPECT_NEAR(out, c.out, 1e-4);
  }

  // Darts whose notch vertex d is a reflex corner of 300 and of 250 degrees.
  auto dart = [](float notch_x) {
    return Poly({{0, 0}, {20, 5}, {0, 10}, {notch_x, 5}});
  };
  const Polyline2f dart300 = dart(5 / std::tan(30 * kDegree));
  ASSERT_NEAR(dart300.angle(3), 300 * kDegree, 1e-4);
  const DynArray<PbVec2f> with300 = BeamComp::add_extra_points(1, dart300);
  ASSERT_EQ(with300[with300.count - 2].x, dart300[3].x);
  const PbVec2f before = with300[with300.count - 3], after = with300[with300.count - 1];
  EXPECT_NEAR(std::hypot(before.x - dart300[3].x, before.y - dart300[3].y), 0.1, 1e-5);
  EXPECT_NEAR(std::hypot(after.x - dart300[3].x, after.y - dart300[3].y), 0.1, 1e-5);
  EXPECT_GT(before.y, 5);  // towards (0, 10)
  EXPECT_LT(after.y, 5);   // towards (0, 0)

  const Polyline2f dart250 = dart(5 / std::tan(55 * kDegree));  // edges ~6.1 long
  ASSERT_NEAR(dart250.angle(3), 250 * kDegree, 1e-4);
  const DynArray<PbVec2f> wide = BeamComp::add_extra_points(1, dart250);
  const DynArray<PbVec2f> narrow = BeamComp::add_extra_points(4, dart250);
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
    round.points.push_back(PbVec2f(10 * std::cos(k * 30 * kDegree), 10 * std::sin(k * 30 * kDegree)));
  EXPECT_EQ(BeamComp::add_extra_points(1, round).count, 12);
}

TEST_F(BeamCompTest, VertexMoveIsPerpendicularToTheMeanEdgeDirection) {
  const PbVec2f moved = inset(PbVec2f(0, 0), PbVec2f(1, 0), PbVec2f(2, 0), 0.5f);
  EXPECT_FLOAT_EQ(moved.x, 1);
  EXPECT_FLOAT_EQ(moved.y, 0.5f);  // left of travel along +x
  const PbVec2f corner = inset(PbVec2f(0, 10), PbVec2f(0, 0), PbVec2f(10, 0), std::sqrt(2.0f));
  EXPECT_NEAR(corner.x, 1, 1e-6);
  EXPECT_NEAR(corner.y, 1, 1e-6);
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
  EXPECT_NEAR(signed_area(grown[0]), 112 * 112, 1);
}

TEST_F(BeamCompTest, InputBeyondTheEngineRangeEndsTheRun) {
  // Scale 400: 2^24 units are 41943.04 mm.
  EXPECT_THROW(delete checked_inset(Contours({Square(50000, 0, 50010, 10)}), 1), SliceAbort);
  EXPECT_THAT(Messages(), HasSubstr("ERROR #2000:  Part value of "));
  EXPECT_THAT(Messages(), HasSubstr("exceeds the maximum of 41943 SLICE units:\n"));
  EXPECT_EQ(booleanisor().vertex_count(), 0);

  ui = std::make_unique<USERINFO>();
  ui->messageFile =
      std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  EXPECT_THROW(delete checked_inset(Contours({Square(-50010, 0, -50000, 10)}), 1), SliceAbort);
  EXPECT_THAT(Messages(), HasSubstr("is negative:\nTry translating the part\n"));

  // The compensation works on normally afterwards.
  std::unique_ptr<POLYLIST> out(checked_inset(Contours({Square(0, 0, 10, 10)}), 1));
  EXPECT_EQ(out->polyline_count(), 1);
}

}  // namespace
