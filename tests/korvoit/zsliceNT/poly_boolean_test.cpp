#include "korvoit/zsliceNT/poly_boolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "korvoit/zsliceNT/planar_polygon.h"
#include "tests/korvoit/zsliceNT/polygon_test_fixture.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

Polyline2f PolyOf(const Points& points, int tag = 0) {
  Polyline2f p;
  for (const auto& [x, y] : points) p.points.push_back(PbVec2f(x, y));
  p.tag = tag;
  return p;
}

Polyline2f Square(float x0, float y0, float x1, float y1, int tag = 0) {
  return PolyOf({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, tag);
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

using PolyBooleanTest = polygon_test::PolygonTest;

TEST_F(PolyBooleanTest, BooleanizeKeepsCounterClockwiseAndDropsClockwiseSquares) {
  // Starting elsewhere, the result begins at the lowest-left corner.
  const Polylist2f ccw = booleanize(List({PolyOf({{2, 2}, {0, 2}, {0, 0}, {2, 0}}, 5)}));
  ASSERT_EQ(ccw.size(), 1);
  EXPECT_EQ(PointsOf(ccw[0]), (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  EXPECT_EQ(ccw[0].tag, 5);
  EXPECT_EQ(booleanize(List({PolyOf({{0, 0}, {0, 2}, {2, 2}, {2, 0}})})).size(), 0);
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
  const Polylist2f out = booleanize(List({PolyOf({{0, 0}, {2, 0}, {0, 2}, {2, 2}})}));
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
  const Polylist2f out = List({PolyOf({{0, 0}, {1000, 1}, {0, 100}})}) +
                         List({PolyOf({{50, 0.3f}, {40, -10}, {60, -10}})});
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

TEST_F(PolyBooleanTest, OutOfRangeCoordinatesThrowAndLeaveTheEngineEmpty) {
  const struct {
    const char* what;
    Polylist2f list;
    float value;
  } cases[] = {
      {"far right", List({PolyOf({{0, 0}, {2e7f, 0}, {2, 2}})}), 2e7f},
      {"far left", List({PolyOf({{-2e7f, 0}, {0, 0}, {0, 1}})}), -2e7f},
      {"not a number", List({PolyOf({{NAN, 0}, {1, 0}, {1, 1}})}), NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      booleanize(c.list);
      ADD_FAILURE() << "no EngineRangeError";
    } catch (const EngineRangeError& e) {
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(e.value));
      } else {
        EXPECT_EQ(e.value, c.value);
      }
    }
    EXPECT_EQ(booleanisor().vertex_count(), 0);
  }
  // The engine works on normally.
  EXPECT_EQ(booleanize(List({Square(0, 0, 1, 1)})).size(), 1);
}

}  // namespace
