/*
 * Builds curtain and web braces and sierras on small support lines and compares the resulting
 * coordinates, in thousandths of an inch, with numbers worked out by hand. The fixture supplies a
 * region with fixed parameters, optional surfaces below it and the line to anchor on; the calls
 * then append to the region's brace and bottom lines or move the vertices of a line in place.
 * Parameters, the web mode and the side of the next brace carry over from call to call, so tables
 * of cases start each case afresh.
 */
#include "korvoit/SupportGeneration/braces.h"

#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/sierras.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vertex_fixture::At;
using vertex_fixture::Line;
using vertex_fixture::Points;
using vertex_fixture::Pt;
using vertex_fixture::Vx;

using vertex_fixture::AllPoints;

// A region on a 10-inch platform whose surface height is fixed.
class BraceTestRegion : public REGION {
 public:
  // Given out as the region's smallest x; the hatch grid test sets it to 10 to place the grid.
  int lowest_x = 0;
  int height = 0;

  // Ten inches at a scale of 1000, so the platform ends at 10000 in x and y.
  BraceTestRegion() { SetPlatformMinMax(0, 0, 0, 10, 10, 10, 1000); }
  REGION_CENTER get_center_of_extents() const override { return {}; }
  // The same answer for any vertex, so a test sets the height without needing a real surface.
  int z_value(const N2_VERTEX*, int* z) const override {
    *z = height;
    return 1;
  }
  void get_min(int* x, int* y, int* z) const override { *x = lowest_x, *y = 0, *z = 0; }
};

class BracesTest : public ::testing::Test {
 protected:
  // The lengths are in inches while the coordinates are in thousandths: "Brace Push Up" 0.14 is
  // 140. Tests that need another value set it after this has run.
  void SetUp() override {
    ResetSupportState();
    region_.params.set("Support Bottom", 0);
    region_.params.set("Minimum Top Brace Width", 0.05f);
    region_.params.set("Minimum Brace Width", 0.4f);
    region_.params.set("Brace Push Up", 0.14f);
    region_.params.set("Top Height", 0.12f);     // lift 20
    region_.params.set("Top Intersect", 0.02f);  // which the fins may reach
    region_.params.set("Use Solid Braces", 0);
    region_.params.set("Triangular Offset Width", 0.2f);
  }
  void TearDown() override {
    // The list holds bare pointers to the grids, and surfaces_ is destroyed before it, so it is
    // emptied while they still exist.
    upfacing_.clear();
    ResetSupportState();
  }

  // A surface over 0..extent in x and y at height z, every box covered.
  SURFACE_GRID* Surface(int z, int extent) {
    auto outline = std::make_unique<N_POLYLIST>();
    outline->polylines.append(
        Line({{0, 0, z}, {extent, 0, z}, {extent, extent, z}, {0, extent, z}}).release());
    auto grid = std::make_unique<SURFACE_GRID>(std::move(outline));
    // Heights are stored in 16 bits without a sign, so z must lie within 0 to 65535.
    for (int i = 0; i < grid->x_num; ++i)
      for (int j = 0; j < grid->y_num; ++j) grid->set_height(i, j, static_cast<std::uint16_t>(z));
    // The list borrows the grid; surfaces_ takes ownership below. Moving the unique_ptr leaves the
    // grid at the same address, so the pointer in the list stays good.
    upfacing_.append(grid.get());
    // Set again at every call, since the list is emptied between cases and its first item changes.
    region_.upfacing_start = upfacing_.first;
    surfaces_.push_back(std::move(grid));
    return surfaces_.back().get();
  }

  // Starts the next case of a table with an empty region and no surfaces.
  void Fresh() {
    // TearDown runs first to drop the old surfaces from the list. The lines built so far, the side
    // and the web mode belong to region_, which lives through the whole test, so they are put back
    // by hand below. Old grids and support lines stay in memory until the fixture ends.
    TearDown();
    SetUp();
    region_.brace_lines.wipe_out();
    region_.brace_bottom_lines.wipe_out();
    region_.brace_side = 1;
    region_.web_mode = 0;
  }

