#include "korvoit/zsliceNT/poly_boolean.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Foundation/ProcessExit.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/planar_polygon.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_globals.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

using slice_test::Contours;
using slice_test::Rings;

using Points = std::vector<std::pair<float, float>>;

Polyline2f Poly(const Points& points, int tag = 0) {
  Polyline2f p;
  for (const auto& [x, y] : points) p.points.push_back(PbVec2f(x, y));
  p.tag = tag;
  return p;
}

Polyline2f Square(float x0, float y0, float x1, float y1, int tag = 0) {
  return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, tag);
}

Polylist2f List(std::vector<Polyline2f> polys) {
  Polylist2f list;
  for (Polyline2f& p : polys) list.push_back(std::move(p));
  return list;
}

Points PointsOf(const Polyline2f& p) {
  Points out;
  for (const PbVec2f& v : p.points) out.emplace_back(v.x, v.y);
  return out;
}

class PolyBooleanTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSlicerGlobalsForTest(); }
  void TearDown() override { ResetSlicerGlobalsForTest(); }
};

TEST_F(PolyBooleanTest, BooleanizeKeepsCounterClockwiseAndDropsClockwiseSquares) {
  // Starting elsewhere, the result begins at the lowest-left corner.
  const Polylist2f ccw = booleanize(List({Poly({{2, 2}, {0, 2}, {0, 0}, {2, 0}}, 5)}));
  ASSERT_EQ(ccw.size(), 1);
  EXPECT_EQ(PointsOf(ccw[0]), (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  EXPECT_EQ(ccw[0].tag, 5);
  EXPECT_EQ(booleanize(List({Poly({{0, 0}, {0, 2}, {2, 2}, {2, 0}})})).size(), 0);
  EXPECT_EQ(booleanisor().vertex_count(), 0);
}

TEST_F(PolyBooleanTest, OverlappingSquares) {
  const Polylist2f a = List({Square(0, 0, 2, 2)});
  const Polylist2f b = List({Square(1, 1, 3, 3)});
  const Polylist2f both = a + b;
  ASSERT_EQ(both.size(), 1);
  EXPECT_EQ(PointsOf(both[0]),
            (Points{{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}));
  EXPECT_FLOAT_EQ(signed_area(both[0]), 7);

  const Polylist2f common = a & b;
  ASSERT_EQ(common.size(), 1);
  EXPECT_EQ(PointsOf(common[0]), (Points{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));

  const Polylist2f same = a + a;
  ASSERT_EQ(same.size(), 1);
  EXPECT_EQ(PointsOf(same[0]), PointsOf(a[0]));
  const Polylist2f same_common = a & a;
  ASSERT_EQ(same_common.size(), 1);
  EXPECT_EQ(PointsOf(same_common[0]), PointsOf(a[0]));
}

TEST_F(PolyBooleanTest, AdjacentSquaresUniteAcrossTheSharedEdge) {
  const Polylist2f both = List({Square(0, 0, 1, 1)}) + List({Square(1, 0, 2, 1)});
  ASSERT_EQ(both.size(), 1);
  EXPECT_EQ(PointsOf(both[0]), (Points{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}));
}

TEST_F(PolyBooleanTest, FigureEightKeepsItsCounterClockwiseLobe) {
  // Lower lobe counter-clockwise, upper lobe clockwise, crossing at (1, 1).
  const Polylist2f out = booleanize(List({Poly({{0, 0}, {2, 0}, {0, 2}, {2, 2}})}));
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(PointsOf(out[0]), (Points{{0, 0}, {2, 0}, {1, 1}}));
}

TEST_F(PolyBooleanTest, DifferenceCutsAHole) {
  const Polylist2f ring = List({Square(0, 0, 10, 10)}) - List({Square(3, 3, 6, 6)});
  ASSERT_EQ(ring.size(), 2);
  EXPECT_FLOAT_EQ(signed_area(ring[0]), 100);
  EXPECT_FLOAT_EQ(signed_area(ring[1]), -9);  // one clockwise hole
  EXPECT_EQ(PointsOf(ring[1]), (Points{{3, 3}, {3, 6}, {6, 6}, {6, 3}}));

  // Minus a disjoint square: unchanged; minus a cover: nothing.
  const Polylist2f apart = List({Square(0, 0, 10, 10)}) - List({Square(20, 0, 30, 10)});
  ASSERT_EQ(apart.size(), 1);
  EXPECT_EQ(PointsOf(apart[0]), PointsOf(Square(0, 0, 10, 10)));
  EXPECT_EQ((List({Square(2, 2, 4, 4)}) - List({Square(0, 0, 10, 10)})).size(), 0);
}

TEST_F(PolyBooleanTest, VerticesSnapHalfAwayFromZeroAndSplitNearbyEdges) {
  Booleanisor& engine = booleanisor();
  struct Case {
    float in, out;
  } cases[] = {{12.4f, 12}, {12.6f, 13}, {12.5f, 13}, {-12.5f, -13}, {-12.4f, -12}, {-0.3f, 0}};
  for (const Case& c : cases) EXPECT_EQ(engine.snap(c.in), c.out) << c.in;

  // The wedge's apex (50, 0) lies 0.05 below the long edge (0, 0)-(1000, 1)
  // of the triangle: that edge is split there, so the two touch and are
  // traced as one outline through the apex twice.
  const Polylist2f out = List({Poly({{0, 0}, {1000, 1}, {0, 100}})}) +
                         List({Poly({{50, 0.3f}, {40, -10}, {60, -10}})});
  ASSERT_EQ(out.size(), 1);
  int apex = 0;
  for (const auto& p : PointsOf(out[0])) apex += p == std::pair<float, float>(50, 0);
  EXPECT_EQ(apex, 2);
  EXPECT_EQ(out[0].size(), 7);
}

TEST_F(PolyBooleanTest, TagsFollowTheVerticesOfTheResult) {
  const Polylist2f out = List({Square(0, 0, 2, 2, 11)}) + List({Square(1, 1, 3, 3, 22)});
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out[0].tag, 11);  // the outline ends at (0, 2), a vertex of the first square
  const Polylist2f apart = List({Square(0, 0, 1, 1, 1)}) + List({Square(5, 0, 6, 1, 2)});
  ASSERT_EQ(apart.size(), 2);
  EXPECT_EQ(apart[0].tag, 1);
  EXPECT_EQ(apart[1].tag, 2);
}

// Message output of a run record with only its message file open.
class SlicerBooleanTest : public PolyBooleanTest {
 protected:
  void SetUp() override {
    PolyBooleanTest::SetUp();
    char dir[] = "/tmp/poly_boolean_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ui = std::make_unique<USERINFO>();
    ui->messageFile =
        std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  }
  void TearDown() override {
    PolyBooleanTest::TearDown();
    fs::remove_all(dir_);
  }
  std::string Messages() const { return slice_test::ReadFile(dir_ / "part.smf"); }

  fs::path dir_;
};

TEST_F(SlicerBooleanTest, HighFidelityBooleansWorkInScaledUnits) {
  // 0.0026 mm apart: distinct at scale 400 (1.04 units), so a thin sliver
  // of overlap survives the intersection.
  POLYLIST* a = Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
  POLYLIST* b = Contours({{{1.9974, 0.5}, {3, 0.5}, {3, 1.5}, {1.9974, 1.5}}});
  std::unique_ptr<POLYLIST> common(boolean_polylists2(a, b, BOOLEAN_INTERSECTION));
  ASSERT_EQ(common->polyline_count(), 1);
  const auto ring = Rings(common.get())[0];
  ASSERT_EQ(ring.size(), 4u);
  EXPECT_EQ(ring[0], (DPOINT{799.0f / 400.0f, 0.5}));  // snapped to 1/400 mm
  EXPECT_EQ(ring[2], (DPOINT{2, 1.5}));

  std::unique_ptr<POLYLIST> joined(
      boolean_polylists2(Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}), nullptr, BOOLEAN_UNION));
  EXPECT_EQ(Rings(joined.get()),
            (std::vector<std::vector<DPOINT>>{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}));
  std::unique_ptr<POLYLIST> none(boolean_polylists2(nullptr, nullptr, BOOLEAN_UNION));
  EXPECT_EQ(none->polyline_count(), 0);
}

TEST_F(SlicerBooleanTest, IntegerModeDropsHolesUpToTheMinimumArea) {
  ui->HiFi = 0;
  // A square with two clockwise rings inside: holes of area 100 (dropped)
  // and 101 (kept).
  POLYLIST* outer = Contours({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}});
  POLYLIST* holes = Contours(
      {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {{50, 10}, {50, 111}, {51, 111}, {51, 10}}});
  std::unique_ptr<POLYLIST> out(boolean_polylists2(outer, holes, BOOLEAN_UNION));
  ASSERT_EQ(out->polyline_count(), 2);
  out->calcPolyArea();
  EXPECT_DOUBLE_EQ(out->head->area, 90000);
  EXPECT_DOUBLE_EQ(out->tail->area, -101);
}

