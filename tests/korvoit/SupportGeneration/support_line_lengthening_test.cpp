/*
 * Checks three ways of changing whole lists of support lines in place: adding shifted copies,
 * growing slender lines at both ends, and growing lines until a long enough one is met. List
 * builds the input from plain points, the function under test edits it, and Points turns the lines
 * back into values to compare. Growth adds new end vertices and leaves the old ones where they
 * were.
 */
#include "korvoit/SupportGeneration/support_line_lengthening.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

using Pt = vertex_fixture::Pt;
using vertex_fixture::At;
using vertex_fixture::Line;
using vertex_fixture::Points;

// Lines keep the order given, so At(list, i) finds line i. The extents are computed here because
// the tests later read min and max to see that an edit refreshed them.
std::unique_ptr<N_POLYLIST> List(const std::vector<std::vector<Pt>>& lines) {
  auto list = std::make_unique<N_POLYLIST>();
  for (const auto& points : lines) list->polylines.append(Line(points).release());
  list->calculate_extents();
  return list;
}

TEST(SupportLineLengthening, OffsetCopiesFollowTheOriginals) {
  auto list = List({{{0, 0, 5}, {100, 0, 5}}, {{0, 50, 7}}});
  MakeAnOffsetSupport(list.get(), 30);
  // The copies go onto the end of the list being walked, so the walk has to stop at the last
  // original or it would copy its own copies.
  ASSERT_EQ(list->polylines.count, 4) << "copies of the originals only";
  EXPECT_EQ(Points(*At(*list, 2)), (std::vector<Pt>{{30, 30, 5}, {130, 30, 5}}));
  EXPECT_EQ(Points(*At(*list, 3)), (std::vector<Pt>{{30, 80, 7}}));
  EXPECT_EQ(Points(*At(*list, 0)), (std::vector<Pt>{{0, 0, 5}, {100, 0, 5}}));
  EXPECT_EQ(list->max[0], 130);
}

TEST(SupportLineLengthening, SlenderLinesGrowByHalfTheirLengthAtBothEnds) {
  struct Case {
    const char* what;
    std::vector<Pt> line;
    std::vector<Pt> expected;
  };
  // The bent line is 100 + 100 = 200 long, so each end grows by 100 along its own segment, to
  // (-100, 0) and (100, 200). A new vertex takes the z of the end it extends.
  const Case cases[] = {
      {"straight, 200 long",
       {{0, 0, 9}, {200, 0, 9}},
       {{-100, 0, 9}, {0, 0, 9}, {200, 0, 9}, {300, 0, 9}}},
      {"bent: along the end segments",
       {{0, 0, 1}, {100, 0, 2}, {100, 100, 3}},
       {{-100, 0, 1}, {0, 0, 1}, {100, 0, 2}, {100, 100, 3}, {100, 200, 3}}},
      {"430 long: not slender", {{0, 0, 0}, {430, 0, 0}}, {{0, 0, 0}, {430, 0, 0}}},
      {"one vertex", {{5, 5, 5}}, {{5, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = List({c.line});
    ConvertSlenderSupportsIntoZ(list.get());
    EXPECT_EQ(Points(*At(*list, 0)), c.expected);
    const N_POLYLINE& line = *At(*list, 0);
    if (c.expected.size() > c.line.size()) {
      EXPECT_EQ(static_cast<N2_VERTEX*>(line.vertices.first->data)->end_mark, kEndMarkExtended);
      EXPECT_EQ(static_cast<N2_VERTEX*>(line.vertices.last->data)->end_mark, kEndMarkExtended);
    }
  }
}

TEST(SupportLineLengthening, ExtendStopsAtTheFirstLineTwiceTheLength) {
  auto list = List({{{0, 0, 0}, {100, 0, 0}},
                    {{0, 100, 0}, {0, 300, 0}},  // 200: at least twice 100
                    {{500, 0, 0}, {550, 0, 0}}});
  ExtendTheLengthOfSupport(list.get(), 100);
  EXPECT_EQ(Points(*At(*list, 0)),
            (std::vector<Pt>{{-50, 0, 0}, {0, 0, 0}, {100, 0, 0}, {150, 0, 0}}));
  EXPECT_EQ(At(*list, 1)->vertices.count, 2);
  EXPECT_EQ(At(*list, 2)->vertices.count, 2) << "after the walk stopped";
  EXPECT_EQ(list->min[0], -50);
}

}  // namespace
