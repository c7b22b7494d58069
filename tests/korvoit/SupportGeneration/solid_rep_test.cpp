/*
 * Checks a solid held as a grid of square boxes, where each box keeps a height-ordered list of
 * signed crossings: +1 where material begins and -1 where it ends. Some tests build the grid from
 * a synthetic mesh through SolidOf, while others place crossings by hand with add_pt. The results
 * are read back either as raw lists or through the containment, surface, length and volume
 * queries. Mesh coordinates are multiplied by 1000 to give grid units, so 0.25 becomes 250. The
 * region finding state is shared between tests, so the fixture resets it before and after each
 * one.
 */
#include "korvoit/SupportGeneration/solid_rep.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korvoit/SupportGeneration/region_finding_state.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

namespace {

using synthetic_meshes::BuildEdgeModel;

class SolidRepTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegionFindingState(); }
  void TearDown() override { ResetRegionFindingState(); }

  // The solid of a mesh as a run builds it.
  static std::unique_ptr<SOLID_REP> SolidOf(const synthetic_meshes::Mesh& mesh) {
    auto model = BuildEdgeModel(mesh);
    // EXPECT rather than ASSERT, because a fatal GoogleTest assertion needs a function that
    // returns void. A bad status is therefore reported, but the solid is still built.
    EXPECT_EQ(model->status, 0);
    auto solid = std::make_unique<SOLID_REP>(model->list);
    solid->mark_triangles(model->triangles, model->triangle_count);
    return solid;
  }
};

using Pairs = std::vector<std::pair<int, int>>;  // (sign, height)

// Flattens one box's crossings in stored order, so a comparison checks order as well as content.
// The sign comes first in each pair, the reverse of add_pt, which takes the height before the
// sign.
Pairs Listed(const SOLID_REP& solid, int column, int row) {
  Pairs out;
  for (const SOLID_CROSSING& c : solid.crossings(column, row)) out.emplace_back(c.sign, c.height);
  return out;
}

// Every box whose centre lies over the block's footprint (edges included)
// holds exactly the bottom (+1) and the top (-1); every other box is empty.
// The block's coordinates are exact in binary, so its heights are 250 and 875.
TEST_F(SolidRepTest, ClosedBlockGivesOnePairPerCoveredBox) {
  auto solid = SolidOf(synthetic_meshes::Block(0.125f, 0.125f, 0.25f, 0.625f, 0.375f, 0.875f));
  int covered = 0;
  for (int c = 0; c < solid->x_num; ++c) {
    for (int r = 0; r < solid->y_num; ++r) {
      const int x = solid->x_center(c), y = solid->y_center(r);
      // Both ends are inclusive: box centres lie 50 apart, so x runs 125, 175 up to 625 (11
      // columns) and y runs 125 up to 375 (6 rows).
      const bool over = x >= 125 && x <= 625 && y >= 125 && y <= 375;
      const Pairs expected = over ? Pairs{{1, 250}, {-1, 875}} : Pairs{};
      EXPECT_EQ(Listed(*solid, c, r), expected) << x << "," << y;
      EXPECT_EQ(solid->valid(c, r), 1);
      covered += over;
    }
  }
  // Guards against the loop passing on a grid that misses the block: 66 boxes must really have
  // been compared with a filled list.
  EXPECT_EQ(covered, 11 * 6);
}

