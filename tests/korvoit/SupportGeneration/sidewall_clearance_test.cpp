#include "korvoit/SupportGeneration/sidewall_clearance.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSurfaceZ = 1000;    // the down-facing surface the curtain hangs from
constexpr int kSquareSide = 1000;  // side of the perimeter square
// "Min_Sidewall_Clearance" 0.079 in: the probes and the drop-off are that
// long, in the region's units.
constexpr int kClearance = 79;
const double kProbe = kClearance;

struct P {
  int x, y;
};

class SidewallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSupportState();
    korvoit::regionfinding::state().solid_rep = std::make_unique<SOLID_REP>();
    korvoit::regionfinding::state().solid_rep->initialize(50, -500, -500, 2500, 2500);
    region = FlatRegion(0, 0, kSquareSide, kSquareSide, kSurfaceZ);
    region->SetPlatformMinMax(-5.0f, -5.0f, 0.0f, 10.0f, 10.0f, 10.0f, 1000.0f);
    region->params.set("Min_Sidewall_Clearance", kClearance / 1000.0f);
    region->params.set("Use Sierras", 0.0f);
    sidewall.clearance = region->params.con_value("Min_Sidewall_Clearance");
  }
  void TearDown() override { ResetSupportState(); }

  static std::unique_ptr<SURFACE_REGION> FlatRegion(int x0, int y0, int x1, int y1, int z) {
    auto outline = std::make_unique<N_POLYLIST>();
    auto ring = std::make_unique<N_POLYLINE>();
    for (P p : {P{x0, y0}, P{x1, y0}, P{x1, y1}, P{x0, y1}})
      ring->vertices.append(new_N2_VERTEX(p.x, p.y, z));
    ring->close();
    outline->polylines.append(ring.release());
    auto r = std::make_unique<SURFACE_REGION>(std::move(outline));
    for (int i = 0; i < r->x_num; ++i)
      for (int j = 0; j < r->y_num; ++j) r->set_height(i, j, static_cast<std::uint16_t>(z));
    return r;
  }

  // Part solid from bottom to top in every box whose centre lies in
  // [x0, x1) x [y0, y1) (corners on 50-unit box edges).
  static void AddBlock(int x0, int y0, int x1, int y1, int bottom, int top) {
    for (int x = x0 + 25; x < x1; x += 50) {
      for (int y = y0 + 25; y < y1; y += 50) {
        const int column = korvoit::regionfinding::state().solid_rep->x_index(x);
        const int row = korvoit::regionfinding::state().solid_rep->y_index(y);
        korvoit::regionfinding::state().solid_rep->add_pt(column, row,
                                                          static_cast<std::uint16_t>(bottom), 1);
        korvoit::regionfinding::state().solid_rep->add_pt(column, row,
                                                          static_cast<std::uint16_t>(top), -1);
      }
    }
  }

  // A wall of the part just outside the square's right side, within the
  // clearance of it.
  static void AddRightWall() { AddBlock(1050, -50, 1100, 1000, 0, 3000); }

  // The square perimeter line, counter-clockwise from (0, 0) with a vertex
  // every 250 units, open with its last vertex repeating its first.
  static std::unique_ptr<N_POLYLINE> SquareLine(int z = kSurfaceZ) {
    auto line = std::make_unique<N_POLYLINE>();
    std::vector<P> ring;
    for (int x = 0; x < kSquareSide; x += 250) ring.push_back({x, 0});
    for (int y = 0; y < kSquareSide; y += 250) ring.push_back({kSquareSide, y});
    for (int x = kSquareSide; x > 0; x -= 250) ring.push_back({x, kSquareSide});
    for (int y = kSquareSide; y > 0; y -= 250) ring.push_back({0, y});
    ring.push_back({0, 0});
    for (P p : ring) line->vertices.append(new_N2_VERTEX(p.x, p.y, z));
    return line;
  }

  std::unique_ptr<SURFACE_REGION> region;
  Sidewall sidewall;
};

// Points owned by a test and lent to the sidewall's polygons (Clear empties
// the polygons without deleting what the sidewall did not make).
struct Lent {
  std::deque<dPOINT> points;
  dPOINT* Add(double x, double y, double z = 0.0) {
    points.emplace_back(x, y, z);
    points.back().index = static_cast<int>(points.size()) - 1;
    return &points.back();
  }
};