TEST_F(SlicerBooleanTest, OutOfRangeCoordinatesEndTheRunAndLeaveTheEngineEmpty) {
  ui->HiFi = 1;  // scale 400: 2^24 units are 41943.04 mm
  auto abort_text = [](auto&& f) {
    try {
      f();
    } catch (const SliceAbort& abort) {
      return std::string("aborted:") + abort.message;
    }
    return std::string("(no abort)");
  };
  EXPECT_EQ(abort_text([&] {
              delete boolean_polylists2(Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}),
                                        Contours({{{0, 0}, {50000, 0}, {2, 2}}}), BOOLEAN_UNION);
            }),
            "aborted:");
  EXPECT_THAT(Messages(), HasSubstr("ERROR #2000:  Part value of 50000 CAD units\n"
                                    "exceeds the maximum of 41943 SLICE units:\n"
                                    "Try downscaling the part or reducing the resolution\n"));
  EXPECT_EQ(booleanisor().vertex_count(), 0);

  ui = std::make_unique<USERINFO>();
  ui->messageFile =
      std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  Polylist2f far_left = List({Poly({{-2e7f, 0}, {0, 0}, {0, 1}})});
  EXPECT_EQ(abort_text([&] { booleanize(far_left); }), "aborted:");
  EXPECT_THAT(Messages(), HasSubstr("ERROR #2001:  Part value of -2e+07 CAD units is negative:\n"
                                    "Try translating the part\n"));
  EXPECT_EQ(booleanisor().vertex_count(), 0);

  // Not-a-number is out of range too; without a run record the process
  // would end (status 1).
  ui.reset();
  const FatalExitHook previous = SetFatalExitHook([](int) {});
  testing::internal::CaptureStdout();
  EXPECT_THROW(booleanize(List({Poly({{NAN, 0}, {1, 0}, {1, 1}})})), FatalExit);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("SLICE ABORTED AT"));
  SetFatalExitHook(previous);

  // The engine works on normally.
  EXPECT_EQ(booleanize(List({Square(0, 0, 1, 1)})).size(), 1);
}

}  // namespace