// Inside means more than 50 units above the bottom, up to the top.
TEST_F(SolidRepTest, ContainedInd) {
  auto solid = SolidOf(synthetic_meshes::Block(0.125f, 0.125f, 0.25f, 0.625f, 0.375f, 0.875f));
  const int c = solid->x_index(325), r = solid->y_index(225);
  // The cases sit on both sides of each limit. The bottom is 250, so 300 is exactly 50 above it
  // and still outside, while 301 is inside. The top is 875, which is inside, while 876 is not.
  const struct {
    int z;
    int inside;
  } cases[] = {{0, 0},   {249, 0}, {250, 0}, {300, 0}, {301, 1},
               {600, 1}, {875, 1}, {876, 0}, {5000, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(solid->contained_ind(c, r, k.z), k.inside) << k.z;
    EXPECT_EQ(solid->contained(325, 225, k.z), k.inside) << k.z;
  }
  EXPECT_EQ(solid->contained_ind(-1, r, 600), 0);
  EXPECT_EQ(solid->contained_ind(c, solid->y_num, 600), 0);
  EXPECT_EQ(solid->contained(10000, 225, 600), 0);
  EXPECT_EQ(solid->contained(25, 225, 600), 0);  // an empty box of the margin

  // An invalid box is never inside.
  solid->add_pt(c, r, 700, 1);
  EXPECT_EQ(solid->valid(c, r), 0);
  EXPECT_EQ(solid->contained_ind(c, r, 600), 0);
}

// The table: the post's boxes run from the floor to the top, the boxes under
// the overhang only through the top slab.
TEST_F(SolidRepTest, TableOverhang) {
  auto solid = SolidOf(synthetic_meshes::Table());
  EXPECT_EQ(Listed(*solid, solid->x_index(500), solid->y_index(500)), (Pairs{{1, 0}, {-1, 1200}}));
  EXPECT_EQ(Listed(*solid, solid->x_index(125), solid->y_index(825)),
            (Pairs{{1, 1000}, {-1, 1200}}));
  EXPECT_EQ(solid->contained(500, 500, 600), 1);
  EXPECT_EQ(solid->contained(125, 825, 600), 0);
  EXPECT_EQ(solid->contained(125, 825, 1100), 1);
  EXPECT_EQ(solid->GetClosestUpFacingSurfaceZ(125, 825, 2000, 0), 1200);
  // From 900 the slab's top at 1200 is too high to count and this box has no lower top, so the
  // answer is the fallback 0. The slab's underside at 1000 is a +1 crossing and would not count
  // either.
  EXPECT_EQ(solid->GetClosestUpFacingSurfaceZ(125, 825, 900, 0), 0);
  for (int c = 0; c < solid->x_num; ++c) {
    for (int r = 0; r < solid->y_num; ++r) EXPECT_EQ(solid->valid(c, r), 1);
  }
}

// The clean-ups after marking, on hand-made crossing lists.
TEST_F(SolidRepTest, CleanUps) {
  // Each case is one box's list before and after the two clean-up passes. In the first, the top at
  // 300 and the bottom at 301 are one unit apart and cancel, which leaves a single interval from
  // 100 to 500.
  struct Case {
    const char* name;
    Pairs added;  // (sign, height) in insertion order
    Pairs kept;
  };
  const Case cases[] = {
      {"touching blocks merge", {{1, 100}, {-1, 300}, {1, 301}, {-1, 500}}, {{1, 100}, {-1, 500}}},
      {"nested intervals keep the outer pair",
       {{1, 100}, {1, 200}, {-1, 300}, {-1, 400}},
       {{1, 100}, {-1, 400}}},
      {"a surface touching itself vanishes", {{1, 100}, {-1, 100}}, {}},
      {"unbalanced duplicate bottoms keep the last",
       {{1, 100}, {1, 101}, {-1, 400}},
       {{1, 101}, {-1, 400}}},
      {"balanced near bottoms stay for the nesting rule",
       {{1, 100}, {1, 101}, {-1, 400}, {-1, 401}},
       {{1, 100}, {-1, 401}}},
      {"a cancelled first pair starts the walk afresh",
       {{1, 100}, {-1, 101}, {1, 102}, {-1, 500}},
       {{1, 102}, {-1, 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SOLID_REP solid;
    solid.initialize(50, 0, 0, 100, 100);
    for (const auto& [sign, height] : c.added) solid.add_pt(1, 1, height, sign);
    // The order matters: near duplicates are dealt with first, and the nesting pass then works on
    // what is left. With +100, +101, -400, -401 the signs balance, so the near bottoms survive the
    // first pass and nesting reduces them to +100, -401.
    solid.remove_nearly_touching();
    solid.do_qv();
    EXPECT_EQ(Listed(solid, 1, 1), c.kept);
  }
}

TEST_F(SolidRepTest, AddPointKeepsHeightOrderAndInsertionOrder) {
  SOLID_REP solid;
  solid.initialize(50, 0, 0, 100, 100);
  solid.add_pt(0, 0, 300, -1);
  solid.add_pt(0, 0, 100, 1);
  // Same height as the first point but the opposite sign. Equal heights keep their order of
  // arrival, so this one must land behind the -1 at 300.
  solid.add_pt(0, 0, 300, 1);
  solid.add_pt(0, 0, 200, -1);
  EXPECT_EQ(Listed(solid, 0, 0), (Pairs{{1, 100}, {-1, 200}, {-1, 300}, {1, 300}}));
  solid.add_pt(-1, 0, 10, 1);  // outside: ignored
  solid.add_pt(0, solid.y_num, 10, 1);
  EXPECT_TRUE(solid.crossings(-1, 0).empty());
}

// A list is valid when it is empty or alternates from +1 to a final -1. Balanced signs are not
// enough: +10, +20, -30, -40 sums to zero and is still invalid. A box outside the grid counts as
// invalid, unlike an empty box inside it.
TEST_F(SolidRepTest, Validity) {
  const struct {
    Pairs list;
    int valid;
  } cases[] = {
      {{}, 1},
      {{{1, 10}, {-1, 20}}, 1},
      {{{1, 10}, {-1, 20}, {1, 30}, {-1, 40}}, 1},
      {{{1, 10}}, 0},
      {{{-1, 10}, {1, 20}}, 0},
      {{{1, 10}, {1, 20}, {-1, 30}, {-1, 40}}, 0},
      {{{1, 10}, {-1, 20}, {1, 30}}, 0},
  };
  for (const auto& c : cases) {
    SOLID_REP solid;
    solid.initialize(50, 0, 0, 100, 100);
    for (const auto& [sign, height] : c.list) solid.add_pt(0, 0, height, sign);
    EXPECT_EQ(solid.valid(0, 0), c.valid);
  }
  SOLID_REP solid;
  solid.initialize(50, 0, 0, 100, 100);
  EXPECT_EQ(solid.valid(-1, 0), 0);
}

TEST_F(SolidRepTest, ClosestUpFacingSurfaceAndSolidContainment) {
  SOLID_REP solid;
  solid.initialize(50, 0, 0, 500, 500);  // origin 0, box (x / 50, y / 50)
  for (const auto& [sign, height] : Pairs{{1, 100}, {-1, 200}, {1, 400}, {-1, 500}}) {
    solid.add_pt(2, 2, height, sign);
  }
  const int x = 125, y = 125;
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 450, 0), 200);
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 600, 0), 500);
  // The clearance lowers the search limit: 600 - 150 = 450 rules out the top at 500, so the next
  // one down, 200, is returned.
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 600, 150), 200);
  // The limit itself is included, so a surface exactly at z is found.
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 200, 0), 200);
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 150, 0), 0);
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(x, y, 100, 300), 0);  // clearance above z
  EXPECT_EQ(solid.GetClosestUpFacingSurfaceZ(-5000, y, 600, 0), 0);

  // The margin applies at both ends: 100 + 10 is below 120, and 180 + 10 is below 200. In the next
  // case 100 + 10 equals 110, and equality fails.
  EXPECT_EQ(solid.IsSolidContained(x, y, 120, 180, 10.0), 1);
  EXPECT_EQ(solid.IsSolidContained(x, y, 110, 180, 10.0), 0);  // strict
  EXPECT_EQ(solid.IsSolidContained(x, y, 120, 450, 0.0), 0);   // spans the gap
  EXPECT_EQ(solid.IsSolidContained(x, y, 420, 480, 0.0), 1);
  EXPECT_EQ(solid.IsSolidContained(x + 50, y, 120, 180, 0.0), 0);  // empty box
  EXPECT_EQ(solid.IsSolidContained(-5000, y, 120, 180, 0.0), 0);

  // 3 x 3: empty neighbours are skipped; one neighbour with crossings but no
  // interval round the span fails it, though the centre box holds one.
  EXPECT_EQ(solid.IsSolidContained3x3(x, y, 120, 180, 0.0), 1);
  // Box (3, 3) is a diagonal neighbour of the centre box (2, 2) and gets the interval 150 to 600.
  // The span 120 to 180 starts below it and now fails, while 420 to 480 fits both this interval
  // and the centre's 400 to 500.
  solid.add_pt(3, 3, 150, 1);
  solid.add_pt(3, 3, 600, -1);
  EXPECT_EQ(solid.IsSolidContained3x3(x, y, 120, 180, 0.0), 0);
  EXPECT_EQ(solid.IsSolidContained3x3(x, y, 420, 480, 0.0), 1);
  EXPECT_EQ(solid.IsSolidContained3x3(1000, 1000, 420, 480, 0.0), 0);  // nothing visited
}

