#include "korvoit/SupportGeneration/curtain_supports.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_walls.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/web_supports.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vertex_fixture::Pt;

// A triangle as its corner set: storing may exchange the first and third
// corner to orient a wall, which does not change the wall.
using Corners = std::array<Pt, 3>;

Corners Sorted(Corners c) {
  std::sort(c.begin(), c.end());
  return c;
}

// The region's triangles back in thousandths of an inch (inch part).
std::vector<Corners> Triangles(const REGION& region) {
  std::vector<Corners> out;
  for (const R_TRIANGLE& t : region.triangles) {
    Corners c;
    for (int k = 0; k < 3; ++k) {
      c[k] = {static_cast<int>(std::lround(t.vertex[k].x * 1000.0)),
              static_cast<int>(std::lround(t.vertex[k].y * 1000.0)),
              static_cast<int>(std::lround(t.vertex[k].z * 1000.0))};
    }
    out.push_back(Sorted(c));
  }
  return out;
}

N_POLYLINE* NewLine(std::initializer_list<Pt> points, int type = kLineSupport) {
  auto* line = new N_POLYLINE();
  line->type = type;
  for (const Pt& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  return line;
}

void Append(N_POLYLIST& list, std::initializer_list<Pt> points, int type = kLineSupport) {
  list.polylines.append(NewLine(points, type));
}

using vertex_fixture::At;

// A flat surface region over the rectangle, every box at height z, on a
// 20-inch platform.
std::unique_ptr<SURFACE_REGION> CurtainRegion(int x0, int y0, int x1, int y1, int z) {
  auto outline = std::make_unique<N_POLYLIST>();
  N_POLYLINE* ring = NewLine({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  ring->close();
  outline->polylines.append(ring);
  auto region = std::make_unique<SURFACE_REGION>(std::move(outline));
  for (int i = 0; i < region->x_num; ++i) {
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, static_cast<std::uint16_t>(z));
  }
  region->SetPlatformMinMax(0, 0, 0, 20, 20, 20, 1000.0f);
  return region;
}

// Parameters that keep the up lines plain: no sierras, no lengthening, no
// intersects, so that every wall pairs a line with its copy on the floor.
void PlainCurtains(REGION& region, bool separators) {
  region.params.set("Use Sierras", 0.0f);
  region.params.set("Use Separators", separators ? 1.0f : 0.0f);
  region.params.set("Minimum Top Brace Width", 0.0f);
  region.params.set("Top Intersect", 0.0f);
  region.params.set("Bottom Intersect", 0.0f);
  region.params.set("Z Compensation", 0.0f);
  region.params.set("Support Bottom", 0.0f);
}

// A surface region in web mode with small, round strand dimensions: exposed
// heights 20 at the top and 10 at the bottom, intersects 10 ("Top
// Intersect" lets the top tips bite that deep), strands 10 thick,
// separators 120 high; nothing but the platform below it.
std::unique_ptr<SURFACE_REGION> WebRegion() {
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  region->web_mode = 1;
  PlainCurtains(*region, false);
  region->params.set("Top Interface Exposed Height", 0.02f);
  region->params.set("Bottom Interface Exposed Height", 0.01f);
  region->params.set("Top Interface Intersect Height", 0.01f);
  region->params.set("Top Intersect", 0.01f);
  region->params.set("Bottom Interface Intersect Height", 0.01f);
  region->params.set("Strand Thickness", 0.01f);
  region->params.set("Separator Height", 0.12f);
  return region;
}

class CurtainSupportsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

// ------------------------------------------------------------- pline_triangles

TEST_F(CurtainSupportsTest, WallBetweenTwoLinesWalksTheCloserSideAndUsesUpTheLonger) {
  struct Case {
    std::string name;
    std::vector<Pt> top, bottom;
    std::vector<Corners> expected;
  };
  const Pt t0{100, 100, 500}, t1{200, 100, 500}, t2{300, 100, 500}, t3{400, 100, 500};
  const Pt b0{100, 100, 0}, b1{200, 100, 0}, b3{400, 100, 0};
  const std::vector<Case> cases = {
      {"one vertex each", {t0}, {b0}, {}},
      {"empty bottom", {t0, t1}, {}, {}},
      // Equal distances advance the bottom line first.
      {"two over two", {t0, t1}, {b0, b1}, {{t0, b0, b1}, {t0, b1, t1}}},
      // The top's next vertex is closer to the bottom's start than the
      // bottom's far end is to the top's start: the top advances first; once
      // the bottom is used up the top's remaining vertices fan from its end.
      {"longer top",
       {t0, t1, t2, t3},
       {b0, b3},
       {{t0, b0, t1}, {t1, b0, b3}, {t1, b3, t2}, {t2, b3, t3}}},
      {"longer bottom",
       {t0, t3},
       {b0, b1, {300, 100, 0}, b3},
       {{t0, b0, b1}, {t0, b1, {300, 100, 0}}, {t0, {300, 100, 0}, t3}, {t3, {300, 100, 0}, b3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = CurtainRegion(0, 0, 1000, 500, 500);
    N_POLYLINE top, bottom;
    for (const Pt& p : c.top) top.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
    for (const Pt& p : c.bottom) bottom.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
    pline_triangles(*region, &top, &bottom);
    std::vector<Corners> expected;
    for (const Corners& e : c.expected) expected.push_back(Sorted(e));
    EXPECT_EQ(Triangles(*region), expected);
    EXPECT_EQ(region->triangle_count, static_cast<int>(expected.size()));
  }
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  N_POLYLINE line;
  line.vertices.append(new_N2_VERTEX(100, 100, 500));
  pline_triangles(*region, nullptr, &line);
  pline_triangles(*region, &line, nullptr);
  EXPECT_EQ(region->triangle_count, 0);
}

// ---------------------------------------------------------------- separators

TEST_F(CurtainSupportsTest, NewSeparatorsMoveOnlyWhenTheyHaveLength) {
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  move_new_separators(*region);  // none made yet
  EXPECT_EQ(region->separator_lines.polylines.count, 0);

  Append(region->separator_lines, {{0, 0, 120}, {50, 0, 120}});
  Append(region->separator_bottom_lines, {{0, 0, 0}, {50, 0, 0}});

  // A separator of one vertex has no length: nothing moves.
  region->new_separators = std::make_unique<N_POLYLIST>();
  region->new_separator_bottoms = std::make_unique<N_POLYLIST>();
  Append(*region->new_separators, {{300, 0, 120}});
  Append(*region->new_separator_bottoms, {{300, 0, 0}});
  move_new_separators(*region);
  EXPECT_EQ(region->separator_lines.polylines.count, 1);
  EXPECT_EQ(region->new_separators->polylines.count, 1);

  Append(*region->new_separators, {{100, 0, 120}, {200, 0, 120}});
  Append(*region->new_separator_bottoms, {{100, 0, 0}, {200, 0, 0}});
  move_new_separators(*region);
  ASSERT_EQ(region->separator_lines.polylines.count, 3);
  ASSERT_EQ(region->separator_bottom_lines.polylines.count, 3);
  EXPECT_EQ(region->new_separators->polylines.count, 0);
  EXPECT_EQ(region->new_separator_bottoms->polylines.count, 0);
  // Appended after the lines already there, in their own order.
  EXPECT_EQ(At(region->separator_lines, 0)->vertices.count, 2);
  EXPECT_EQ(At(region->separator_lines, 1)->vertices.count, 1);
  EXPECT_EQ(At(region->separator_bottom_lines, 2)->vertices.count, 2);
}

// ------------------------------------------------------------------ curtains

TEST_F(CurtainSupportsTest, CurtainsWallEveryLinePairAndRebuildTheirUpLines) {
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  PlainCurtains(*region, false);
  // Heights come from the surface (500), the up lines from the platform (0).
  Append(region->support_lines, {{100, 100, 0}, {200, 100, 0}, {300, 100, 0}});
  Append(region->support_lines, {{100, 300, 0}, {300, 300, 0}});
  Append(region->hatch_lines, {{500, 100, 0}, {500, 400, 0}}, kLineHatch);
  Append(region->brace_lines, {{700, 100, 500}, {700, 300, 500}}, kLineBrace);
  Append(region->brace_bottom_lines, {{700, 100, 0}, {700, 300, 0}}, kLineBrace);

  // Walls: 3 over 3 and 2 over 2 support, 2 over 2 hatch, 2 over 2 brace.
  constexpr int kWalls = 4 + 2 + 2 + 2;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);  // a second run starts from an empty store again
    EXPECT_EQ(GenerateCurtainSupports(*region), kWalls);
    EXPECT_EQ(static_cast<int>(region->triangles.size()), kWalls);
    EXPECT_EQ(region->support_up_lines.polylines.count, 2);
    EXPECT_EQ(region->hatch_up_lines.polylines.count, 1);
    for (const Corners& c : Triangles(*region)) {
      for (const Pt& p : c) EXPECT_TRUE(p.z == 0 || p.z == 500) << p.z;
    }
  }
  // The dispatch builds curtains outside web mode and strands, with their
  // top peaks, in it.
  EXPECT_EQ(region->REGION::generate_triangles(), kWalls);
  auto has_peaks = [&region] {
    return std::any_of(region->triangles.begin(), region->triangles.end(),
                       [](const R_TRIANGLE& t) { return t.attribute == kFacingTopPeak; });
  };
  EXPECT_FALSE(has_peaks());
  region->web_mode = 1;
  EXPECT_GT(region->REGION::generate_triangles(), 0);
  EXPECT_TRUE(has_peaks());
}

TEST_F(CurtainSupportsTest, BraceBottomSpitsAreRemovedBeforeTheWall) {
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  PlainCurtains(*region, false);
  // The bottom's middle vertex drops far below its neighbours (more than
  // five grid boxes): a spit, which would hang a needle off the wall.
  Append(region->brace_lines,
         {{100, 100, 900}, {200, 100, 900}, {300, 100, 900}, {400, 100, 900}, {500, 100, 900}},
         kLineBrace);
  Append(region->brace_bottom_lines,
         {{100, 100, 600}, {200, 100, 600}, {300, 100, 0}, {400, 100, 600}, {500, 100, 600}},
         kLineBrace);
  EXPECT_EQ(GenerateCurtainSupports(*region), 5 + 4 - 2);
  EXPECT_EQ(At(region->brace_bottom_lines, 0)->vertices.count, 4);
  for (const Corners& c : Triangles(*region)) {
    for (const Pt& p : c) EXPECT_NE(p.z, 0);
  }
}

TEST_F(CurtainSupportsTest, SeparatorsJoinTheirListsAndGetWallsOnlyWhenOn) {
  struct Case {
    bool separators;
    int separator_lines;
    int triangles;
  };
  // Two support lines over the platform (3 and 2 vertices): 4 + 2 walls,
  // and with separators the same again along the platform.
  for (const Case c : {Case{false, 0, 6}, Case{true, 2, 12}}) {
    SCOPED_TRACE(c.separators);
    auto region = CurtainRegion(0, 0, 1000, 500, 500);
    PlainCurtains(*region, c.separators);
    Append(region->support_lines, {{100, 100, 0}, {200, 100, 0}, {300, 100, 0}});
    Append(region->support_lines, {{100, 300, 0}, {300, 300, 0}});
    EXPECT_EQ(GenerateCurtainSupports(*region), c.triangles);
    EXPECT_EQ(region->separator_lines.polylines.count, c.separator_lines);
    EXPECT_EQ(region->separator_bottom_lines.polylines.count, c.separator_lines);
    if (c.separators) {
      // The separator walls stand from the platform to "Separator Height".
      const int height = region->params.con_value("Separator Height");
      int at_height = 0;
      for (const Corners& tri : Triangles(*region)) {
        for (const Pt& p : tri) at_height += p.z == height ? 1 : 0;
      }
      EXPECT_GT(at_height, 0);
    }
  }
}

TEST_F(CurtainSupportsTest, SingleSurfaceLineWithoutSolidGetsTheOrdinaryCurtain) {
  // The sidewall designer needs the part's solid to find walls; without one
  // (or with a solid far away) the one perimeter line gets the ordinary
  // curtain and nothing is dereferenced.
  for (const bool with_solid : {false, true}) {
    SCOPED_TRACE(with_solid);
    ResetSupportState();
    if (with_solid) {
      korvoit::regionfinding::state().solid_rep = std::make_unique<SOLID_REP>();
      korvoit::regionfinding::state().solid_rep->initialize(korvoit::mesh::state().grid_size, 0, 0,
                                                            1000, 500);
    }
    auto region = CurtainRegion(0, 0, 1000, 500, 500);
    PlainCurtains(*region, false);
    region->params.set("Min_Sidewall_Clearance", 0.002f);
    Append(region->support_lines,
           {{100, 100, 500}, {900, 100, 500}, {900, 400, 500}, {100, 400, 500}, {100, 100, 500}});
    EXPECT_EQ(GenerateCurtainSupports(*region), 5 + 5 - 2);
    EXPECT_EQ(region->support_up_lines.polylines.count, 1);
  }
}

TEST_F(CurtainSupportsTest, EdgeLineNearAWallIsLeftToTheSidewallDesignerTheHatchIsNot) {
  // A solid wall just outside the perimeter's right side, within the
  // clearance probe (0.079 inch, 79 units): the sidewall designer builds the
  // edge line's curtain, and the hatch inside the edge gets its walls as
  // ever.
  korvoit::regionfinding::state().solid_rep = std::make_unique<SOLID_REP>();
  korvoit::regionfinding::state().solid_rep->initialize(korvoit::mesh::state().grid_size, 0, 0,
                                                        1000, 500);
  const int wall_column = korvoit::regionfinding::state().solid_rep->x_index(975);
  for (int row = 0; row < korvoit::regionfinding::state().solid_rep->y_num; ++row) {
    korvoit::regionfinding::state().solid_rep->add_pt(wall_column, row, 0, +1);
    korvoit::regionfinding::state().solid_rep->add_pt(wall_column, row, 2000, -1);
  }
  auto region = CurtainRegion(0, 0, 1000, 500, 500);
  PlainCurtains(*region, false);
  region->params.set("Min_Sidewall_Clearance", 0.079f);
  // Designed lines already carry the surface's heights.
  Append(region->support_lines,
         {{100, 100, 500}, {900, 100, 500}, {900, 400, 500}, {100, 400, 500}, {100, 100, 500}});
  const int edge_only = GenerateCurtainSupports(*region);
  EXPECT_GT(edge_only, 0);
  EXPECT_EQ(region->support_up_lines.polylines.count, 0);

  Append(region->hatch_lines, {{500, 150, 500}, {500, 350, 500}});
  EXPECT_EQ(GenerateCurtainSupports(*region), edge_only + 2);
  EXPECT_EQ(region->support_up_lines.polylines.count, 0);
  EXPECT_EQ(region->hatch_up_lines.polylines.count, 1);
}

// --------------------------------------------------------------- web supports

TEST_F(CurtainSupportsTest, StrandColumnWallsStopBelowTheTopAndAboveTheFoot) {
  // "Z Compensation" 0, exposed heights 20 at the top and 10 at the bottom:
  // columns up to 40 high are short.
  struct Case {
    int height;
    int wall_top;     // height of the top peak's base
    int lower_start;  // height of the bottom peak's base
    int triangles;
  };
  for (const Case& c : {Case{2000, 2500 - 20, 500 + 10, 7}, Case{30, 530 - 15, 500 + 16, 2}}) {
    SCOPED_TRACE(c.height);
    auto web = WebRegion();
    REGION& region = *web;
    const N2_VERTEX lower(1000, 1000, 500), upper(1000, 1000, 500 + c.height);
    EXPECT_EQ(
        AddOffsetCrossColumnBetweenTwoPointsWithPeaks(region, lower, upper, 1100, 1000, kLineHatch),
        c.triangles);
    int top_peaks = 0, bottom_peaks = 0;
    const std::vector<Corners> corners = Triangles(region);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const short code = region.triangles[i].attribute;
      const auto [low, high] = std::minmax_element(
          corners[i].begin(), corners[i].end(), [](const Pt& a, const Pt& b) { return a.z < b.z; });
      if (code == kFacingTopPeak) {
        ++top_peaks;  // base at the walls' top, tip 10 into the part
        EXPECT_EQ(low->z, c.wall_top);
        EXPECT_EQ(high->z, upper.z + 10);
      } else if (code == kFacingBottomPeak) {
        ++bottom_peaks;  // tip 10 into the floor, base w above the foot
        EXPECT_EQ(low->z, lower.z - 10);
        EXPECT_EQ(high->z, c.lower_start);
      } else {
        for (const Pt& p : corners[i]) {
          EXPECT_LE(p.z, c.wall_top);
          EXPECT_GE(p.z, c.lower_start);
        }
      }
    }
    EXPECT_EQ(top_peaks, 1);
    EXPECT_EQ(bottom_peaks, 1);
  }
}

TEST_F(CurtainSupportsTest, StrandOnThePlatformStandsOnAFootPlateOutsideSeparators) {
  for (const bool separator : {false, true}) {
    SCOPED_TRACE(separator);
    auto web = WebRegion();
    REGION& region = *web;
    if (separator) {
      region.separator_lines.polylines.append(NewLine({{1000, 1000, 120}, {1100, 1000, 120}}));
      region.separator_bottom_lines.polylines.append(NewLine({{1000, 1000, 0}, {1100, 1000, 0}}));
    }
    const N2_VERTEX lower(1000, 1000, 0), upper(1000, 1000, 1000);
    const int columns = 7;
    EXPECT_EQ(
        AddOffsetCrossColumnBetweenTwoPointsWithPeaks(region, lower, upper, 1100, 1000, kLineHatch),
        columns + (separator ? 0 : 2));
    const std::vector<Corners> triangles = Triangles(region);
    const bool plate = std::any_of(triangles.begin(), triangles.end(), [](const Corners& c) {
      return c == Corners{{{850, 1000, 0}, {850, 1000, 120}, {1150, 1000, 120}}} ||
             c == Corners{{{850, 1000, 0}, {1150, 1000, 0}, {1150, 1000, 120}}};
    });
    EXPECT_EQ(plate, !separator);
  }

  // A line vertex on the floor itself gets no strand; the other vertex's
  // strand is a column with its plate, and the last vertex sends no ribbon.
  auto web = WebRegion();
  REGION& region = *web;
  std::unique_ptr<N_POLYLINE> line(NewLine({{1000, 1000, 0}, {1100, 1000, 1000}}, kLineHatch));
  EXPECT_EQ(CreateStrands(region, line.get(), 2), 2);
  EXPECT_EQ(region.triangle_count, 7 + 2);
}

TEST_F(CurtainSupportsTest, AlternatingProjectionsMakeEveryOtherOne) {
  // A strand of six vertices 100 apart beside a next strand 50 away: each of
  // the four lower vertices can send a ribbon one offset up.
  struct Case {
    bool alternate;
    int count;
  };
  for (const Case& c : {Case{false, 8}, Case{true, 4}}) {
    SCOPED_TRACE(c.alternate);
    auto web = WebRegion();
    REGION& region = *web;
    region.params.set("Top Interface Exposed Height", 0.0f);
    region.params.set("Projection Offset Height", 0.1f);
    region.params.set("Projection Thickness", 0.01f);
    std::unique_ptr<N_POLYLINE> strand(NewLine({{1000, 1000, 0},
                                                {1000, 1000, 100},
                                                {1000, 1000, 200},
                                                {1000, 1000, 300},
                                                {1000, 1000, 400},
                                                {1000, 1000, 500}}));
    EXPECT_EQ(TriangulateAngularProjections(region, strand.get(), 0, c.alternate, 1050, 1000, 2000,
                                            1050, 1000, 0, 500, true),
              c.count);
    EXPECT_EQ(region.triangle_count, c.count);
  }
}

TEST_F(CurtainSupportsTest, ShortSeparatorRunsAreLengthenedAtTheirStart) {
  auto web = WebRegion();
  REGION& region = *web;
  region.params.set("Minimum Brace Width", 0.4f);
  // Two separator runs of 100: the first is lengthened to 400 along its own
  // line, which lifts the running sum past the minimum, so the second stays.
  region.separator_lines.polylines.append(NewLine({{1000, 1000, 120}, {1100, 1000, 120}}));
  region.separator_bottom_lines.polylines.append(NewLine({{1000, 1000, 0}, {1100, 1000, 0}}));
  region.separator_lines.polylines.append(NewLine({{1000, 2000, 120}, {1100, 2000, 120}}));
  region.separator_bottom_lines.polylines.append(NewLine({{1000, 2000, 0}, {1100, 2000, 0}}));

  EXPECT_EQ(region.REGION::generate_triangles(), 4 + 2);
  const auto* first = static_cast<const N_POLYLINE*>(region.separator_lines.polylines.first->data);
  const auto* first_bottom =
      static_cast<const N_POLYLINE*>(region.separator_bottom_lines.polylines.first->data);
  const auto* lead = static_cast<const N2_VERTEX*>(first->vertices.first->data);
  const auto* lead_bottom = static_cast<const N2_VERTEX*>(first_bottom->vertices.first->data);
  EXPECT_EQ((Pt{lead->x, lead->y, lead->z}), (Pt{700, 1000, 120}));
  EXPECT_EQ((Pt{lead_bottom->x, lead_bottom->y, lead_bottom->z}), (Pt{700, 1000, 0}));
  const auto* second = static_cast<const N_POLYLINE*>(region.separator_lines.polylines.last->data);
  EXPECT_EQ(second->vertices.count, 2);
}

TEST_F(CurtainSupportsTest, CrossColumnsAreTwoCrossedWalls) {
  auto web = WebRegion();
  REGION& region = *web;
  const N2_VERTEX a(1000, 1000, 0), b(1000, 1000, 500);
  EXPECT_EQ(AddCrossColumnBetweenTwoPoints(region, a, b), 4);
  EXPECT_EQ(AddCrossColumnBetweenTwoPointsWithPeaks(region, a, b), 6);
  const std::vector<Corners> triangles = Triangles(region);
  ASSERT_EQ(triangles.size(), 10u);
  // The first wall runs along x, 5 to each side; the peaks meet the upper
  // point itself.
  EXPECT_EQ(triangles[0], (Corners{{{995, 1000, 0}, {995, 1000, 500}, {1005, 1000, 0}}}));
  EXPECT_EQ(std::count_if(region.triangles.begin(), region.triangles.end(),
                          [](const R_TRIANGLE& t) { return t.attribute == kFacingTopPeak; }),
            2);
}

}  // namespace