// Flags of a polygon as text: B buried, X excluded, . usable.
std::string Flags(const POLYGON& polygon) {
  std::string out;
  for (const dPOINT* p : polygon) out += p->buried ? 'B' : p->excluded ? 'X' : '.';
  return out;
}

std::set<int> Excluded(const POLYGON& polygon) {
  std::set<int> out;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    if (polygon[i]->excluded) out.insert(static_cast<int>(i));
  return out;
}

// ------------------------------------------------------------ no curtain

TEST_F(SidewallTest, NoCurtainIsBuiltWhereNothingCanBeMoved) {
  struct Case {
    const char* name;
    bool with_solid;
    bool with_wall;
    std::vector<P> line;  // empty: the square
  };
  const Case cases[] = {
      {"no solid of the part", false, true, {}},
      {"far from every wall", true, false, {}},
      {"two distinct points", true, true, {{0, 0}, {0, 0}, {500, 0}, {500, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.with_solid) korvoit::regionfinding::state().solid_rep.reset();
    if (c.with_wall && korvoit::regionfinding::state().solid_rep) AddRightWall();
    auto line = std::make_unique<N_POLYLINE>();
    if (c.line.empty()) {
      line = SquareLine();
    } else {
      for (P p : c.line) line->vertices.append(new_N2_VERTEX(p.x, p.y, kSurfaceZ));
    }
    EXPECT_FALSE(sidewall.MoveSupportOffSidewall(*region, line.get()));
    EXPECT_EQ(region->triangle_count, 0);
    EXPECT_TRUE(region->triangles.empty());
    SetUp();
  }
}

// ------------------------------------------------------------ perimeters

TEST_F(SidewallTest, PerimeterStartsAtACornerWithCornersClassified) {
  // Start in the middle of the bottom side, with a repeated vertex.
  auto line = std::make_unique<N_POLYLINE>();
  const std::vector<P> ring = {{500, 0},    {500, 0},  {1000, 0}, {1000, 1000},
                               {500, 1000}, {0, 1000}, {0, 0},    {500, 0}};
  for (P p : ring) line->vertices.append(new_N2_VERTEX(p.x, p.y, kSurfaceZ));
  ASSERT_TRUE(sidewall.CreateUpperLowerSupportPerimeter(*region, line.get()));

  const POLYGON& upper = sidewall.upper;
  ASSERT_EQ(upper.size(), 7u);  // six distinct vertices and the closing one
  const std::vector<P> expected = {{1000, 0}, {1000, 1000}, {500, 1000}, {0, 1000},
                                   {0, 0},    {500, 0},     {1000, 0}};
  const std::vector<int> turns = {3, 3, 1, 3, 3, 1, 3};  // left corners, straight points
  for (std::size_t i = 0; i < upper.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(upper[i]->x, expected[i].x);
    EXPECT_EQ(upper[i]->y, expected[i].y);
    EXPECT_EQ(upper[i]->index, static_cast<int>(i));
    EXPECT_EQ(upper[i]->turn, turns[i]);
    EXPECT_EQ(upper[i]->major, turns[i] != 1);
  }
  EXPECT_NE(upper.front(), upper.back());  // the closing point is its own copy
  ASSERT_EQ(sidewall.lower.size(), upper.size());
  EXPECT_EQ(sidewall.lower[0]->z, 0.0);  // nothing stands below
}

TEST_F(SidewallTest, ClockwiseCornersTurnRight) {
  auto line = std::make_unique<N_POLYLINE>();
  for (P p : {P{0, 0}, P{0, 1000}, P{1000, 1000}, P{1000, 0}, P{0, 0}})
    line->vertices.append(new_N2_VERTEX(p.x, p.y, kSurfaceZ));
  ASSERT_TRUE(sidewall.CreateUpperLowerSupportPerimeter(*region, line.get()));
  for (const dPOINT* p : sidewall.upper) EXPECT_EQ(p->turn, 2);
}

TEST_F(SidewallTest, PolygonLookups) {
  Lent lent;
  POLYGON polygon;
  for (P p : {P{0, 0}, P{10, 0}, P{10, 10}, P{0, 0}}) polygon.push_back(lent.Add(p.x, p.y));
  polygon[2]->major = true;
  EXPECT_EQ(*polygon.GetIterator(1), polygon[1]);
  EXPECT_EQ(*polygon.GetIterator(99), polygon.back());
  EXPECT_EQ(*polygon.GetItertrVtxNo(2), polygon[2]);
  EXPECT_EQ(polygon.GetItertrVtxNo(7), polygon.end());
  EXPECT_EQ(*polygon.GetItertrNextMajVtx(polygon.begin()), polygon[2]);
  EXPECT_EQ(polygon.GetItertrNextMajVtx(polygon.begin() + 2), polygon.end());
  EXPECT_EQ(*polygon.GetPrevIterator(polygon.begin()), polygon[2]);  // before the closing one
  EXPECT_EQ(*polygon.GetPrevIterator(polygon.begin() + 3), polygon[2]);

  POLYGON inner;
  inner.push_back(lent.Add(0, 5));
  inner.push_back(lent.Add(10, 10));
  polygon.CalcExtent();
  inner.CalcExtent();
  EXPECT_TRUE(polygon.Contained(inner));  // bounds included
  inner.push_back(lent.Add(10.5, 5));
  inner.CalcExtent();
  EXPECT_FALSE(polygon.Contained(inner));
  inner.push_back(lent.Add(std::nan(""), 5));
  inner.CalcExtent();
  EXPECT_FALSE(polygon.Contained(inner));  // a stray point never fits
}

// ------------------------------------------------------------ the move

// The square's right side runs within the clearance of a wall: that side
// moves inward by the probe length, its corners slide along the bottom and
// top sides, points follow every 10 units at the region's height, and the
// curtain stands on the new outline.
TEST_F(SidewallTest, SideNextToAWallMovesInwardAndCarriesTheCurtain) {
  AddRightWall();
  auto line = SquareLine();
  ASSERT_TRUE(sidewall.MoveSupportOffSidewall(*region, line.get()));

  const POLYGON& mod = sidewall.upper_mod;
  const double moved_x = kSquareSide - kProbe;
  std::vector<const dPOINT*> moved;
  for (const dPOINT* p : mod)
    if (p->moved) moved.push_back(p);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NEAR(moved[0]->x, moved_x, 1e-9);
  EXPECT_EQ(moved[0]->y, 0.0);
  EXPECT_NEAR(moved[1]->x, moved_x, 1e-9);
  EXPECT_EQ(moved[1]->y, kSquareSide);

  // Along the moved side: y = 10, 20, ..., 990 at the surface's height.
  std::vector<double> side_ys;
  for (const dPOINT* p : mod) {
    if (!p->moved && std::fabs(p->x - moved_x) < 1e-6) {
      side_ys.push_back(p->y);
      EXPECT_EQ(p->z, kSurfaceZ);
    }
  }
  ASSERT_EQ(side_ys.size(), 99u);
  for (std::size_t k = 0; k < side_ys.size(); ++k) EXPECT_NEAR(side_ys[k], 10.0 * (k + 1), 1e-9);
  // Along the moved bottom side points every 10 from the unmoved corner,
  // the last one at most 15 short of the moved corner.
  int bottom = 0;
  double last_x = 0.0;
  for (const dPOINT* p : mod) {
    if (p->y == 0.0 && p->x > 0.0 && !p->moved) {
      ++bottom;
      last_x = p->x;
    }
  }
  EXPECT_EQ(bottom, 91);
  EXPECT_EQ(last_x, 910.0);

  // Every point is usable: the curtain is closed all round, from the
  // support line's height down to the platform, and keeps off the wall.
  EXPECT_EQ(Flags(mod), std::string(mod.size(), '.'));
  ASSERT_EQ(region->triangle_count, 2 * static_cast<int>(mod.size() - 1));
  for (const R_TRIANGLE& t : region->triangles) {
    EXPECT_EQ(t.attribute, 0);
    for (const SbVec3f& v : t.vertex) {
      EXPECT_LE(v.x, 0.922f);
      EXPECT_TRUE(v.z == 1.0f || v.z == 0.0f) << v.z;
    }
  }
  // Reusing the sidewall starts afresh.
  EXPECT_FALSE(sidewall.MoveSupportOffSidewall(*region, nullptr));
  EXPECT_TRUE(sidewall.upper.empty() && sidewall.upper_mod.empty());
}

// A corner whose neighbouring chord runs parallel to the shifted chord has
// no crossing to slide to: it stays where it was, unmoved.
TEST_F(SidewallTest, CornerWithoutCrossingStaysUnmoved) {
  Lent lent;
  for (P p : {P{0, 0}, P{1000, 0}, P{2000, 0}, P{2000, 1000}, P{0, 1000}, P{0, 0}}) {
    dPOINT* u = lent.Add(p.x, p.y, kSurfaceZ);
    u->major = true;
    sidewall.upper.push_back(u);
  }
  for (dPOINT* u : sidewall.upper) {
    dPOINT* l = lent.Add(u->x, u->y, 0.0);
    l->index = u->index;
    l->major = true;
    sidewall.lower.push_back(l);
  }
  sidewall.CreateSidewallGapVectors(sidewall.upper, true, kClearance);
  sidewall.upper[1]->gap->state = 3;  // only the middle of the bottom side meets a wall

  sidewall.ModifySupport(*region);
  const dPOINT* b = nullptr;
  const dPOINT* c = nullptr;
  for (const dPOINT* p : sidewall.upper_mod) {
    if (p->index == 1) b = p;
    if (p->index == 2) c = p;
  }
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(b->moved);
  EXPECT_EQ(b->x, 1000.0);
  EXPECT_EQ(b->y, 0.0);
  EXPECT_TRUE(c->moved);
  EXPECT_EQ(c->x, 2000.0);
  EXPECT_NEAR(c->y, kProbe, 1e-9);
  EXPECT_EQ(sidewall.lower_mod.size(), sidewall.upper_mod.size());
}

// ------------------------------------------------------------ drop-offs

// A curtain point inside the part is buried; ceil(c / 10) points on
// each side of the buried run are excluded, and no triangle touches them.
TEST_F(SidewallTest, BuriedPointsAndTheirDropOff) {
  AddRightWall();
  AddBlock(500, 0, 550, 50, 0, 2000);  // a post the bottom side runs through
  auto line = SquareLine();
  ASSERT_TRUE(sidewall.MoveSupportOffSidewall(*region, line.get()));

  const int per_side = static_cast<int>(std::ceil(kClearance / 10.0));
  ASSERT_EQ(per_side, 8);
  std::set<int> buried_xs, excluded_xs;
  for (const dPOINT* p : sidewall.upper_mod) {
    if (p->y != 0.0) continue;
    const int x = static_cast<int>(std::lround(p->x));
    if (p->buried) buried_xs.insert(x);
    if (p->excluded && !p->buried) excluded_xs.insert(x);
  }
  std::set<int> expected_buried, expected_excluded;
  for (int x = 450; x <= 590; x += 10) expected_buried.insert(x);
  for (int k = 1; k <= per_side; ++k) {
    expected_excluded.insert(450 - 10 * k);
    expected_excluded.insert(590 + 10 * k);
  }
  EXPECT_EQ(buried_xs, expected_buried);
  EXPECT_EQ(excluded_xs, expected_excluded);

  bool beside_the_gap = false;
  for (const R_TRIANGLE& t : region->triangles) {
    for (const SbVec3f& v : t.vertex) {
      if (v.y != 0.0f) continue;
      EXPECT_FALSE(v.x > 0.365f && v.x < 0.675f) << v.x;
      if (std::fabs(v.x - 0.36f) < 1e-6f) beside_the_gap = true;
    }
  }
  EXPECT_TRUE(beside_the_gap);
}

TEST_F(SidewallTest, DropOffWalkMarksOnePointPerTenUnitsRoundTheRing) {
  struct Case {
    double clearance;
    unsigned from;
    bool backward;
    std::set<int> excluded;
  };
  const Case cases[] = {
      {39.4, 2, true, {2, 1, 0, 9, 8}},                    // four points, wrapping
      {39.4, 7, false, {7, 8, 9, 0, 1}},                   // forward over the closing point
      {5.0, 5, false, {5}},                                // the first point only
      {5.0, 9, true, {9, 0}},                              // the closing point is the first one
      {11.8, 5, false, {5, 6}},                            // two points
      {39370.0, 4, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // once round is enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clearance);
    Lent lent;
    sidewall.Clear();
    for (int i = 0; i < 10; ++i) sidewall.upper_mod.push_back(lent.Add(i * 100, 0));
    sidewall.clearance = c.clearance;
    sidewall.CreateDropOffClearance(sidewall.upper_mod, sidewall.upper_mod.GetIterator(c.from),
                                    c.backward);
    EXPECT_EQ(Excluded(sidewall.upper_mod), c.excluded);
    sidewall.Clear();
  }
}

// Where the floor below the curtain steps by more than 40 between two
// up-facing regions, the drop-off clearance is excluded: backward from the
// point after a rising step, forward from the point before a falling one.
TEST_F(SidewallTest, StepsOfTheFloorBetweenRegionsGetADropOff) {
  struct Case {
    const char* name;
    int low, high;  // floor under points 0-4 (and the closing one), under 5-8
    std::set<int> excluded;
  };
  const Case cases[] = {
      {"rising step", 0, 100, {2, 3, 4, 5, 8, 9, 0, 1}},
      {"falling step", 100, 0, {4, 5, 6, 7, 8, 9, 0}},
      {"small step", 0, 40, {}},
  };
  int first_region = 0, second_region = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lent lent;
    sidewall.Clear();
    sidewall.clearance = 39.4;  // four points per drop-off
    for (int i = 0; i < 10; ++i) {
      const bool second = i >= 5 && i <= 8;
      dPOINT* u = lent.Add(i * 100, 0, kSurfaceZ);
      u->region = second ? &second_region : &first_region;
      sidewall.upper_mod.push_back(u);
      sidewall.lower_mod.push_back(lent.Add(i * 100, 0, second ? c.high : c.low));
    }
    sidewall.CreateUpFacingRgnDropOffClearance();
    EXPECT_EQ(Excluded(sidewall.upper_mod), c.excluded);
    sidewall.Clear();
  }
}

TEST_F(SidewallTest, ShortStrandsBetweenUnusablePointsAreDropped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"X.X..X...X..", "XXXXXX...X.."},  // runs of 1 and 2 go; 3 and a tail stay
      {"..B...", "XXB..."},              // a buried point ends a run too
      {"......", "......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Lent lent;
    sidewall.Clear();
    for (char f : c.in) {
      dPOINT* p = lent.Add(0, 0);
      p->buried = f == 'B';
      p->excluded = f == 'X';
      sidewall.upper_mod.push_back(p);
    }
    sidewall.EliminateStrands();
    EXPECT_EQ(Flags(sidewall.upper_mod), c.out);
    sidewall.Clear();
  }
}

// ------------------------------------------------------------ sierras

// Top: everything rises by "Top Intersect"; points in the gap half of each
// period drop by "Top Height", or by 0.4 of their height above the floor
// when that is less. Bottom: points in the contact half that stand above 0
// rise by "Bottom Height", or by 0.4 of the way up to the surface.
TEST_F(SidewallTest, SierrasCutTeethIntoTopAndBottom) {
  PARAMETERS& params = region->params;
  params.set("Top Contact", 0.05f);
  params.set("Top Space", 0.1f);
  params.set("Bottom Contact", 0.05f);
  params.set("Bottom Space", 0.1f);
  ASSERT_EQ(params.con_value("Top Intersect"), 12);
  ASSERT_EQ(params.con_value("Z Compensation"), 0);
  ASSERT_EQ(params.con_value("Top Contact"), 50);
  ASSERT_EQ(params.con_value("Top Space"), 100);
  ASSERT_EQ(params.con_value("Top Height"), 120);
  ASSERT_EQ(params.con_value("Bottom Height"), 120);
  AddBlock(50, 450, 100, 550, 0, 950);  // a floor at 950 under x 50..99

  Lent lent;
  for (int k = 0; k < 20; ++k) {
    sidewall.upper_mod.push_back(lent.Add(10 * k, 500, kSurfaceZ));
    const double floor = k < 10 ? 0.0 : k == 10 ? 900.0 : 500.0;
    sidewall.lower_mod.push_back(lent.Add(10 * k, 500, floor));
  }
  sidewall.AddSierras(*region);

  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const bool gap = k % 10 >= 5;
    const double top = !gap ? 1012.0 : k < 10 ? 1012.0 - 0.4 * (1012 - 950) : 1012.0 - 120.0;
    EXPECT_NEAR(sidewall.upper_mod[k]->z, top, 1e-9);
    const bool contact = k % 10 <= 5;
    const double floor = k < 10 ? 0.0 : k == 10 ? 900.0 : 500.0;
    const double bottom = !contact || floor <= 0.0 ? floor
                          : k == 10                ? 900.0 + 0.4 * (1000 - 900)
                                                   : 500.0 + 120.0;
    EXPECT_NEAR(sidewall.lower_mod[k]->z, bottom, 1e-9);
  }
  sidewall.Clear();
}

}  // namespace