// A block whose footprint is exactly 4 x 2 box centres: its grid volume is
// its volume.
TEST_F(SolidRepTest, LengthAndVolume) {
  // Centres at x 125, 175, 225, 275 and y 125, 175 make 8 boxes. Each adds 50 x 50 x 625 cubic
  // units, 12,500,000 in total, which is 0.0125 in mesh units.
  auto solid = SolidOf(synthetic_meshes::Block(0.1f, 0.1f, 0.25f, 0.3f, 0.2f, 0.875f));
  EXPECT_EQ(solid->length(solid->x_index(125), solid->y_index(125)), 625);
  EXPECT_NEAR(solid->volume(), 0.2 * 0.1 * 0.625, 1e-9);
}

TEST_F(SolidRepTest, VerticalTrianglesAddNothing) {
  synthetic_meshes::SetRunSettings();
  auto model = BuildEdgeModel(synthetic_meshes::Block(0, 0, 0, 1, 1, 1));
  SOLID_REP solid(model->list);
  for (int i = 0; i < model->triangle_count; ++i) {
    // Only vertical triangles are passed on. Seen from above they cover no area, so the horizontal
    // faces alone must supply the crossings.
    if (model->triangle(i).is_it(kTriVertical)) solid.mark_boxes(&model->triangle(i));
  }
  for (int c = 0; c < solid.x_num; ++c) {
    for (int r = 0; r < solid.y_num; ++r) EXPECT_TRUE(solid.crossings(c, r).empty());
  }
}

