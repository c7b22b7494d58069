/*
 * Exercises how a region's support lines are designed, stored, given lower edges and tidied up.
 * TestRegion replaces the region's extents and its own design steps with fixed values and records
 * the calls, while SupportLinesTest supplies flat surfaces to stand on and resets the process-wide
 * state around each test. Tests fill a region's line lists or a loose line, call one step and
 * compare the vertices left behind. Lengths given as parameters are a thousand times smaller than
 * vertex coordinates, so a spacing of 0.25 means 250 units.
 */
#include "korvoit/SupportGeneration/support_lines.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using vertex_fixture::At;
using vertex_fixture::Line;
using vertex_fixture::Points;
using vertex_fixture::Pt;
using vertex_fixture::Vx;

// Passes the line to the list and returns the raw pointer, so a test can go on looking at a line
// after the code under test has edited it.
N_POLYLINE* Add(N_POLYLIST& list, std::unique_ptr<N_POLYLINE> line) {
  N_POLYLINE* raw = line.release();
  list.polylines.append(raw);
  return raw;
}

std::vector<N2_VERTEX*> Vertices(const N_POLYLINE& line) {
  std::vector<N2_VERTEX*> out;
  // The walk ends at the last item by comparison and so does not rely on what that item's next
  // pointer holds. The pointers collected are a snapshot: take them again after a call that adds
  // or removes vertices.
  for (LIST_ITEM* it = line.vertices.first; it; it = it == line.vertices.last ? nullptr : it->next)
    out.push_back(Vx(it));
  return out;
}

// A region with fixed extents whose own design steps are recorded.
class TestRegion : public REGION {
 public:
  std::array<int, 3> lo{0, 0, 0};
  std::array<int, 3> hi{0, 0, 0};
  // Arguments of the calls in order; {0, 0, 0} is the keep mode used for stored lines and {1, 1,
  // 1} a real design run.
  std::vector<std::array<int, 3>> basic_calls;
  int enhanced_calls = 0;
  // What the rules report: 1 keeps their work, 0 makes the caller undo it.
  int enhanced_result = 0;

  REGION_CENTER get_center_of_extents() const override {
    // Halving the difference keeps the centre relative to lo: 1000 to 2000 gives 1500.
    return {lo[0] + (hi[0] - lo[0]) / 2, lo[1] + (hi[1] - lo[1]) / 2};
  }
  void get_max(int* x, int* y, int* z) const override { *x = hi[0], *y = hi[1], *z = hi[2]; }
  void get_min(int* x, int* y, int* z) const override { *x = lo[0], *y = lo[1], *z = lo[2]; }
  int basic_support_lines_generation(int a, int b, int c) override {
    basic_calls.push_back({a, b, c});
    // Only a design run adds a line. In keep mode the count therefore stays that of the restored
    // lines, which lets the tests spot duplicates.
    if (a == 1) Add(support_lines, Line({{0, 0, 500}, {100, 0, 500}}));
    return support_lines.polylines.count;
  }
  // Changes a parameter and adds a line whatever it then returns, so a caller that is told 0 has
  // both to take back.
  int enhanced_support_lines_generation() override {
    ++enhanced_calls;
    params.set("Top Height", 0.5f);  // the rules tune the region's parameters
    Add(support_lines, Line({{0, 0, 700}, {0, 100, 700}}));
    return enhanced_result;
  }
};

// Keeps the process-wide state from leaking between tests and owns the list that links surfaces to
// a region.
class SupportLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override {
    // The entries point at surfaces owned by the test body, whose locals are already gone when
    // this runs.
    upfacing_.clear();
    ResetSupportState();
  }

  // A surface over 0..1000 in x and y at height z, every box covered.
  std::unique_ptr<SURFACE_GRID> Flat(int z, int extent = 1000) {
    auto outline = std::make_unique<N_POLYLIST>();
    Add(*outline, Line({{0, 0, z}, {extent, 0, z}, {extent, extent, z}, {0, extent, z}}));
    auto grid = std::make_unique<SURFACE_GRID>(std::move(outline));
    // The outline alone sets no heights, so each box is filled by hand. Heights are 16 bits wide,
    // which limits z to 0 to 65535.
    for (int i = 0; i < grid->x_num; ++i)
      for (int j = 0; j < grid->y_num; ++j) grid->set_height(i, j, static_cast<std::uint16_t>(z));
    return grid;
  }

  // The region reaches its surfaces through the first list item, so the surface has to outlive
  // every call that looks for a floor. Without this call the floor is "Support Bottom" everywhere.
  void Below(REGION& region, SURFACE_GRID* surface) {
    upfacing_.append(surface);
    region.upfacing_start = upfacing_.first;
  }

  LIST upfacing_;
};

// ------------------------------------------------------------ decision tree

