#include "korvoit/SupportGeneration/gussets.h"

#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using vertex_fixture::PlainRectangle;
using vertex_fixture::Pt;

// A flat surface region over the rectangle with every box at height z, on a
// 20-inch platform.
std::unique_ptr<SURFACE_REGION> GussetRegion(int x0, int y0, int x1, int y1, int z) {
  auto region = std::make_unique<SURFACE_REGION>(PlainRectangle(x0, y0, x1, y1, z));
  for (int i = 0; i < region->x_num; ++i) {
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, static_cast<std::uint16_t>(z));
  }
  region->SetPlatformMinMax(0, 0, 0, 20, 20, 20, 1000.0f);
  return region;
}

// A wall leg straight down from (x, y, top) to bottom, the gusset pointing
// along +x into the region.
GUSSET_BASE& AddGusset(SURFACE_REGION& region, int x, int y, int top, int bottom) {
  N_POLYLINE leg;
  leg.vertices.append(new_N2_VERTEX(x, y, top));
  leg.vertices.append(new_N2_VERTEX(x, y, bottom));
  const float direction[2] = {1.0f, 0.0f};
  auto base = std::make_unique<GUSSET_BASE>(&leg, direction);
  GUSSET_BASE& kept = *base;
  region.add_gusset_base(std::move(base));
  return kept;
}

std::vector<Pt> VertexPoints(const N_POLYLINE& line) {
  std::vector<Pt> out;
  const LIST& v = line.vertices;
  for (LIST_ITEM* it = v.first; it != nullptr; it = it == v.last ? nullptr : it->next) {
    const auto* p = static_cast<const N2_VERTEX*>(it->data);
    out.push_back({p->x, p->y, p->z});
  }
  return out;
}

// Every triangle corner back in thousandths of an inch (inch part).
std::vector<Pt> CornerPoints(const SURFACE_REGION& region) {
  std::vector<Pt> out;
  for (const R_TRIANGLE& t : region.triangles) {
    for (const SbVec3f& v : t.vertex) {
      out.push_back({static_cast<int>(std::lround(v.x * 1000.0)),
                     static_cast<int>(std::lround(v.y * 1000.0)),
                     static_cast<int>(std::lround(v.z * 1000.0))});
    }
  }
  return out;
}

