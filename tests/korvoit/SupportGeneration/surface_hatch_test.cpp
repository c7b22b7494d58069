#include "korvoit/SupportGeneration/surface_hatch.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr int kTopFaceZ = 1000;

struct V {
  int x, y, z;
  bool operator==(const V& o) const { return x == o.x && y == o.y && z == o.z; }
};

std::ostream& operator<<(std::ostream& out, const V& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

template <class Visit>
void ForEach(const LIST& list, Visit visit) {
  for (LIST_ITEM* it = list.first; it != nullptr; it = it == list.last ? nullptr : it->next)
    visit(it);
}

N_POLYLINE* Poly(std::initializer_list<V> points, int type = kLineSupport) {
  auto* line = new N_POLYLINE();
  line->type = type;
  for (const V& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  return line;
}

std::vector<V> Vertices(const N_POLYLINE* line) {
  std::vector<V> out;
  ForEach(line->vertices, [&out](LIST_ITEM* it) {
    const auto* v = static_cast<const N2_VERTEX*>(it->data);
    out.push_back({v->x, v->y, v->z});
  });
  return out;
}

std::vector<std::vector<V>> Lines(const N_POLYLIST& list) {
  std::vector<std::vector<V>> out;
  ForEach(list.polylines, [&out](LIST_ITEM* it) {
    out.push_back(Vertices(static_cast<const N_POLYLINE*>(it->data)));
  });
  return out;
}

class SurfaceHatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }

  // A counter-clockwise rectangular region with every box at height z.
  static std::unique_ptr<SURFACE_REGION> FlatRegion(int x0, int y0, int x1, int y1,
                                                    int z = kTopFaceZ) {
    auto outline = std::make_unique<N_POLYLIST>();
    N_POLYLINE* ring = Poly({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    ring->close();
    ring->calculate_area();
    outline->polylines.append(ring);
    auto region = std::make_unique<SURFACE_REGION>(std::move(outline));
    for (int i = 0; i < region->x_num; ++i)
      for (int j = 0; j < region->y_num; ++j)
        region->set_height(i, j, static_cast<std::uint16_t>(z));
    return region;
  }
};

// ------------------------------------------------------------ hatch lines

// Lines run over the grid-aligned extents: as many as fit a spacing apart
// from a spacing in, the last more than three tenths of a spacing short of
// the far edge, laid out with equal margins at both ends. x0 = 0, x1 = 900
// and spacing 400 give one line (800 + 120 is not below 900), in the middle;
// x1 = 1000 gives two, 200 in from either edge's first place.
TEST_F(SurfaceHatchTest, HatchLineCountsFollowTheGridAlignedExtents) {
  struct Case {
    const char* name;
    int max_x;
    int braces_allowed;
    float diagonal, x_hatch, y_hatch;
    std::vector<std::vector<V>> lines;
  };
  const Case cases[] = {
      {"one line", 900, 1, 0.0f, 1.0f, 1.0f, {{{450, 0, 0}, {450, 600, 0}}}},
      {"two lines",
       1000,
       1,
       0.0f,
       1.0f,
       1.0f,
       {{{300, 0, 0}, {300, 600, 0}}, {{700, 0, 0}, {700, 600, 0}}}},
      {"extent rounded up to the grid",
       951,
       1,
       0.0f,
       1.0f,
       1.0f,
       {{{300, 0, 0}, {300, 600, 0}}, {{700, 0, 0}, {700, 600, 0}}}},
      {"connected zigzag",
       1000,
       1,
       1.0f,
       1.0f,
       1.0f,
       {{{300, 600, 0}, {300, 0, 0}}, {{300, 0, 0}, {700, 600, 0}}, {{700, 600, 0}, {700, 0, 0}}}},
      {"cross hatch without braces",
       1000,
       0,
       1.0f,
       1.0f,
       1.0f,
       {{{300, 0, 0}, {300, 600, 0}}, {{700, 0, 0}, {700, 600, 0}}, {{0, 300, 0}, {1000, 300, 0}}}},
      {"x hatch only",
       1000,
       0,
       1.0f,
       1.0f,
       0.0f,
       {{{300, 0, 0}, {300, 600, 0}}, {{700, 0, 0}, {700, 600, 0}}}},
      {"y hatch only", 1000, 0, 1.0f, 0.0f, 1.0f, {{{0, 300, 0}, {1000, 300, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = FlatRegion(0, 0, c.max_x, 600);
    region->braces_allowed = c.braces_allowed;
    region->params.set("Line Spacing", 0.4f);
    region->params.set("XHatchSpacing", 0.4f);
    region->params.set("YHatchSpacing", 0.4f);
    region->params.set("UseDiagHatch", c.diagonal);
    region->params.set("XHatch", c.x_hatch);
    region->params.set("YHatch", c.y_hatch);
    N_POLYLIST lines;
    generate_hatch_lines(*region, &lines);
    EXPECT_EQ(Lines(lines), c.lines);
    ForEach(lines.polylines, [](LIST_ITEM* it) {
      const auto* line = static_cast<const N_POLYLINE*>(it->data);
      EXPECT_EQ(line->type, kLineHatch);
      const auto* first = static_cast<const N2_VERTEX*>(line->vertices.first->data);
      EXPECT_EQ(first->kind, 0);
      EXPECT_EQ(first->aux_z, kAuxZUnset);
    });
  }
}

// Extents off the grid are widened outward to grid multiples; a region
// narrower than one spacing and three tenths gets no lines.
TEST_F(SurfaceHatchTest, HatchStartsOnTheGridBelowTheOutline) {
  auto region = FlatRegion(130, 20, 1020, 500);
  region->params.set("Line Spacing", 0.4f);
  region->params.set("UseDiagHatch", 0.0f);
  N_POLYLIST lines;
  generate_hatch_lines(*region, &lines);
  // x0 = 100, x1 = 1050: two lines (900 + 120 < 1050), 275 in from either
  // end of the range.
  EXPECT_EQ(Lines(lines), (std::vector<std::vector<V>>{{{375, 0, 0}, {375, 500, 0}},
                                                       {{775, 0, 0}, {775, 500, 0}}}));

  auto narrow = FlatRegion(0, 0, 500, 500);
  N_POLYLIST none;
  narrow->params.set("Line Spacing", 0.4f);
  generate_hatch_lines(*narrow, &none);
  EXPECT_EQ(none.polylines.count, 0);
}

// ------------------------------------------------------------ edge lines

// The outline is inset by "Unsupported Inset" (2 and 2000 taken as 4),
// opened, quantized on the grid and given the surface's height. A square's
// corner moves the inset along its bisector, so its extents shrink by
// inset / sqrt(2) on each side (rounded).
TEST_F(SurfaceHatchTest, ProjectedEdgesAreTheInsetOutline) {
  struct Case {
    float inset_inches;
    int inset;
  };
  // An unreplaced inset of 2 would leave 1, one of 2000 no square at all.
  for (const Case& c : {Case{0.002f, 3}, Case{2.0f, 3}, Case{0.005f, 4}, Case{0.01f, 7}}) {
    SCOPED_TRACE(c.inset_inches);
    auto region = FlatRegion(0, 0, 1000, 1000);
    region->params.set("Unsupported Inset", c.inset_inches);
    region->params.set("Double Edge Distance", 0.0f);
    N_POLYLIST support, hatch;
    generate_projected_edges(*region, &support, &hatch);
    ASSERT_EQ(support.polylines.count, 1);
    const auto* edge = static_cast<const N_POLYLINE*>(support.polylines.first->data);
    EXPECT_FALSE(edge->vertices.circular());
    EXPECT_EQ(support.min[0], c.inset);
    EXPECT_EQ(support.min[1], c.inset);
    EXPECT_EQ(support.max[0], 1000 - c.inset);
    EXPECT_EQ(support.max[1], 1000 - c.inset);
    const std::vector<V> vertices = Vertices(edge);
    EXPECT_EQ(vertices.front(), vertices.back());  // opened: the cut vertex repeats
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      EXPECT_EQ(vertices[i].z, kTopFaceZ);
      const int dx = vertices[i].x - vertices[i - 1].x;
      const int dy = vertices[i].y - vertices[i - 1].y;
      EXPECT_LE(dx * dx + dy * dy, 50 * 50);  // quantized on the grid size
    }
    EXPECT_EQ(region->outline->polylines.count, 1);  // the outline itself is untouched
  }
}

// With "Double Edge Distance" the edges are averaged into centre lines; a
// hole's edge is left out when "Support Interior Perims" is 0.
TEST_F(SurfaceHatchTest, AveragedEdgesLeaveHolesOutUnlessInteriorPerimsAreSupported) {
  for (float interior : {1.0f, 0.0f}) {
    SCOPED_TRACE(interior);
    auto outline = std::make_unique<N_POLYLIST>();
    N_POLYLINE* outer = Poly(
        {{0, 0, kTopFaceZ}, {2000, 0, kTopFaceZ}, {2000, 2000, kTopFaceZ}, {0, 2000, kTopFaceZ}});
    N_POLYLINE* hole = Poly({{800, 800, kTopFaceZ},
                             {800, 1200, kTopFaceZ},
                             {1200, 1200, kTopFaceZ},
                             {1200, 800, kTopFaceZ}});
    for (N_POLYLINE* ring : {outer, hole}) {
      ring->close();
      ring->calculate_area();
      outline->polylines.append(ring);
    }
    ASSERT_LT(hole->area, 0.0);
    auto region = std::make_unique<SURFACE_REGION>(std::move(outline));
    for (int i = 0; i < region->x_num; ++i)
      for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, kTopFaceZ);
    region->params.set("Double Edge Distance", 0.05f);
    region->params.set("Support Interior Perims", interior);

    N_POLYLIST support, hatch;
    generate_projected_edges(*region, &support, &hatch);
    ASSERT_GT(support.polylines.count, 0);
    bool near_hole = false;
    for (const auto& line : Lines(support)) {
      for (const V& v : line) {
        EXPECT_EQ(v.z, kTopFaceZ);
        if (v.x > 700 && v.x < 1300 && v.y > 700 && v.y < 1300) near_hole = true;
      }
    }
    EXPECT_EQ(near_hole, interior != 0.0f);
  }
}

TEST_F(SurfaceHatchTest, EmptyOutlineGivesNoEdgeLines) {
  for (float double_edge : {0.05f, 0.0f}) {
    SCOPED_TRACE(double_edge);
    auto region = std::make_unique<SURFACE_REGION>(std::make_unique<N_POLYLIST>());
    region->params.set("Double Edge Distance", double_edge);
    N_POLYLIST support, hatch;
    generate_projected_edges(*region, &support, &hatch);
    EXPECT_EQ(support.polylines.count, 0);
  }
}

// ------------------------------------------------------------ braces

std::vector<std::pair<int, int>> BraceAnchors(N_POLYLIST& lines, N_POLYLIST& hatch,
                                              N_POLYLIST& tops, int interval) {
  std::vector<std::pair<int, int>> anchors;
  place_braces(&lines, &hatch, &tops, interval, [&anchors](LIST_ITEM* anchor) {
    const auto* v = static_cast<const N2_VERTEX*>(anchor->data);
    anchors.emplace_back(v->x, v->y);
  });
  return anchors;
}

// An open line gets a brace every two intervals of its length, laid out with
// equal margins at both ends (the vertex nearest each place), and one at its
// middle when it is shorter; none at a vertex whose segments cross a hatch
// chord or a brace line.
TEST_F(SurfaceHatchTest, BraceAnchorsAlongASupportLine) {
  auto straight = [](int vertices) {
    N_POLYLINE* line = new N_POLYLINE();
    for (int k = 0; k < vertices; ++k) line->vertices.append(new_N2_VERTEX(300 * k, 0, 0));
    return line;
  };
  struct Case {
    const char* name;
    int vertices;
    std::vector<N_POLYLINE*> hatch, tops;
    std::vector<int> anchors;
  };
  const std::vector<Case> cases = {
      {"every 1000 of 3000, centred", 11, {}, {}, {600, 1500, 2400}},
      {"not across a hatch chord",
       11,
       {Poly({{1600, -100, 0}, {1600, 0, 0}, {1600, 100, 0}})},
       {},
       {600, 2400}},
      {"not across a brace line", 11, {}, {Poly({{650, -100, 0}, {700, 100, 0}})}, {1500, 2400}},
      {"a hatch line across every segment",
       3,
       {Poly({{100, -50, 0}, {100, 50, 0}}), Poly({{400, -50, 0}, {400, 50, 0}})},
       {},
       {}},
      {"too short: at its middle", 2, {}, {}, {0}},
      {"too short, four vertices", 4, {}, {}, {300}},
      {"a single vertex", 1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    N_POLYLIST lines, hatch, tops;
    lines.polylines.append(straight(c.vertices));
    for (N_POLYLINE* h : c.hatch) hatch.polylines.append(h);
    for (N_POLYLINE* t : c.tops) tops.polylines.append(t);
    std::vector<int> xs;
    for (const auto& [x, y] : BraceAnchors(lines, hatch, tops, 500)) xs.push_back(x);
    EXPECT_EQ(xs, c.anchors);
  }

  // The same line run backwards gets the same braces.
  N_POLYLIST backwards, no_hatch, no_tops;
  N_POLYLINE* line = straight(11);
  line->reverse();
  backwards.polylines.append(line);
  std::vector<int> xs;
  for (const auto& [x, y] : BraceAnchors(backwards, no_hatch, no_tops, 500)) xs.push_back(x);
  EXPECT_EQ(xs, (std::vector<int>{2400, 1500, 600}));
}

// A closed line (an edge round an outline) gets its braces in the middles of
// its runs of smallest and largest x, and of y when it is four spacings long
// or more, and evenly between them: wherever the outline starts and
// whichever way it runs.
TEST_F(SurfaceHatchTest, BraceAnchorsRoundAClosedLineDoNotDependOnItsStart) {
  // The square [0, side]^2 with a vertex every 300, closed, from the k-th
  // corner on, either way round.
  auto square = [](int side, int corner, bool clockwise) {
    std::vector<std::pair<int, int>> ring;
    const int steps = side / 300;
    for (int k = 0; k < steps; ++k) ring.emplace_back(300 * k, 0);
    for (int k = 0; k < steps; ++k) ring.emplace_back(side, 300 * k);
    for (int k = 0; k < steps; ++k) ring.emplace_back(side - 300 * k, side);
    for (int k = 0; k < steps; ++k) ring.emplace_back(0, side - 300 * k);
    if (clockwise) std::reverse(ring.begin(), ring.end());
    const int size = static_cast<int>(ring.size());
    std::rotate(ring.begin(), ring.begin() + corner * steps % size, ring.end());
    ring.push_back(ring.front());
    N_POLYLINE* line = new N_POLYLINE();
    for (const auto& [x, y] : ring) line->vertices.append(new_N2_VERTEX(x, y, 0));
    return line;
  };
  const struct {
    int side;
    std::vector<std::pair<int, int>> anchors;
  } rings[] = {
      // 4800 around: the four middles, nothing between them (1200 apart).
      {1200, {{0, 600}, {600, 0}, {600, 1200}, {1200, 600}}},
      // 2400 around, under four spacings: the middles of the x sides only.
      {600, {{0, 300}, {600, 300}}},
      // 9600 around: the four middles and one between each two of them.
      {2400,
       {{0, 1200},
        {0, 2400},
        {1200, 0},
        {1200, 2400},
        {2400, 0},
        {2400, 1200},
        {0, 0},
        {2400, 2400}}},
  };
  for (const auto& r : rings) {
    for (const bool clockwise : {false, true}) {
      for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(testing::Message()
                     << r.side << (clockwise ? " clockwise" : "") << " from corner " << corner);
        N_POLYLIST lines, hatch, tops;
        lines.polylines.append(square(r.side, corner, clockwise));
        auto anchors = BraceAnchors(lines, hatch, tops, 500);
        std::sort(anchors.begin(), anchors.end());
        auto expected = r.anchors;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(anchors, expected);
      }
    }
  }
}

TEST_F(SurfaceHatchTest, AddBracesStartsOnTheFirstSide) {
  auto region = FlatRegion(0, 0, 1000, 1000);
  region->brace_side = 0;
  N_POLYLIST lines;
  add_braces(*region, &lines);
  EXPECT_EQ(region->brace_side, 1);
}

// ------------------------------------------------------------ hatch ends

TEST_F(SurfaceHatchTest, HatchEndsSnapOntoNearbyEdgeVertices) {
  auto region = FlatRegion(0, 0, 2000, 2000);
  region->params.set("Line Spacing", 0.6f);  // reach 600
  region->support_lines.polylines.append(Poly({{0, 0, 900}, {1000, 0, 910}, {2000, 0, 920}}));
  region->support_lines.polylines.append(Poly({{1000, 2000, 930}, {2000, 2000, 940}}));
  region->hatch_lines.polylines.append(Poly({{990, 100, 0}, {1010, 1900, 0}}, kLineHatch));
  region->hatch_lines.polylines.append(Poly({{1000, 300, 0}, {1000, 1300, 0}}, kLineHatch));
  region->hatch_lines.polylines.append(Poly({{1000, 10, 0}, {1000, 1990, 0}}, kLineBestFit));
  // As near to (0, 0) as to (1000, 0): the vertex met first wins.
  region->hatch_lines.polylines.append(Poly({{500, 0, 0}}, kLineHatch));

  MakeEndsOfHatchLinesEndOnSupportLines(*region);
  const auto lines = Lines(region->hatch_lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::vector<V>{{1000, 0, 910}, {1000, 2000, 930}}));
  // 300 from (1000, 0) snaps; 700 from (1000, 2000) is beyond the reach.
  EXPECT_EQ(lines[1], (std::vector<V>{{1000, 0, 910}, {1000, 1300, 0}}));
  EXPECT_EQ(lines[2], (std::vector<V>{{1000, 10, 0}, {1000, 1990, 0}}));  // best-fit: untouched
  EXPECT_EQ(lines[3], (std::vector<V>{{0, 0, 900}}));

  auto kind = [&region](int line, bool first) {
    LIST_ITEM* it = region->hatch_lines.polylines.nth(line);
    const LIST& v = static_cast<const N_POLYLINE*>(it->data)->vertices;
    return static_cast<const N2_VERTEX*>((first ? v.first : v.last)->data)->kind;
  };
  EXPECT_EQ(kind(0, true), kVertexBraceEnd);
  EXPECT_EQ(kind(0, false), kVertexBraceEnd);
  EXPECT_EQ(kind(1, true), kVertexBraceEnd);
  EXPECT_EQ(kind(1, false), kVertexPlain);
  EXPECT_EQ(kind(2, true), kVertexPlain);
}

}  // namespace