TEST_F(SupportLinesTest, StoredLinesAreSavedWhenSupportsAreOffAndComeBackOnce) {
  // Follows lines loaded from a file through a switch-off and back: the first run with supports
  // off moves them out of the region's lists, and the first run with supports on brings them back.
  TestRegion region;
  region.line_flags = kLinesFromFile;
  Add(region.support_lines, Line({{0, 0, 10}, {50, 0, 10}}));
  Add(region.brace_lines, Line({{0, 0, 10}, {0, 50, 10}}, kLineBrace));
  Add(region.hatch_lines, Line({{0, 0, 10}, {50, 50, 10}}, kLineHatch));
  Add(region.separator_lines, Line({{0, 0, 0}, {50, 0, 0}}));

  region.params.set("Use Supports", 0);
  EXPECT_EQ(generate_region_lines(region), 0);
  // The lists are empty by now, so saving again would replace the stored lines with nothing.
  EXPECT_EQ(generate_region_lines(region), 0) << "a second run saves nothing twice";
  for (const N_POLYLIST* list :
       {&region.support_lines, &region.brace_lines, &region.hatch_lines, &region.separator_lines})
    EXPECT_EQ(list->polylines.count, 0);

  region.params.set("Use Supports", 1);
  EXPECT_EQ(generate_region_lines(region), 1);
  EXPECT_EQ(region.support_lines.polylines.count, 1);
  EXPECT_EQ(region.brace_lines.polylines.count, 1);
  EXPECT_EQ(region.hatch_lines.polylines.count, 1);
  EXPECT_FALSE(region.lines_saved);
  // Exactly one recorded call also shows that the two runs with supports off did not reach the
  // kind's generation.
  EXPECT_EQ((std::vector<std::array<int, 3>>{{0, 0, 0}}), region.basic_calls)
      << "the kind's generation runs in keep mode";
  EXPECT_EQ(generate_region_lines(region), 1);
  EXPECT_EQ(region.support_lines.polylines.count, 1) << "restoring twice duplicates nothing";
}

// Runs the same region through each combination of scaffold, rule table and "Use Enhancing", then
// checks which design steps ran and what they left behind.
TEST_F(SupportLinesTest, DesignedLinesFollowScaffoldAndRuleSwitches) {
  // Stand-in for a rule table: only its presence matters here.
  int rules = 0;
  struct Case {
    const char* name;
    bool scaffold;
    bool with_rules;
    bool enhancing;
    int enhanced_result;
    int basic_calls;
    int enhanced_calls;
    int support_lines;  // after the run
    float top_height;   // "Top Height" afterwards
  };
  // Read from a fresh parameter set, so the expectation follows the default if that changes.
  const float default_top = PARAMETERS().value("Top Height");
  // When rules succeed, their line joins the basic one: 1 + 1 = 2. When they fail, the lists are
  // designed again from scratch, hence two basic calls but one line, and "Top Height" returns to
  // its default.
  const Case cases[] = {
      {"kind's own design", false, false, true, 0, 1, 0, 1, default_top},
      {"scaffold instead of the kind's design", true, true, true, 0, 0, 0, 0, default_top},
      {"rules that succeed keep their lines and parameters", false, true, true, 1, 1, 1, 2, 0.5f},
      {"rules that fail leave no trace", false, true, true, 0, 2, 1, 1, default_top},
      {"rules switched off", false, true, false, 1, 1, 0, 1, default_top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRegion region;
    region.hi = {1000, 600, 300};
    region.params.set("Use Scaffold", c.scaffold ? 1 : 0);
    region.params.set("Use Enhancing", c.enhancing ? 1 : 0);
    // The pointer leads to an int and not to a real table. That works because TestRegion's rule
    // step does not look at the table.
    if (c.with_rules) region.rule_table = reinterpret_cast<EnhanceSupportParams*>(&rules);
    region.enhanced_result = c.enhanced_result;
    Add(region.brace_lines, Line({{5, 5, 5}, {6, 6, 6}}));  // left from an earlier run

    EXPECT_EQ(generate_region_lines(region), 1);
    EXPECT_EQ(static_cast<int>(region.basic_calls.size()), c.basic_calls);
    for (const auto& call : region.basic_calls) EXPECT_EQ(call, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(region.enhanced_calls, c.enhanced_calls);
    EXPECT_EQ(region.support_lines.polylines.count, c.support_lines);
    EXPECT_EQ(region.brace_lines.polylines.count, 0) << "designed lines start from nothing";
    // Scaffold lines go into the hatch list, which is why the scaffold case returns 1 with no
    // support lines at all.
    EXPECT_EQ(region.hatch_lines.polylines.count != 0, c.scaffold);
    EXPECT_FLOAT_EQ(region.params.value("Top Height"), c.top_height);
    // The switch is cleared in the scaffold case too, where the rules did not run.
    if (c.with_rules) {
      EXPECT_EQ(region.params.value("Use Enhancing"), 0.0f) << "rules run once";
    }
  }
}

// ----------------------------------------------------------------- scaffold

TEST_F(SupportLinesTest, ScaffoldLaysLinesAcrossTheExtentsEveryLineSpacing) {
  // The top is the region's upper z plus the extra: 400 + 50 = 450. Lines step by 250 from the low
  // edge and stop before the far one: x at 1250, 1500 and 1750, y at 2250 and 2500, since 2750
  // would pass 2600.
  TestRegion region;
  region.lo = {1000, 2000, 100};
  region.hi = {2000, 2600, 400};  // 1000 x 600, centre (1500, 2300)
  region.params.set("Scaffold Extra X", 0);
  region.params.set("Scaffold Extra Y", 0);
  region.params.set("Scaffold Extra Z", 0.05f);
  region.params.set("Line Spacing", 0.25f);
  region.params.set("Support Bottom", 0.01f);
  // This switch adds the closed outline, which comes first in the list with its start repeated as
  // its fifth point.
  region.params.set("Use Projected Edges", 1);
  ASSERT_EQ(scaffold_lines(region), 0);

  const int top = 450, floor = 10;
  const std::vector<std::vector<Pt>> expected = {
      {{1000, 2600, top},
       {2000, 2600, top},
       {2000, 2000, top},
       {1000, 2000, top},
       {1000, 2600, top}},
      {{1250, 2600, top}, {1250, 2000, top}},
      {{1500, 2600, top}, {1500, 2000, top}},
      {{1750, 2600, top}, {1750, 2000, top}},
      {{1000, 2250, top}, {2000, 2250, top}},
      {{1000, 2500, top}, {2000, 2500, top}},
  };
  ASSERT_EQ(region.hatch_lines.polylines.count, static_cast<int>(expected.size()));
  // The two lists pair up by index: line i of the second is the lower edge of line i of the first,
  // with the same XY at the floor height.
  ASSERT_EQ(region.hatch_up_lines.polylines.count, static_cast<int>(expected.size()));
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Points(*At(region.hatch_lines, i)), expected[i]);
    std::vector<Pt> on_floor = expected[i];
    for (Pt& p : on_floor) p.z = floor;
    EXPECT_EQ(Points(*At(region.hatch_up_lines, i)), on_floor);
    EXPECT_EQ(At(region.hatch_lines, i)->type, kLineHatch);
    EXPECT_EQ(At(region.hatch_up_lines, i)->type, kLineHatch);
  }
}