TEST_F(SolidRepTest, DiagnosticPrints) {
  SOLID_REP solid;
  solid.initialize(50, 0, 0, 100, 100);
  solid.add_pt(0, 1, 100, 1);
  solid.add_pt(0, 1, 200, -1);
  // A lone top makes box (1, 0) invalid. print lists both filled boxes and skips the empty ones;
  // check_integrity then repeats only the bad one under a dashed line and counts it.
  solid.add_pt(1, 0, 300, -1);
  testing::internal::CaptureStdout();
  solid.print();
  solid.check_integrity();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "0 1  \t  1  100\t -1  200\t\n"
            "1 0  \t -1  300\t\n"
            "1 0 --------------------------\n"
            "1 0  \t -1  300\t\n"
            "bad cols = 1\n");
}

TEST_F(SolidRepTest, ProcessWideSolidIsReleasedByTheReset) {
  // The state owns this solid through its pointer, so the reset must leave the pointer null for
  // the next test to start without a solid.
  korvoit::regionfinding::state().solid_rep = std::make_unique<SOLID_REP>();
  korvoit::regionfinding::state().solid_rep->initialize(50, 0, 0, 100, 100);
  ResetRegionFindingState();
  EXPECT_EQ(korvoit::regionfinding::state().solid_rep, nullptr);
}

}  // namespace