  // The support line the brace anchors on (kept alive by the fixture).
  N_POLYLINE* Support(const std::vector<Pt>& points) {
    // The vector may grow and move its unique_ptrs, but the lines themselves stay put, so pointers
    // returned earlier remain usable.
    lines_.push_back(Line(points));
    return lines_.back().get();
  }

  BraceTestRegion region_;
  LIST upfacing_;
  std::vector<std::unique_ptr<SURFACE_GRID>> surfaces_;
  std::vector<std::unique_ptr<N_POLYLINE>> lines_;
};

// ------------------------------------------------------------ curtain braces

TEST_F(BracesTest, CurtainBraceOverThePlatformHasFeetThenLeftAndRightFins) {
  // The anchor is 1000 above the platform. Feet reach 370 to either side at height 100, giving x
  // 5370 and 4630; fins start 45 out, at 5045 and 4955, and end on the line, lifted by 20 to 1020.
  N_POLYLINE* line = Support({{5000, 5000, 1000}, {5000, 5100, 1000}});
  AddTriangluarBraces(region_, line->vertices.first);
  // Left of the line (running towards -y from Q to P) is +x.
  EXPECT_EQ(AllPoints(region_.brace_lines),
            (std::vector<std::vector<Pt>>{{{5000, 5000, 100}, {5370, 5000, 100}},
                                          {{5000, 5000, 100}, {4630, 5000, 100}},
                                          {{5045, 5000, 1020}, {5000, 5000, 1020}},
                                          {{4955, 5000, 1020}, {5000, 5000, 1020}}}));
  // Bottom lines come in the same order as the top ones, so index i pairs them. The feet lie on
  // the platform at 0, and the fins rise from 220 out at height 0 to 200 at the line.
  EXPECT_EQ(AllPoints(region_.brace_bottom_lines),
            (std::vector<std::vector<Pt>>{{{5000, 5000, 0}, {5370, 5000, 0}},
                                          {{5000, 5000, 0}, {4630, 5000, 0}},
                                          {{5220, 5000, 0}, {5000, 5000, 200}},
                                          {{4780, 5000, 0}, {5000, 5000, 200}}}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(At(region_.brace_lines, i)->type, kLineBrace);
    EXPECT_EQ(At(region_.brace_bottom_lines, i)->type, kLineBrace);
  }
}

TEST_F(BracesTest, CurtainBraceOverASurfaceHasFinsOnlyWithFeetDugIn) {
  // With a surface below there are no feet. The fins keep their shape, 220 out and 200 up, but
  // start 36 below the surface: 300 - 36 = 264 at the foot and 464 at the line.
  Surface(300, 1000);
  N_POLYLINE* line = Support({{500, 500, 1000}, {500, 600, 1000}});
  AddTriangluarBraces(region_, line->vertices.first);
  EXPECT_EQ(AllPoints(region_.brace_lines),
            (std::vector<std::vector<Pt>>{{{545, 500, 1020}, {500, 500, 1020}},
                                          {{455, 500, 1020}, {500, 500, 1020}}}));
  EXPECT_EQ(AllPoints(region_.brace_bottom_lines),
            (std::vector<std::vector<Pt>>{{{720, 500, 264}, {500, 500, 464}},
                                          {{280, 500, 264}, {500, 500, 464}}}));
}

TEST_F(BracesTest, FinWhoseFootHangsOffTheSurfaceIsLeftOut) {
  Surface(300, 1000);
  // The left fin's foot (+x) lands beyond the surface's edge.
  N_POLYLINE* line = Support({{900, 500, 1000}, {900, 600, 1000}});
  // The left foot would be at 900 + 220 = 1120, past the surface's end at 1000. The right one at
  // 900 - 220 = 680 still has surface under it, so that fin alone is built.
  AddTriangluarBraces(region_, line->vertices.first);
  EXPECT_EQ(AllPoints(region_.brace_lines),
            (std::vector<std::vector<Pt>>{{{855, 500, 1020}, {900, 500, 1020}}}));
  ASSERT_EQ(region_.brace_bottom_lines.polylines.count, 1);
  EXPECT_EQ(Points(*At(region_.brace_bottom_lines, 0))[0], (Pt{680, 500, 264}));
}

TEST_F(BracesTest, FootPulledOntoThePlatformEdgeLosesItsFin) {
  // The right foot would reach 100 - 370 = -270 and is cut off at 0. The left side has room for
  // both its foot and its fin, which makes three lines in all.
  N_POLYLINE* line = Support({{100, 2000, 1000}, {100, 2100, 1000}});
  AddTriangluarBraces(region_, line->vertices.first);
  // Feet both ways, the right one (-x) pulled onto x = 0; the left fin only.
  EXPECT_EQ(AllPoints(region_.brace_lines),
            (std::vector<std::vector<Pt>>{{{100, 2000, 100}, {470, 2000, 100}},
                                          {{100, 2000, 100}, {0, 2000, 100}},
                                          {{145, 2000, 1020}, {100, 2000, 1020}}}));
  EXPECT_EQ(region_.brace_bottom_lines.polylines.count, 3);
}

TEST_F(BracesTest, PlatformEdgeIsTheSameForInchAndMillimetreParts) {
  // Integer coordinates are thousandths of an inch for both kinds of part,
  // and so are the platform limits (10 inches: 10000): the foot past the
  // far edge is pulled onto it whatever the part's unit.
  for (const int inches : {1, 0}) {
    SCOPED_TRACE(inches);
    Fresh();
    *inch_part() = inches;
    // The line runs towards smaller y here, so left is now -x and the first foot goes to 9900 -
    // 370 = 9530. The other would end at 10270 and is pulled back to 10000.
    N_POLYLINE* line = Support({{9900, 2000, 1000}, {9900, 1900, 1000}});
    AddTriangluarBraces(region_, line->vertices.first);
    EXPECT_EQ(AllPoints(region_.brace_lines),
              (std::vector<std::vector<Pt>>{{{9900, 2000, 100}, {9530, 2000, 100}},
                                            {{9900, 2000, 100}, {10000, 2000, 100}},
                                            {{9855, 2000, 1020}, {9900, 2000, 1020}}}));
    ResetSupportState();
  }
}

TEST_F(BracesTest, NoBracePartRisesAboveTheAnchorByMoreThanTheTopReach) {
  // "Top Intersect" plus "Z Compensation" is how far a support may reach
  // into the part it holds up; fins, feet and web apexes stop there, however
  // much "Brace Push Up" asks for.
  struct Case {
    const char* name;
    int web_mode;
    int z;                 // the anchor's height over the platform
    float top_intersect;   // inches
    float z_compensation;  // inches
  };
  // The second case puts the anchor at 60, below the usual foot height of 100, so the feet
  // themselves have to come down. In the third the two lengths add up to 4 + 3 = 7, and the
  // highest point is 1007.
  const Case cases[] = {
      {"curtain, high anchor", 0, 1000, 0.005f, 0.0f},
      {"curtain, anchor lower than the feet", 0, 60, 0.0f, 0.0f},
      {"curtain, compensation adds", 0, 1000, 0.004f, 0.003f},
      {"web", 1, 1000, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    region_.web_mode = c.web_mode;
    // Set after Fresh, which puts "Top Intersect" back to 0.02.
    region_.params.set("Top Intersect", c.top_intersect);
    region_.params.set("Z Compensation", c.z_compensation);
    const int reach = region_.top_reach();
    // Rounded, because a float sum times 1000 can land just below the whole number and would be
    // cut to one less.
    EXPECT_EQ(reach, static_cast<int>(std::lround((c.top_intersect + c.z_compensation) * 1000)));
    N_POLYLINE* line = Support({{5000, 5000, c.z}, {5000, 5100, c.z}});
    build_brace(region_, line->vertices.first);
    // Starts below any height, so a case that builds nothing fails. The comparison is for
    // equality: the braces must reach the limit as well as keep to it.
    int highest = -1;
    for (const std::vector<Pt>& brace : AllPoints(region_.brace_lines))
      for (const Pt& p : brace) highest = std::max(highest, p.z);
    EXPECT_EQ(highest, c.z + reach);
  }
}

TEST_F(BracesTest, FeetAndFinsThatWouldRunThroughThePartAreNotBuilt) {
  // The anchor at (5030, 5000, 1000) holds up a surface at 1000 (its box
  // spans x 5000..5049); the part also stands as a wall from the platform to
  // 2000 on one side of it. A foot (370 out) or a fin (45 out) that would
  // pass through the wall is left out with its side's fin; the other side is
  // built as usual.
  struct Case {
    const char* name;
    int wall_x0, wall_x1;  // the wall's columns in x, 50-wide boxes
    int feet, fins;
  };
  // The left foot runs from 5030 to 5400 and meets the wall at 5300. The wall at 5050 also stops
  // the fin, which would reach 5075. With no wall the range is 0 to -1: the loop that builds it
  // does not run, and the check on its boxes matches no point.
  const Case cases[] = {
      {"no wall", 0, -1, 2, 2},
      {"wall where the left foot ends", 5300, 5350, 1, 1},
      {"wall right beside the anchor", 5050, 5100, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The solid is global state and keeps the columns added to it, so each case starts with a new
    // one. Its boxes are 50 wide and cover 4000 to 6000 both ways.
    korvoit::regionfinding::state().solid_rep = std::make_unique<SOLID_REP>();
    korvoit::regionfinding::state().solid_rep->initialize(50, 4000, 4000, 6000, 6000);
    for (int x = c.wall_x0; x <= c.wall_x1; x += 50) {
      for (int y = 4000; y <= 6000; y += 50) {
        const int column = korvoit::regionfinding::state().solid_rep->x_index(x),
                  row = korvoit::regionfinding::state().solid_rep->y_index(y);
        // Two points make a solid column: +1 where the material begins, at the platform, and -1
        // where it ends, at 2000.
        korvoit::regionfinding::state().solid_rep->add_pt(column, row, 0, 1);
        korvoit::regionfinding::state().solid_rep->add_pt(column, row, 2000, -1);
      }
    }
    // The surface the anchor holds up, over the anchor's own box.
    const int column = korvoit::regionfinding::state().solid_rep->x_index(5030),
              row = korvoit::regionfinding::state().solid_rep->y_index(5000);
    // Material from 1000 to 2000 over the anchor's box: its underside is the surface being held
    // up, and the space below is free for the brace.
    korvoit::regionfinding::state().solid_rep->add_pt(column, row, 1000, 1);
    korvoit::regionfinding::state().solid_rep->add_pt(column, row, 2000, -1);
    N_POLYLINE* line = Support({{5030, 5000, 1000}, {5030, 5100, 1000}});
    AddTriangluarBraces(region_, line->vertices.first);
    // Told apart by height: feet start at 100, fins at the lifted anchor height.
    int feet = 0, fins = 0;
    for (const std::vector<Pt>& brace : AllPoints(region_.brace_lines)) {
      (brace.front().z == 100 ? feet : fins) += 1;
      // Nothing built runs into the wall's boxes.
      for (const Pt& p : brace) EXPECT_FALSE(p.x >= c.wall_x0 && p.x <= c.wall_x1 + 49) << p.x;
    }
    EXPECT_EQ(feet, c.feet);
    EXPECT_EQ(fins, c.fins);
    // A foot or fin that is left out must take its bottom line with it, or the two lists no longer
    // pair up.
    EXPECT_EQ(region_.brace_bottom_lines.polylines.count, region_.brace_lines.polylines.count);
  }
  // The part lives outside the fixture, so it is removed here and the tests that follow find no
  // solid.
  korvoit::regionfinding::state().solid_rep.reset();
}

TEST_F(BracesTest, NoBraceCloserThan100AboveTheSurfaceBelow) {
  struct Case {
    int web_mode;
    int z;
    bool built;
  };
  // The surface is at 300, so an anchor at 399 has 99 below it and is refused, while 400 has
  // exactly 100 and is accepted, in both modes.
  const Case cases[] = {{0, 399, false}, {0, 400, true}, {1, 399, false}, {1, 400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "web " << c.web_mode << " z " << c.z);
    Fresh();
    Surface(300, 1000);
    region_.web_mode = c.web_mode;
    N_POLYLINE* line = Support({{500, 500, c.z}, {500, 600, c.z}});
    build_brace(region_, line->vertices.first);
    // Tested as "any or none", since the number of lines differs between the modes: one for a web,
    // two fins for a curtain.
    EXPECT_EQ(region_.brace_lines.polylines.count != 0, c.built);
  }
}

TEST_F(BracesTest, NothingIsBracedOnASpitOfTheFloor) {
  // The line runs at 2000 over a surface at 1000 with holes (floor 0 there).
  struct Case {
    const char* name;
    int vertices;
    int first_hole, last_hole;  // columns (= vertex indices) without surface
    int anchor;
    bool spit;
  };
  // Vertex k lies at x = 50k. A hole counts as a spit when surface is met again close by: one
  // empty column does, nine (3 to 11) do not. A rim found just at the line's last vertex does not
  // count either, but a hole at the line's start does.
  const Case cases[] = {
      {"narrow hole", 15, 7, 7, 7, true},       {"hole at the line's start", 15, 0, 2, 1, true},
      {"hole too wide", 15, 3, 11, 7, false},   {"rim only at the line's end", 5, 0, 3, 2, false},
      {"no rim anywhere", 15, 0, 14, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SURFACE_GRID* surface = Surface(1000, 2000);
    // The line runs along y = 500, so emptying boxes in this one row is enough to open the hole
    // under it.
    const int row = surface->y_index(500);
    for (int k = c.first_hole; k <= c.last_hole; ++k)
      surface->set_height(surface->x_index(k * 50), row, kEmptyHeight);
    std::vector<Pt> points;
    for (int k = 0; k < c.vertices; ++k) points.push_back({k * 50, 500, 2000});
    N_POLYLINE* line = Support(points);
    LIST_ITEM* item = line->vertices.nth(c.anchor);
    EXPECT_EQ(lh_is_on_spit(region_, item), c.spit);
    AddTriangluarBraces(region_, item);
    // For the other cases just the answer of lh_is_on_spit is checked; whether a brace gets built
    // there is left open.
    if (c.spit) {
      EXPECT_EQ(region_.brace_lines.polylines.count, 0);
    }
  }
}

// ---------------------------------------------------------------- web braces

TEST_F(BracesTest, SuccessiveWebBracesPutTheirApexesOnOppositeSides) {
  region_.web_mode = 1;
  // Two segments of 100. The apex sits 200 to the side of a segment's middle: (1200, 1050) for the
  // first and, on the other side, (800, 1150) for the second.
  N_POLYLINE* line = Support({{1000, 1000, 1000}, {1000, 1100, 1000}, {1000, 1200, 1000}});
  build_brace(region_, line->vertices.nth(0));
  // brace_side is flipped by each brace that is built, and the next call reads it. That is why
  // Fresh sets it back to 1.
  EXPECT_EQ(region_.brace_side, 0);
  build_brace(region_, line->vertices.nth(1));
  EXPECT_EQ(region_.brace_side, 1);
  // The apexes rise by "Brace Push Up" (140) but no higher than the top
  // reach (20).
  EXPECT_EQ(
      AllPoints(region_.brace_lines),
      (std::vector<std::vector<Pt>>{{{1000, 1000, 1000}, {1200, 1050, 1020}, {1000, 1100, 1000}},
                                    {{1000, 1100, 1000}, {800, 1150, 1020}, {1000, 1200, 1000}}}));
  const N_POLYLINE& first = *At(region_.brace_lines, 0);
  EXPECT_EQ(first.type, kLineBrace);
  EXPECT_EQ(Vx(first.vertices.first)->kind, kVertexBraceEnd);
  EXPECT_EQ(Vx(first.vertices.last)->kind, kVertexBraceEnd);
  EXPECT_EQ(Vx(first.vertices.first->next)->kind, kVertexPlain);
  // The support line is changed too: both ends of a web brace mark the vertex they share with it,
  // and the middle vertex serves two braces.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Vx(line->vertices.nth(i))->kind, kVertexBraceCarrier);
  // A web brace is a single line from vertex to apex to vertex, with no lower partner.
  EXPECT_EQ(region_.brace_bottom_lines.polylines.count, 0);
}

TEST_F(BracesTest, WebBraceOverAFloorFarBelowIsNotBuilt) {
  struct Case {
    int surface;
    bool built;
  };
  // The apex lands off the surface, on the platform at 0.
  for (const Case& c : {Case{500, false}, Case{400, true}}) {
    SCOPED_TRACE(c.surface);
    Fresh();
    region_.web_mode = 1;
    // The apex is at x = 900 + 200 = 1100 while the surface ends at 1000, so the floor drops from
    // c.surface to 0 along the brace. A drop of 400 is accepted and one of 500 is not.
    Surface(c.surface, 1000);
    N_POLYLINE* line = Support({{900, 500, 1000}, {900, 600, 1000}});
    build_brace(region_, line->vertices.first);
    EXPECT_EQ(region_.brace_lines.polylines.count, c.built ? 1 : 0);
    // A brace that is refused must not use up its turn: the side stays at 1, so the next brace
    // still goes where this one would have gone.
    EXPECT_EQ(region_.brace_side, c.built ? 0 : 1);
  }
}

TEST_F(BracesTest, ExtenderLengthensTheLineBeyondItsSecondPoint) {
  const N2_VERTEX a(0, 0, 5), b(30, 40, 7);
  // The vertex belongs to the caller and goes back through delete_N2_VERTEX, hence the custom
  // deleter.
  std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> e(extender(&a, &b, 50), delete_N2_VERTEX);
  ASSERT_NE(e, nullptr);
  // From a to b is (30, 40), which is 50 long, so 50 more gives (60, 80). The height is b's 7 and
  // is not carried on along the slope.
  EXPECT_EQ((Pt{e->x, e->y, e->z}), (Pt{60, 80, 7}));
  EXPECT_EQ(e->kind, kVertexPlain);
  EXPECT_EQ(e->aux_z, kAuxZUnset);
  // Two equal points give no direction, and the result is null.
  EXPECT_EQ(extender(&a, &a, 50), nullptr);
}

// ---------------------------------------------------- braces along a line

TEST_F(BracesTest, LineRegionsGetBracesEveryIntervalOrOneAtTheirStart) {
  struct Case {
    const char* name;
    std::vector<Pt> line;
    std::vector<int> anchors_x;
  };
  std::vector<Pt> short_segments;
  for (int x = 0; x <= 1250; x += 50) short_segments.push_back({x, 0, 1000});
  // The interval is 500. A line of 200 gets one brace at its start, and so does the long single
  // segment, which has no vertex between its ends to anchor on. With a vertex every 50 the first
  // brace comes half an interval in, at 250, and the next at 750; the end at 1250 gets none.
  const Case cases[] = {
      {"0.4 intervals", {{0, 0, 1000}, {200, 0, 1000}}, {0}},
      {"2.5 intervals in one segment", {{0, 0, 1000}, {1250, 0, 1000}}, {0}},
      {"2.5 intervals in short segments", short_segments, {250, 750}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    POINT_REGION point(0, 0, 0);
    LINE_REGION region(&point);
    region.SetPlatformMinMax(0, 0, 0, 10, 10, 10, 1000);
    region.params.set("Brace Interval", 0.5f);
    region.web_mode = 1;  // one brace line per brace
    region.support_lines.polylines.append(Line(c.line).release());
    region.add_cross_braces();
    std::vector<int> anchors;
    // A web brace begins on its anchor vertex, so its first x tells where it was placed.
    for (const auto& brace : AllPoints(region.brace_lines)) anchors.push_back(brace.front().x);
    EXPECT_EQ(anchors, c.anchors_x);
  }
}

TEST_F(BracesTest, PointRegionGetsOneBraceAtItsStart) {
  POINT_REGION point(3000, 3000, 900);
  LINE_REGION region(&point);
  region.SetPlatformMinMax(0, 0, 0, 10, 10, 10, 1000);
  region.web_mode = 1;
  ASSERT_GT(region.basic_support_lines_generation(1, 1, 1), 0);
  int braces = 0;
  // The braces are looked for among the support lines here and told by their type, since this call
  // generates and collects the lines of the whole region.
  for (int i = 0; i < region.support_lines.polylines.count; ++i) {
    const N_POLYLINE& line = *At(region.support_lines, i);
    if (line.type != kLineBrace) continue;
    ++braces;
    // The brace starts 5 before the point in y. Its height is not under test, so both sides carry
    // 0 there.
    EXPECT_EQ((Pt{Vx(line.vertices.first)->x, Vx(line.vertices.first)->y, 0}), (Pt{3000, 2995, 0}));
  }
  EXPECT_EQ(braces, 1);
}

// ------------------------------------------------------------------ sierras

TEST_F(BracesTest, TopSierrasAlternateGapAndContactRuns) {
  region_.params.set("Top Contact", 0.1f);
  region_.params.set("Top Space", 0.5f);
  region_.params.set("Top Height", 0.03f);
  std::vector<Pt> top, up;
  for (int x = 0; x <= 2000; x += 50) {
    top.push_back({x, 0, 1000});
    up.push_back({x, 0, 0});
  }
  auto line = Line(top);
  auto up_line = Line(up);
  // A contact run of 100, a gap of 500 / 2 = 250 and a change of -30; the minus sign makes the top
  // edge go down.
  add_sierras(region_, line.get(), up_line.get(), region_.params.con_value("Top Contact"),
              region_.params.con_value("Top Space") / 2, -region_.params.con_value("Top Height"),
              kSierraTop);
  // Gap runs of 200 (five vertices lowered by 30), contact runs of 100 at
  // full height; the tail keeps the gap it is in.
  for (const Pt& p : Points(*line)) {
    SCOPED_TRACE(p.x);
    // The pattern repeats every 400: x = 450 gives 50 and is lowered, x = 300 lies in a contact
    // run and is not. From 1650 on the last gap is not closed again, so it runs to the end at
    // 2000.
    const bool lowered = p.x > 0 && (p.x >= 1650 || (p.x % 400 >= 50 && p.x % 400 <= 250));
    EXPECT_EQ(p.z, lowered ? 970 : 1000);
  }
}

TEST_F(BracesTest, SierraVerticesStayOffTheOppositeEdge) {
  struct Case {
    const char* name;
    int type;
    int opposite_z;  // INT32_MIN: no vertex at that XY
    int old_z, moved_z;
    int expected;
  };
  // A top vertex must stay 20 above the opposite edge: 960 + 20 = 980 overrules 970. With the edge
  // at 990 the limit of 1010 is above the old height, so the vertex goes back to 1000. The bottom
  // mirrors this: 100 - 20 = 80 overrules 120, and a limit of -10 falls back to the old 0.
  const Case cases[] = {
      {"top, far above the up line", kSierraTop, 900, 1000, 970, 970},
      {"top, stops 20 above", kSierraTop, 960, 1000, 970, 980},
      {"top, keeps its old height when that is lower", kSierraTop, 990, 1000, 970, 1000},
      {"bottom, stops 20 below", kSierraBottom, 100, 0, 120, 80},
      {"bottom, keeps its old height when that is higher", kSierraBottom, 10, 0, 120, 0},
      {"no opposite vertex", kSierraTop, INT32_MIN, 1000, 970, 970},
      {"other types change nothing", 3, 960, 1000, 970, 970},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case without an opposite vertex puts one at x = 51, a single unit away, so a near miss
    // must not count as a match.
    auto opposite = c.opposite_z == INT32_MIN ? Line({{0, 0, 0}, {51, 0, 0}})
                                              : Line({{0, 0, 0}, {50, 0, c.opposite_z}});
    N2_VERTEX v(50, 0, c.moved_z);
    // The vertex already carries its moved height; the call corrects it in place and needs the old
    // height to fall back on.
    CheckSierraZLimit(opposite.get(), &v, c.type, c.old_z);
    EXPECT_EQ(v.z, c.expected);
  }
}

TEST_F(BracesTest, SeparatorsLiftTheBottomEdgeIntoOpeningsAndFeet) {
  region_.params.set("Use Sierras", 0);
  region_.params.set("Use Separators", 1);
  region_.params.set("Opening Height", 0.05f);
  region_.params.set("Separator Height", 0.12f);
  region_.params.set("Opening Bottom Width", 0.2f);
  std::vector<Pt> bottom, top;
  for (int x = 0; x <= 1000; x += 50) {
    bottom.push_back({x, 0, 0});
    top.push_back({x, 0, 1000});
  }
  auto up = Line(bottom);
  auto line = Line(top);
  add_sierra(region_, up.get(), line.get(), 0, 100, 120, kSierraBottom);
  for (const Pt& p : Points(*up)) {
    SCOPED_TRACE(p.x);
    // The first vertex keeps its height, and every 250 along the line a single vertex goes up by
    // 70 as a foot. The rest, the last one at 1000 included, are raised by 170 to form the
    // openings.
    const int expected = p.x == 0 ? 0 : (p.x == 250 || p.x == 500 || p.x == 750) ? 70 : 170;
    EXPECT_EQ(p.z, expected);
  }

  auto two = Line({{0, 0, 0}, {1000, 0, 0}});
  add_sierra(region_, two.get(), line.get(), 0, 100, 120, kSierraBottom);
  EXPECT_EQ(Points(*two), (std::vector<Pt>{{0, 0, 0}, {1000, 0, 0}})) << "two vertices: left alone";
}

TEST_F(BracesTest, LinesAlongXDipWhereTheHatchGridCrossesThem) {
  region_.params.set("Line Spacing", 0.4f);
  struct Case {
    const char* name;
    int region_height;
    bool along_x;
    std::vector<int> expected;
  };
  // The grid lines are 400 apart, at 375 and 775. The vertices on them dip by 25, and the one at
  // 400 lies between and stays. A region height 100 above the line, or a last vertex 5 off in y,
  // stops the dip for the whole line.
  const Case cases[] = {
      {"on the grid, near the region's height", 1000, true, {975, 1000, 975}},
      {"far below the region's height", 1100, true, {1000, 1000, 1000}},
      {"not along x", 1000, false, {1000, 1000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    region_.height = c.region_height;
    region_.lowest_x = 10;  // grid lines from 375 (half a box before 0, plus 400)
    auto line = Line({{375, 0, 1000}, {400, 0, 1000}, {775, c.along_x ? 0 : 5, 1000}});
    // A lone vertex at the origin shares its place with none on the line, so the limit against the
    // opposite edge does not come into play.
    auto opposite = Line({{0, 0, 0}});
    // Contact, space and height are all 0, so whatever moves is due to the hatch grid and not to
    // the sierra runs.
    add_sierras(region_, line.get(), opposite.get(), 0, 0, 0, kSierraTop);
    std::vector<int> z;
    for (const Pt& p : Points(*line)) z.push_back(p.z);
    EXPECT_EQ(z, c.expected);
  }
}

}  // namespace