// An extra of -5 would shrink the 1000 wide region by far more than its width, so x collapses onto
// the centre at 500. The y range keeps its 600 and still gets lines at 250 and 500.
TEST_F(SupportLinesTest, ScaffoldShrunkBelowItsWidthHasNoLinesAcrossX) {
  TestRegion region;
  region.hi = {1000, 600, 300};
  region.params.set("Scaffold Extra X", -5.0f);
  region.params.set("Scaffold Extra Y", 0);
  region.params.set("Line Spacing", 0.25f);
  region.params.set("Use Projected Edges", 0);
  scaffold_lines(region);
  // Only the two lines across y remain, each of zero length in x.
  ASSERT_EQ(region.hatch_lines.polylines.count, 2);
  EXPECT_EQ(Points(*At(region.hatch_lines, 0)),
            (std::vector<Pt>{{500, 250, 300}, {500, 250, 300}}));
}

// --------------------------------------------------------- starts on centres

TEST_F(SupportLinesTest, LineStartsAreMovedOntoBoxCentres) {
  // Box centres lie at 25, 75, 125, ... (grid size 50): the next one towards
  // the second vertex, whichever way the line runs.
  struct Case {
    const char* name;
    std::vector<Pt> line;
    std::vector<Pt> expected;
  };
  // The new vertex is inserted after the start, which itself stays. From x 120 the next centre is
  // 125 going up and 75 going down. On the diagonal only y moves to a centre and x stays 40, so
  // the inserted vertex need not lie on the segment. The 40 long segment gets none although 125
  // lies inside it.
  const Case cases[] = {
      {"along +x", {{120, 40, 9}, {300, 40, 9}}, {{120, 40, 9}, {125, 40, 9}, {300, 40, 9}}},
      {"along -x", {{120, 40, 9}, {0, 40, 9}}, {{120, 40, 9}, {75, 40, 9}, {0, 40, 9}}},
      {"along +y", {{40, 120, 9}, {40, 300, 9}}, {{40, 120, 9}, {40, 125, 9}, {40, 300, 9}}},
      {"diagonal counts as along y",
       {{40, 130, 9}, {90, 10, 9}},
       {{40, 130, 9}, {40, 125, 9}, {90, 10, 9}}},
      {"first segment shorter than a box",
       {{120, 40, 9}, {160, 40, 9}},
       {{120, 40, 9}, {160, 40, 9}}},
      {"start already on a centre", {{125, 40, 9}, {400, 40, 9}}, {{125, 40, 9}, {400, 40, 9}}},
      {"below zero", {{-120, 40, 9}, {-300, 40, 9}}, {{-120, 40, 9}, {-125, 40, 9}, {-300, 40, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = Line(c.line);
    start_on_centers(line.get());
    EXPECT_EQ(Points(*line), c.expected);
  }

  // The list form looks at each line's type: the same points gain a vertex as a hatch line and
  // none as a best-fit line.
  N_POLYLIST lines;
  Add(lines, Line({{120, 40, 9}, {300, 40, 9}}, kLineHatch));
  Add(lines, Line({{120, 40, 9}, {300, 40, 9}}, kLineBestFit));
  start_on_centers(&lines);
  EXPECT_EQ(At(lines, 0)->vertices.count, 3);
  EXPECT_EQ(At(lines, 1)->vertices.count, 2) << "best-fit lines keep their start";
}

// ---------------------------------------------------------------- up lines

TEST_F(SupportLinesTest, UpLinesStandOnTheFloorAndLinesReachIntoThePart) {
  // The surface ends at x 500, so the first three vertices stand on it, the edge included, and the
  // last two stand on the platform.
  auto surface = Flat(200, 500);
  TestRegion region;
  Below(region, surface.get());
  region.params.set("Support Bottom", 0.02f);
  region.params.set("Top Intersect", 0.012f);
  region.params.set("Z Compensation", 0.003f);
  region.params.set("Bottom Intersect", 0.01f);
  region.params.set("Minimum Top Brace Width", 0.2f);
  region.params.set("Use Sierras", 0);
  region.params.set("Use Separators", 0);

  N_POLYLIST lines;
  N_POLYLINE* line = Add(
      lines,
      Line({{400, 100, 800}, {450, 100, 800}, {500, 100, 800}, {550, 100, 800}, {600, 100, 800}}));
  N_POLYLIST up_lines;
  // Works on both lists: the given lines are extended and raised in place, and one lower line per
  // given line is appended to up_lines.
  create_upfacing_lines(region, &lines, &up_lines);

  // 200 long: extended by 0 at each end (already long enough); shifted up by
  // 12 + 3; the up line over the surface is lowered by 10, the rest stands
  // on "Support Bottom".
  EXPECT_EQ(
      Points(*line),
      (std::vector<Pt>{
          {400, 100, 815}, {450, 100, 815}, {500, 100, 815}, {550, 100, 815}, {600, 100, 815}}));
  ASSERT_EQ(up_lines.polylines.count, 1);
  EXPECT_EQ(
      Points(*At(up_lines, 0)),
      (std::vector<Pt>{
          {400, 100, 190}, {450, 100, 190}, {500, 100, 190}, {550, 100, 20}, {600, 100, 20}}));
  EXPECT_EQ(region.new_separators, nullptr) << "no separators without the switch";

  // A short line is extended at both ends (marked), unless it came from
  // the file.
  N_POLYLIST short_lines;
  // 100 long, so 50 is added at both ends, x 50 and x 250, which brings it to the 200 set as
  // "Minimum Top Brace Width".
  N_POLYLINE* short_line = Add(short_lines, Line({{100, 100, 800}, {200, 100, 800}}));
  N_POLYLIST short_ups;
  create_upfacing_lines(region, &short_lines, &short_ups);
  const auto v = Vertices(*short_line);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0]->x, 50);
  EXPECT_EQ(v[3]->x, 250);
  EXPECT_EQ(v[0]->end_mark, kEndMarkExtended);
  EXPECT_EQ(v[3]->end_mark, kEndMarkExtended);

  // Lines from a file already have their final length, so the same 100 long line keeps its two
  // vertices.
  region.line_flags = kLinesFromFile;
  N_POLYLIST stored;
  N_POLYLINE* kept = Add(stored, Line({{100, 100, 800}, {200, 100, 800}}));
  N_POLYLIST stored_ups;
  create_upfacing_lines(region, &stored, &stored_ups);
  EXPECT_EQ(kept->vertices.count, 2);
}

// The surface reaches x 500, so of the first line only the stretch from 600 to 700 stands on the
// platform. Its separator lies at "Separator Height", 120, and the matching bottom line at
// "Support Bottom", 0.
TEST_F(SupportLinesTest, SeparatorsRunUnderTheStretchesThatStandOnThePlatform) {
  auto surface = Flat(300, 500);
  TestRegion region;
  Below(region, surface.get());
  region.params.set("Support Bottom", 0);
  region.params.set("Separator Height", 0.12f);
  region.params.set("Use Separators", 1);
  region.params.set("Use Sierras", 0);

  N_POLYLIST lines;
  Add(lines,
      Line({{400, 100, 800}, {500, 100, 800}, {600, 100, 800}, {700, 100, 800}}, kLineHatch));
  // With no vertex on the platform this line would give an empty separator, which has to be
  // dropped from both new lists.
  Add(lines, Line({{100, 100, 800}, {200, 100, 800}, {300, 100, 800}}));  // all over the surface
  N_POLYLIST up_lines;
  create_upfacing_lines(region, &lines, &up_lines);

  ASSERT_NE(region.new_separators, nullptr);
  ASSERT_EQ(region.new_separators->polylines.count, 1) << "a separator without length is dropped";
  EXPECT_EQ(Points(*At(*region.new_separators, 0)),
            (std::vector<Pt>{{600, 100, 120}, {700, 100, 120}}));
  // A separator takes over the type of the line above it; later steps tell brace separators from
  // others by that type.
  EXPECT_EQ(At(*region.new_separators, 0)->type, kLineHatch);
  ASSERT_NE(region.new_separator_bottoms, nullptr);
  EXPECT_EQ(Points(*At(*region.new_separator_bottoms, 0)),
            (std::vector<Pt>{{600, 100, 0}, {700, 100, 0}}));
}

// -------------------------------------------------------------------- spits

TEST_F(SupportLinesTest, ShortDeepStretchesOfAnUpLineAreRemoved) {
  // Floors as a z profile along x; more than 250 (5 boxes) counts as a step.
  struct Case {
    const char* name;
    std::vector<int> z;
    std::vector<int> kept;  // indices left by the deleting form
  };
  // In the first case the drop from 500 to 0 opens a stretch and the rise back closes it, so
  // vertices 1 to 3 go. Length matters as well as depth: eight low vertices in a row stay. The
  // profile of 200 steps does not count as low, however deep its middle lies.
  const Case cases[] = {
      {"three low vertices between high ground", {500, 0, 0, 0, 500, 500, 500}, {0, 4, 5, 6}},
      {"a low stretch of eight is real ground",
       {500, 0, 0, 0, 0, 0, 0, 0, 0, 500, 500},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"a rise at the last vertex keeps the stretch", {500, 0, 0, 500}, {0, 1, 2, 3}},
      {"a low start rising later", {0, 0, 500, 500, 500}, {2, 3, 4}},
      {"a low tail", {500, 500, 0, 0}, {0, 1}},
      {"a low tail from the second vertex stays", {500, 0, 0, 0}, {0, 1, 2, 3}},
      {"small steps are no spits", {500, 300, 100, 300, 500}, {0, 1, 2, 3, 4}},
      {"two vertices are left alone", {500, 0}, {0, 1}},
      // The second rise finds the low start (vertices 0, 1 and 4, the spit
      // being gone already) and removes it, each vertex once.
      {"a second rise after a removed spit",
       {500, 500, 0, 0, 500, 1000, 1000, 1000, 1000},
       {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pt> points;
    // Vertices lie 50 apart, one box each, so an index in the profile is also a box number.
    for (int i = 0; i < static_cast<int>(c.z.size()); ++i) points.push_back({i * 50, 0, c.z[i]});
    auto up = Line(points);
    // Called without heights, the function deletes the vertices of a spit; with heights it moves
    // them instead.
    remove_spits(up.get());
    std::vector<Pt> expected;
    for (int i : c.kept) expected.push_back(points[i]);
    EXPECT_EQ(Points(*up), expected);
  }
}

// With line heights passed in, a spit is lifted up to the line and no vertex is deleted, so the up
// line keeps as many vertices as the line above it and indices still match.
TEST_F(SupportLinesTest, RaisingFormMovesASpitOntoItsMiddleVertexAtTheLineHeight) {
  const std::vector<int> floors = {500, 0, 10, 20, 500, 500, 500};
  std::vector<Pt> points;
  std::vector<int> heights;
  for (int i = 0; i < 7; ++i) {
    points.push_back({i * 50, 0, floors[i]});
    // Adding i makes each height different, so the result shows whose height was used: 1001, 992
    // and 983 for the three low vertices.
    heights.push_back(1000 - floors[i] + i);  // line z minus up z
  }
  auto up = Line(points);
  // Vertices 1..3 go onto vertex 2's XY at heights[1] + z(2).
  const int lifted = heights[1] + 10;
  remove_spits(up.get(), heights);
  EXPECT_EQ(Points(*up), (std::vector<Pt>{{0, 0, 500},
                                          {100, 0, lifted},
                                          {100, 0, lifted},
                                          {100, 0, lifted},
                                          {200, 0, 500},
                                          {250, 0, 500},
                                          {300, 0, 500}}));
  // The heights of lifted vertices drop to 0, because the up line now meets the line there; the
  // others keep their values.
  EXPECT_EQ(heights, (std::vector<int>{500, 0, 0, 0, 504, 505, 506}));

  // A single low vertex goes to its own XY at its line height.
  auto single = Line({{0, 0, 500}, {50, 0, 0}, {100, 0, 500}, {150, 0, 500}});
  std::vector<int> d = {500, 980, 500, 500};
  // With one low vertex the first and the middle are the same, so it rises by its own height from
  // 0 to 980.
  remove_spits(single.get(), d);
  EXPECT_EQ(Points(*single)[1], (Pt{50, 0, 980}));
}

// ------------------------------------------------------------- web heights

TEST_F(SupportLinesTest, BraceLineInnerVerticesHangAboveTheFloorBesideTheirEnds) {
  TestRegion region;
  region.params.set("Support Bottom", 0);
  // The inner vertex hangs 100 above the floor at 0, while its aux_z takes the height of an end.
  // Both ends reach this one vertex, and the 700 from the back replaces the 600 from the front.
  auto brace = Line({{0, 0, 600}, {100, 0, 600}, {200, 0, 700}}, kLineBrace);
  EXPECT_EQ(CheckBraceLineZHeight(region, brace.get()), 1);
  auto v = Vertices(*brace);
  EXPECT_EQ(v[0]->z, 600);
  EXPECT_EQ(v[2]->z, 700);
  EXPECT_EQ(v[1]->z, 100);
  EXPECT_EQ(v[1]->aux_z, 700) << "the walker from the back writes last";

  // Here each end has an inner vertex of its own. The front end at 60 is below the clearance of
  // 100, so its neighbour goes to 60 - 1 = 59 to stay under it.
  auto four = Line({{0, 0, 60}, {100, 0, 0}, {200, 0, 0}, {300, 0, 900}}, kLineBrace);
  CheckBraceLineZHeight(region, four.get());
  v = Vertices(*four);
  EXPECT_EQ(v[1]->z, 59) << "an end lower than the clearance: just below the end";
  EXPECT_EQ(v[1]->aux_z, 60);
  EXPECT_EQ(v[2]->z, 100);
  EXPECT_EQ(v[2]->aux_z, 900);

  // The same points as a plain support line: the function returns 0 and moves nothing.
  auto plain = Line({{0, 0, 600}, {100, 0, 600}, {200, 0, 700}});
  EXPECT_EQ(CheckBraceLineZHeight(region, plain.get()), 0);
  EXPECT_EQ(Vertices(*plain)[1]->z, 600);
}

// An extension vertex takes its floor and aux_z from the nearest vertex that is not an extension,
// and not from its own position.
TEST_F(SupportLinesTest, ExtensionVerticesHangAboveTheFloorOfTheirNeighbours) {
  auto surface = Flat(300, 500);
  TestRegion region;
  Below(region, surface.get());
  region.params.set("Support Bottom", 0);
  // The vertices at 600 and 700 are past the surface, yet both get 300 + 100 = 400, because the
  // real vertex at 200 stands on it; aux_z becomes that vertex's 900.
  auto line =
      Line({{0, 100, 700}, {100, 100, 800}, {200, 100, 900}, {600, 100, 350}, {700, 100, 350}});
  auto v = Vertices(*line);
  v[0]->end_mark = kEndMarkExtended;
  v[3]->end_mark = kEndMarkExtended;
  v[4]->end_mark = kEndMarkExtended;
  EXPECT_EQ(CheckExtendedLineZHeight(region, line.get()), 1);
  EXPECT_EQ(v[0]->z, 400) << "100 above the surface under the first real vertex";
  EXPECT_EQ(v[0]->aux_z, 800);
  EXPECT_EQ(v[3]->z, 400);
  EXPECT_EQ(v[3]->aux_z, 900);
  EXPECT_EQ(v[4]->z, 400);
  EXPECT_EQ(v[1]->z, 800);

  auto brace = Line({{0, 0, 1}, {1, 0, 1}}, kLineBrace);
  EXPECT_EQ(CheckExtendedLineZHeight(region, brace.get()), 0);
}

// --------------------------------------------------------- redundant lines

TEST_F(SupportLinesTest, RedundantExtensionsAndBracesOfWebLinesAreRemoved) {
  // Shows how removals follow from one another: an extension that goes takes its separator
  // vertices along and leaves a brace end without a hold, which in turn decides the fate of the
  // brace.
  TestRegion region;
  region.params.set("Support Bottom", 0);
  // A support line extended at both ends: the start reaches the part, the
  // end hangs too low under it.
  N_POLYLINE* line =
      Add(region.support_lines, Line({{0, 0, 100}, {100, 0, 500}, {200, 0, 500}, {300, 0, 100}}));
  auto v = Vertices(*line);
  v[0]->end_mark = kEndMarkExtended;
  v[0]->aux_z = 200;
  v[3]->end_mark = kEndMarkExtended;
  // Its gap is 104 - 100 = 4, under the 5 needed, so this end goes. The start has a gap of 100 and
  // stays.
  v[3]->aux_z = 104;
  // A brace whose end meets the doomed extension and whose back hangs too
  // low, and one with an unsound front only.
  N_POLYLINE* brace =
      Add(region.support_lines,
          Line({{300, 0, 500}, {300, 100, 100}, {250, 100, 100}, {200, 0, 500}}, kLineBrace));
  // This end shares its XY (300, 0) with the extension vertex about to be removed, so the front
  // becomes unsound although the gap beside it is 400.
  Vertices(*brace)[0]->kind = kVertexBraceEnd;
  Vertices(*brace)[1]->aux_z = 500;
  Vertices(*brace)[2]->aux_z = 101;
  N_POLYLINE* half =
      Add(region.support_lines,
          Line({{0, 500, 500}, {100, 500, 100}, {200, 500, 100}, {300, 500, 500}}, kLineBrace));
  Vertices(*half)[1]->aux_z = 101;  // not 5 above
  Vertices(*half)[2]->aux_z = 500;
  // Separators under the extension's end and under the brace.
  Add(region.separator_lines, Line({{300, 0, 120}, {400, 0, 120}}));
  Add(region.separator_bottom_lines, Line({{300, 0, 0}, {400, 0, 0}}));
  Add(region.separator_lines, Line({{300, 100, 120}, {300, 200, 120}}, kLineBrace));
  Add(region.separator_bottom_lines, Line({{300, 100, 0}, {300, 200, 0}}, kLineBrace));

  // The callback reports a projection for every pair, so gaps and lost neighbours alone decide
  // what is removed.
  std::vector<std::pair<int, int>> asked;
  CheckRedundantLines(region, [&](N_POLYLINE*, N2_VERTEX* a, N2_VERTEX* b) {
    asked.push_back({a->x, b->x});
    return true;
  });

  EXPECT_EQ(Points(*line), (std::vector<Pt>{{0, 0, 100}, {100, 0, 500}, {200, 0, 500}}));
  EXPECT_EQ(brace->vertices.count, 0) << "front end orphaned, back too low: both unsound";
  // Only the front has too small a gap, so just its end vertex goes and the rest of the brace
  // stays.
  EXPECT_EQ(Points(*half), (std::vector<Pt>{{100, 500, 100}, {200, 500, 100}, {300, 500, 500}}));
  // Separators and their bottoms lose the vertex at the same XY together, so each pair keeps
  // matching vertices.
  EXPECT_EQ(Points(*At(region.separator_lines, 0)), (std::vector<Pt>{{400, 0, 120}}));
  EXPECT_EQ(Points(*At(region.separator_bottom_lines, 0)), (std::vector<Pt>{{400, 0, 0}}));
  EXPECT_EQ(Points(*At(region.separator_lines, 1)), (std::vector<Pt>{{300, 200, 120}}));
  EXPECT_EQ(Points(*At(region.separator_bottom_lines, 1)), (std::vector<Pt>{{300, 200, 0}}));
  EXPECT_FALSE(asked.empty());
}

// Checks the decision alone: the function reports whether an extension is redundant and which
// side, and the projection answer overrides gaps that are wide enough.
TEST_F(SupportLinesTest, ExtensionsWithoutProjectionsAreRedundant) {
  TestRegion region;
  struct Case {
    const char* name;
    bool projections;
    int start_aux, end_aux;
    bool redundant;
    DELETE_EXTENDED_SIDE side;
  };
  // The end vertices lie at z 100, so an aux_z of 200 leaves a gap of 100 and one of 104 only 4.
  const Case cases[] = {
      {"both sound", true, 200, 200, false, DELETE_EXTENDED_START},
      {"start too close", true, 104, 200, true, DELETE_EXTENDED_START},
      {"end too close", true, 200, 104, true, DELETE_EXTENDED_END},
      {"no projection anywhere", false, 200, 200, true, DELETE_EXTENDED_BOTH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto line = Line({{0, 0, 100}, {100, 0, 500}, {200, 0, 100}});
    auto v = Vertices(*line);
    v[0]->end_mark = kEndMarkExtended;
    v[0]->aux_z = c.start_aux;
    v[2]->end_mark = kEndMarkExtended;
    v[2]->aux_z = c.end_aux;
    DELETE_EXTENDED_SIDE side = DELETE_EXTENDED_START;
    EXPECT_EQ(CheckRedundantExtendedLine(
                  region, line.get(), &side,
                  [&](N_POLYLINE*, N2_VERTEX*, N2_VERTEX*) { return c.projections; }),
              c.redundant);
    // The side has a meaning only when something is redundant; in the sound case the expected
    // value is just a filler.
    if (c.redundant) {
      EXPECT_EQ(side, c.side);
    }
  }
}

// Removing a brace also removes the vertices of brace separators at the XY of its ends, but only
// where the brace stands on the platform.
TEST_F(SupportLinesTest, DeletingARedundantBraceLineTakesItsSeparatorVerticesAlong) {
  TestRegion region;
  region.params.set("Support Bottom", 0);
  // A brace over the platform (floor "Support Bottom" everywhere): its two
  // ends stand on separator vertices of a brace separator, a third separator
  // vertex lies elsewhere, and a support-line separator shares an end's XY.
  N_POLYLINE* brace =
      Add(region.support_lines, Line({{0, 0, 500}, {50, 100, 300}, {100, 0, 500}}, kLineBrace));
  Add(region.separator_lines, Line({{0, 0, 120}, {100, 0, 120}, {400, 0, 120}}, kLineBrace));
  Add(region.separator_bottom_lines, Line({{0, 0, 0}, {100, 0, 0}, {400, 0, 0}}, kLineBrace));
  Add(region.separator_lines, Line({{0, 0, 120}, {0, 300, 120}}));
  Add(region.separator_bottom_lines, Line({{0, 0, 0}, {0, 300, 0}}));

  deleteRedundantBraceLine(region, brace);

  EXPECT_EQ(brace->vertices.count, 0);
  // The emptied line is not unlinked, so code that walks the list afterwards has to cope with a
  // line without vertices.
  EXPECT_EQ(region.support_lines.polylines.count, 1) << "the emptied line stays in the list";
  EXPECT_EQ(Points(*At(region.separator_lines, 0)), (std::vector<Pt>{{400, 0, 120}}));
  EXPECT_EQ(Points(*At(region.separator_bottom_lines, 0)), (std::vector<Pt>{{400, 0, 0}}));
  EXPECT_EQ(Points(*At(region.separator_lines, 1)), (std::vector<Pt>{{0, 0, 120}, {0, 300, 120}}))
      << "separators of other line types stay";

  // Without separators of any length only the line is emptied; a brace over
  // a surface keeps the separators under it.
  TestRegion bare;
  N_POLYLINE* alone = Add(bare.support_lines, Line({{0, 0, 500}, {100, 0, 500}}, kLineBrace));
  deleteRedundantBraceLine(bare, alone);
  EXPECT_EQ(alone->vertices.count, 0);

  TestRegion raised;
  raised.params.set("Support Bottom", 0);
  // This surface lies under both ends at height 200, above the "Support Bottom" of 0, so the ends
  // do not stand on the platform and the separator keeps both vertices.
  auto surface = Flat(200);
  Below(raised, surface.get());
  N_POLYLINE* held = Add(raised.support_lines, Line({{0, 0, 500}, {100, 0, 500}}, kLineBrace));
  Add(raised.separator_lines, Line({{0, 0, 120}, {100, 0, 120}}, kLineBrace));
  Add(raised.separator_bottom_lines, Line({{0, 0, 0}, {100, 0, 0}}, kLineBrace));
  deleteRedundantBraceLine(raised, held);
  EXPECT_EQ(held->vertices.count, 0);
  EXPECT_EQ(At(raised.separator_lines, 0)->vertices.count, 2);
}

// A lookup matches XY exactly and ignores z: the vertex at z 0 is found on a separator at 120,
// while one unit off in y is a miss.
TEST_F(SupportLinesTest, FenceLookupsNeedSeparatorsWithLength) {
  TestRegion region;
  const N2_VERTEX at(300, 100, 0);
  Add(region.separator_lines, Line({{300, 100, 120}}));
  EXPECT_FALSE(checkVertexInFenceLine(region, at)) << "no length, no fence";
  // The second separator has a length, so the lookup now succeeds at the very point that failed
  // before.
  Add(region.separator_lines, Line({{0, 0, 120}, {300, 100, 120}}));
  EXPECT_TRUE(checkVertexInFenceLine(region, at));
  EXPECT_FALSE(checkVertexInFenceLine(region, N2_VERTEX(300, 101, 0)));
}

// ------------------------------------------------------- short zero runs

TEST_F(SupportLinesTest, ShortRunsOfZeroHeightTakeTheirNeighboursHeight) {
  TestRegion region;
  // Gives a limit of 200 units, against which both the zero run and the whole line are measured.
  region.params.set("Minimum Brace Width", 0.2f);
  struct Case {
    const char* name;
    std::vector<int> x;
    std::vector<int> z;
    std::vector<int> expected;
  };
  // In the first case the zeros run from x 100 to 200, shorter than 200, and take the 300 before
  // them; from 100 to 400 they are too long and stay. A negative neighbour supplies no height, and
  // a line only 100 long is left alone altogether.
  const Case cases[] = {
      {"short run takes the height before it",
       {0, 100, 150, 200, 400},
       {300, 0, 0, 0, 500},
       {300, 300, 300, 300, 500}},
      {"run at the start takes the height after it",
       {0, 50, 100, 400},
       {0, 0, 700, 800},
       {700, 700, 700, 800}},
      {"long run stays", {0, 100, 200, 400, 500}, {300, 0, 0, 0, 500}, {300, 0, 0, 0, 500}},
      {"run at the end", {0, 300, 350}, {300, 0, 0}, {300, 300, 300}},
      {"no positive neighbour", {0, 300, 350}, {-5, 0, 0}, {-5, 0, 0}},
      {"line shorter than the minimum", {0, 100}, {300, 0}, {300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pt> points;
    for (size_t i = 0; i < c.x.size(); ++i) points.push_back({c.x[i], 0, c.z[i]});
    auto line = Line(points);
    // Only z changes, in place; the number of vertices and their XY stay the same.
    reset_short_seg_z_from_a_pline(region, line.get());
    std::vector<int> z;
    for (const Pt& p : Points(*line)) z.push_back(p.z);
    EXPECT_EQ(z, c.expected);
  }
}

}  // namespace
