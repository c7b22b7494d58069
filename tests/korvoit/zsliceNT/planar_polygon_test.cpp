#include "korvoit/zsliceNT/planar_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/polygon_state.h"
#include "tests/korvoit/zsliceNT/polygon_test_fixture.h"

namespace {

constexpr float kHalfPi = 1.57079637f;

using polygon_test::Poly;

Polyline2f Square(float x, float y, float side) {
  return Poly({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

std::vector<PbVec2f> Coords(const Polyline2f& p) { return {p.points.begin(), p.points.end()}; }

TEST(PlanarPolygonTest, PointEqualityIsTolerant) {
  const PbVec2f a(1.0f, 1.0f);
  EXPECT_TRUE(a == PbVec2f(1.000005f, 1.000005f));
  EXPECT_FALSE(a == PbVec2f(1.00002f, 1.0f));
  EXPECT_FALSE(a == PbVec2f(1.0f, 0.99998f));
}

TEST(PlanarPolygonTest, DynArrayGrowsByTwoThirdsPlusTenAndKeepsStorageOnResize) {
  DynArray<int> a;
  std::vector<int> capacities;
  for (int i = 0; i < 60; ++i) {
    a.push_back(i);
    if (capacities.empty() || capacities.back() != a.capacity) capacities.push_back(a.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{10, 26, 53, 98}));
  a.insert(-1, 2);
  EXPECT_EQ(a.count, 61);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(a[2], -1);
  EXPECT_EQ(a[3], 2);
  a.resize(0);
  EXPECT_EQ(a.capacity, 98);

  // Appending an element of the array itself while it grows.
  DynArray<Polyline2f> polys;
  polys.push_back(Square(0, 0, 1));
  for (int i = 0; i < 30; ++i) polys.push_back(polys[0]);
  EXPECT_EQ(Coords(polys[30]), Coords(Square(0, 0, 1)));
  // Copies are deep.
  DynArray<Polyline2f> copy(polys);
  copy[0].points[0].x = 5;
  EXPECT_EQ(polys[0].points[0].x, 0.0f);
}

TEST(PlanarPolygonTest, SegmentIntersectionAndTouching) {
  PbVec2f out;
  EXPECT_EQ(nonparallel_intersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, out, 0.01f), 1);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 1.0f);
  // Collinear overlapping segments are parallel: no crossing.
  EXPECT_EQ(nonparallel_intersection({0, 0}, {2, 0}, {1, 0}, {3, 0}, out, 0.01f), 0);
  // Meeting 0.005 beyond an end counts within 0.01, not within 0.001.
  EXPECT_EQ(nonparallel_intersection({0, 0}, {1, 0}, {1.005f, -1}, {1.005f, 1}, out, 0.01f), 1);
  EXPECT_EQ(nonparallel_intersection({0, 0}, {1, 0}, {1.005f, -1}, {1.005f, 1}, out, 0.001f), 0);

  EXPECT_EQ(touches({0, 0}, {10, 0}, {5, 0.05f}, 0.1f), 1);
  EXPECT_EQ(touches({0, 0}, {10, 0}, {5, 0.2f}, 0.1f), 0);
  // Close to the end point but projecting beyond it.
  EXPECT_EQ(touches({0, 0}, {10, 0}, {10.05f, 0}, 0.1f), 0);
  EXPECT_EQ(touches({3, 3}, {3, 3}, {3, 3}, 0.1f), 0);

  EXPECT_FLOAT_EQ(dist_sq({0, 0}, {10, 0}, {20, 3}), 9.0f);
}

TEST(PlanarPolygonTest, InteriorAnglesOfSquares) {
  const Polyline2f ccw = Square(0, 0, 1);
  const Polyline2f cw = ReversePoly()(ccw);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ccw.angle(i), kHalfPi, 1e-6);
    EXPECT_NEAR(cw.angle(i), 3 * kHalfPi, 1e-6);
  }
  EXPECT_EQ(angle_between({1, 1}, {1, 1}, {2, 2}), 3.14159274f);
}

TEST(PlanarPolygonTest, VisitorsMeasureAndRewriteLists) {
  Polylist2f list;
  list.push_back(Square(0, 0, 10));
  list.push_back(Poly({{20, 0}, {21, 0}}, 7));
  list.push_back(Poly({{30, 30}, {32, 30}, {31, 35}}, 8));

  ExtentsPoly extents;
  list.visit(extents);
  EXPECT_EQ(extents.min_x, 0);
  EXPECT_EQ(extents.min_y, 0);
  EXPECT_EQ(extents.max_x, 32);
  EXPECT_EQ(extents.max_y, 35);
  AreaPoly area;
  list.visit(area);
  EXPECT_FLOAT_EQ(area.total, 100 + 5);

  // Results without points are dropped, the others keep their order.
  class DropShort : public PolylineAlg {
   public:
    Polyline2f operator()(const Polyline2f& p) override { return p.size() < 3 ? Polyline2f() : p; }
  } drop;
  const Polylist2f kept = list.create(drop);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[1].tag, 8);
  EXPECT_EQ(list.size(), 3);  // create leaves the source alone

  ReversePoly reverse;
  const Polylist2f reversed = list.create(reverse);
  EXPECT_EQ(Coords(reversed[2]), (std::vector<PbVec2f>{{31, 35}, {32, 30}, {30, 30}}));
  EXPECT_EQ(reversed[2].tag, 8);
}

TEST(PlanarPolygonTest, AverageCloseMergesClustersOfClosePoints) {
  AverageClose close(1.0f);
  EXPECT_EQ(Coords(close(Square(0, 0, 10))), Coords(Square(0, 0, 10)));

  const Polyline2f clustered = Poly({{0, 0}, {0.3f, 0}, {0.6f, 0}, {10, 0}, {10, 10}, {0, 10}}, 4);
  const Polyline2f merged = close(clustered);
  EXPECT_EQ(Coords(merged), (std::vector<PbVec2f>{{0.3f, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(merged.tag, 4);

  // A cluster that would wrap past the last point is dropped (the first
  // point stays).
  const Polyline2f wrapping = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5f}});
  EXPECT_EQ(Coords(close(wrapping)), (std::vector<PbVec2f>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));

  // A polyline that would keep two points comes back as it was.
  const Polyline2f thin = Poly({{0, 0}, {0.2f, 0}, {5, 0}, {5.2f, 0}});
  EXPECT_EQ(Coords(close(thin)), Coords(thin));
}

TEST(PlanarPolygonTest, RemoveSmallHolesKeepsOuterContoursAndLargeHoles) {
  auto hole = [](float area) {  // clockwise rectangle of the given area
    return Poly({{0, 0}, {0, 10}, {area / 10, 10}, {area / 10, 0}});
  };
  Polylist2f list;
  list.push_back(hole(150));
  list.push_back(hole(100));
  list.push_back(hole(50));
  list.push_back(Square(0, 0, 0.1f));
  list.push_back(Poly({{0, 0}, {5, 0}, {10, 0}}));  // no area
  const Polylist2f kept = remove_small_holes(list, 100);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_FLOAT_EQ(signed_area(kept[0]), -150);
  EXPECT_GT(signed_area(kept[1]), 0);
  EXPECT_EQ(*min_poly_hole(), 100.0f);
}

}  // namespace