bool Has(const std::vector<Pt>& points, Pt p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

class GussetsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

// ------------------------------------------------------------------ top lines

TEST_F(GussetsTest, TopLineRunsIntoTheRegionAndFitsTheWallsDrop) {
  struct Case {
    std::string name;
    int region_x1;  // the surface ends here (it starts at x = 1000)
    int surface_z;  // the wall leg runs from here down to 0
    float use_gussets;
    float minimum_length;  // inches
    int last_x;            // -1: no gusset
    int vertices;
  };
  // "Maximum Gusset Length" 1 inch, "Gusset Angle" 45 degrees: the rise over
  // the whole line is 1000, so the wall must drop at least that far.
  const std::vector<Case> cases = {
      {"gussets off", 2000, 3000, 0.0f, 0.0f, -1, 0},
      {"whole length fits", 2000, 3000, 1.0f, 0.0f, 2000, 21},
      // drop 520: the line is shortened to 519 (drop / tan, truncated).
      {"shortened to the drop", 2000, 520, 1.0f, 0.0f, 1500, 11},
      {"shortened below the minimum", 2000, 450, 1.0f, 0.5f, -1, 0},
      {"cut back to the surface", 1400, 3000, 1.0f, 0.0f, 1400, 9},
      {"surface narrower than the minimum", 1400, 3000, 1.0f, 0.5f, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = GussetRegion(1000, 1000, c.region_x1, 1500, c.surface_z);
    region->params.set("Use Gussets", c.use_gussets);
    region->params.set("Minimum Gusset Length", c.minimum_length);
    GUSSET_BASE& base = AddGusset(*region, 1000, 1250, c.surface_z, 0);
    base.gline.vertices.append(new_N2_VERTEX(1, 2, 3));  // a stale line goes
    MakeGLine(*region, base);
    const std::vector<Pt> line = VertexPoints(base.gline);
    ASSERT_EQ(static_cast<int>(line.size()), c.vertices);
    if (c.last_x < 0) continue;
    EXPECT_EQ(line.front(), (Pt{1000, 1250, c.surface_z}));
    EXPECT_EQ(line.back(), (Pt{c.last_x, 1250, c.surface_z}));
  }
}

TEST_F(GussetsTest, KeptTopLinesHoldTheirBoxesSoOverlappingOnesGo) {
  auto region = GussetRegion(1000, 1000, 2000, 1500, 3000);
  GUSSET_BASE& first = AddGusset(*region, 1000, 1250, 3000, 0);
  GUSSET_BASE& same_place = AddGusset(*region, 1000, 1250, 3000, 0);
  GUSSET_BASE& elsewhere = AddGusset(*region, 1000, 1100, 3000, 0);

  // An evaluator never prepared counts every line as holding one box: none
  // is worth keeping.
  MakeGLines(*region);
  EXPECT_EQ(first.gline.vertices.count, 0);
  EXPECT_EQ(elsewhere.gline.vertices.count, 0);

  region->initialize_evaluator(korvoit::mesh::state().grid_size);
  MakeGLines(*region);
  EXPECT_EQ(first.gline.vertices.count, 21);
  EXPECT_EQ(same_place.gline.vertices.count, 0);
  EXPECT_EQ(elsewhere.gline.vertices.count, 21);

  EraseGLines(*region);
  for (const GUSSET_BASE* base : {&first, &same_place, &elsewhere})
    EXPECT_EQ(base->gline.vertices.count, 0);
}

// ------------------------------------------------------------------ triangles

TEST_F(GussetsTest, CurtainGussetBuildsTeethPoleAndFaceAsConfigured) {
  struct Case {
    std::string name;
    float gusset_sierras;
    float use_flags;
    float maximum_pole;  // inches
    int upfacing_z;      // -1: the platform lies below
    int triangles;
    bool foot;
  };
  // Surface at 500 over x 1000..2000, wall leg from 500 down to 0 at
  // x = 1000: the top line reaches x = 1450 (nine vertices after the
  // corner), the wall leg is cut where the 45-degree web meets it (z = 50).
  // The face zips the two together: 8 steps along the top, 7 down the wall.
  constexpr int kFace = 15;
  const std::vector<Case> cases = {
      {"face only", 0.0f, 0.0f, 2.0f, -1, kFace, false},
      // Four top teeth out to the top line's end, three side teeth, the last
      // side tooth's closing triangle and two triangles joining the tooth
      // rows; no face.
      {"sierra teeth only", 1.0f, 0.0f, 2.0f, -1, 10, false},
      // The pole's flag (six triangles) and its foot plate (two).
      {"pole on the platform", 0.0f, 1.0f, 2.0f, -1, 6 + 2 + kFace, true},
      {"pole over a surface", 0.0f, 1.0f, 2.0f, 200, 6 + kFace, false},
      {"pole too tall for a flag", 0.0f, 1.0f, 0.1f, -1, kFace, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = GussetRegion(1000, 1000, 2000, 1500, 500);
    region->params.set("Use Gusset Sierras", c.gusset_sierras);
    region->params.set("Use Flags", c.use_flags);
    region->params.set("Maximum Pole Height", c.maximum_pole);
    std::unique_ptr<SURFACE_GRID> below;
    LIST upfacing;
    if (c.upfacing_z >= 0) {
      below = std::make_unique<SURFACE_GRID>(PlainRectangle(900, 900, 2100, 1600, c.upfacing_z));
      for (int i = 0; i < below->x_num; ++i) {
        for (int j = 0; j < below->y_num; ++j)
          below->set_height(i, j, static_cast<std::uint16_t>(c.upfacing_z));
      }
      upfacing.append(below.get());
      region->upfacing_start = upfacing.first;
    }
    GUSSET_BASE& base = AddGusset(*region, 1000, 1250, 500, 0);
    MakeGLine(*region, base);
    ASSERT_EQ(VertexPoints(base.gline).back(), (Pt{1450, 1250, 500}));

    EXPECT_EQ(gusset_triangles(*region), c.triangles);
    const std::vector<Pt> corners = CornerPoints(*region);
    // The foot plate: 150 high, 1.5 top-line steps to each side of the pole.
    EXPECT_EQ(Has(corners, {1050, 1325, 150}), c.foot);
    EXPECT_EQ(Has(corners, {1050, 1175, 0}), c.foot);
    if (c.gusset_sierras != 0.0f) {
      // Top teeth reach the top line, "Top Intersect" (12) above the
      // surface, not the "Top Sierras Intersect" (16) beyond it; their bases
      // stand "Top Sierras Height" (60) below it.
      EXPECT_TRUE(Has(corners, {1200, 1250, 500 + 12}));
      EXPECT_TRUE(Has(corners, {1150, 1250, 500 + 12 - 60}));
      // Side teeth touch the wall instead of biting into it.
      EXPECT_TRUE(Has(corners, {1000, 1250, 300}));
      for (const Pt& p : corners) EXPECT_GE(p.x, 1000);
    }
    // Nothing rises above the top line.
    for (const Pt& p : corners) EXPECT_LE(p.z, 512);
  }
}

TEST_F(GussetsTest, TopTeethNeedSixTopLineVerticesAfterTheFirstStep) {
  // The wall drop limits the top line (45 degrees): from a surface at 380 it
  // reaches x = 1350 (seven vertices after the corner, j = 6), from 330 it
  // reaches x = 1300 (j = 5).
  struct Case {
    int surface_z;
    bool teeth;
  };
  for (const Case& c : {Case{380, true}, Case{330, false}}) {
    SCOPED_TRACE(c.surface_z);
    auto region = GussetRegion(1000, 1000, 2000, 1500, c.surface_z);
    region->params.set("Use Gusset Sierras", 1.0f);
    region->params.set("Use Flags", 0.0f);
    GUSSET_BASE& base = AddGusset(*region, 1000, 1250, c.surface_z, 0);
    MakeGLine(*region, base);
    gusset_triangles(*region);
    // The first gap between teeth drops the top line's second vertex well
    // below the surface; without teeth the web face holds the whole line.
    const std::vector<Pt> corners = CornerPoints(*region);
    const bool gap = std::any_of(corners.begin(), corners.end(), [&c](const Pt& p) {
      return p == Pt{1100, 1250, p.z} && p.z < c.surface_z - 50;
    });
    EXPECT_EQ(gap, c.teeth);
    EXPECT_TRUE(Has(corners, {1300, 1250, c.surface_z + 12})) << "the top line is held to its end";
  }
}

TEST_F(GussetsTest, WebGussetIsATrussOfColumnsAndRibbons) {
  // Surface at 500, wall leg from 500 to 0: the top line reaches x = 1450
  // (nine steps), the leg has eleven vertices 50 apart. Columns at the 2nd,
  // 4th, 6th, 8th and 9th top vertex, ribbons from the 2nd to the 9th leg
  // vertex.
  auto region = GussetRegion(1000, 1000, 2000, 1500, 500);
  region->web_mode = 1;
  GUSSET_BASE& base = AddGusset(*region, 1000, 1250, 500, 0);
  MakeGLine(*region, base);
  EXPECT_EQ(gusset_triangles(*region), 5 * 4 + 8 * 2);
  // The first column stands from the raised top line down to its leg
  // partner.
  EXPECT_TRUE(Has(CornerPoints(*region), {1050 - 5, 1250, 505}));
  EXPECT_TRUE(Has(CornerPoints(*region), {1000 - 5, 1250, 450}));
}

TEST_F(GussetsTest, NoTrianglesWithoutTopLines) {
  auto region = GussetRegion(1000, 1000, 2000, 1500, 500);
  region->params.set("Use Gussets", 0.0f);
  GUSSET_BASE& base = AddGusset(*region, 1000, 1250, 500, 0);
  region->initialize_evaluator(korvoit::mesh::state().grid_size);
  MakeGLines(*region);
  EXPECT_EQ(base.gline.vertices.count, 0);
  EXPECT_EQ(gusset_triangles(*region), 0);

  // A top line of one vertex holds nothing either.
  base.gline.vertices.append(new_N2_VERTEX(1000, 1250, 500));
  EXPECT_EQ(gusset_triangles(*region), 0);
}

}  // namespace
