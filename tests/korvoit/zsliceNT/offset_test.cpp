// Contour offsetting: mitre offset with bevels and the spoke check, the
// bisector offsets, the single-ring offset and the up/down-boundary filter.
// Material lies to the left of every contour; a positive distance shrinks it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

using Points = std::vector<DPOINT>;
using slice_test::MakePolyline;
using slice_test::PointsOf;

// The booleans of the clean-up work on a grid of 1/400 mm in high-fidelity
// mode: positions that went through them are compared this closely.
constexpr double kEngineQuantum = 0.003;

POLYLIST* MakeList(const std::vector<Points>& rings) {
  auto list = std::make_unique<POLYLIST>(3, 0.5, 0.75);
  for (const Points& r : rings) list->append_polyline(MakePolyline(r));
  return list.release();
}

bool Near(DPOINT a, DPOINT b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Same points in the same cyclic order (any start vertex).
bool SameRing(const Points& actual, const Points& expected, double tol) {
  if (actual.size() != expected.size()) return false;
  const std::size_t n = actual.size();
  for (std::size_t start = 0; start < n; ++start) {
    bool all = true;
    for (std::size_t i = 0; i < n && all; ++i) {
      all = Near(actual[(start + i) % n], expected[i], tol);
    }
    if (all) return true;
  }
  return false;
}

std::string Describe(const std::vector<Points>& rings) {
  std::string text;
  for (const Points& r : rings) {
    text += "[";
    for (const DPOINT& p : r) text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    text += " ]";
  }
  return text;
}

// Every expected ring matches one ring of the list, in any list order.
void ExpectRings(const POLYLIST* list, const std::vector<Points>& expected,
                 double tol = kEngineQuantum) {
  std::vector<Points> actual;
  for (const POLYLINE* p = list ? list->head : nullptr; p != nullptr; p = p->next) {
    EXPECT_TRUE(p->is_closed());
    actual.push_back(PointsOf(*p));
  }
  ASSERT_EQ(actual.size(), expected.size()) << Describe(actual);
  std::vector<bool> used(actual.size(), false);
  for (const Points& e : expected) {
    bool found = false;
    for (std::size_t i = 0; i < actual.size() && !found; ++i) {
      if (!used[i] && SameRing(actual[i], e, tol)) used[i] = found = true;
    }
    EXPECT_TRUE(found) << "missing" << Describe({e}) << " in" << Describe(actual);
  }
}

using Offset = std::function<POLYLIST*(POLYLIST*, double)>;

const Offset kMitre = [](POLYLIST* l, double d) { return POLYLIST::layer_compensate(l, d, 1); };
const Offset kBisector = [](POLYLIST* l, double d) {
  return POLYLIST::layer_compensate_New(l, d, 1);
};
const Offset kRaw = [](POLYLIST* l, double d) { return POLYLIST::layer_compensate_raw(l, d); };

const Points kSquare = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
const double kDiag = 10.0 / std::sqrt(2.0);  // a corner's move along its bisector, d = 10

class OffsetTest : public slice_test::SlicerTest {};

TEST_F(OffsetTest, SquaresAndHolesMoveToTheLeftOfTheirContours) {
  struct Case {
    std::string name;
    Offset offset;
    bool hifi;
    std::vector<Points> input;
    double distance;
    std::vector<Points> expected;
  };
  const Points hole = {{140, 140}, {140, 160}, {160, 160}, {160, 140}};  // clockwise
  const std::vector<Case> cases = {
      {"mitre, shrink",
       kMitre,
       true,
       {kSquare},
       10,
       {{{110, 110}, {190, 110}, {190, 190}, {110, 190}}}},
      {"mitre, grow", kMitre, true, {kSquare}, -10, {{{90, 90}, {210, 90}, {210, 210}, {90, 210}}}},
      {"mitre, hole grows as material shrinks",
       kMitre,
       true,
       {kSquare, hole},
       5,
       {{{105, 105}, {195, 105}, {195, 195}, {105, 195}},
        {{135, 135}, {135, 165}, {165, 165}, {165, 135}}}},
      {"mitre, grown past the origin: cut off at 0",
       kMitre,
       true,
       {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
       -10,
       {{{0, 0}, {110, 0}, {110, 110}, {0, 110}}}},
      {"mitre, slice units",
       kMitre,
       false,
       {kSquare},
       10,
       {{{110, 110}, {190, 110}, {190, 190}, {110, 190}}}},
      {"bisector, shrink",
       kBisector,
       true,
       {kSquare},
       10,
       {{{100 + kDiag, 100 + kDiag},
         {200 - kDiag, 100 + kDiag},
         {200 - kDiag, 200 - kDiag},
         {100 + kDiag, 200 - kDiag}}}},
      {"bisector, slice units rounded",
       kBisector,
       false,
       {kSquare},
       10,
       {{{107, 107}, {193, 107}, {193, 193}, {107, 193}}}},
      {"raw bisector, grow",
       kRaw,
       true,
       {kSquare},
       -10,
       {{{100 - kDiag, 100 - kDiag},
         {200 + kDiag, 100 - kDiag},
         {200 + kDiag, 200 + kDiag},
         {100 - kDiag, 200 + kDiag}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state().ui->HiFi = c.hifi ? 1 : 0;
    const std::unique_ptr<POLYLIST> out(c.offset(MakeList(c.input), c.distance));
    ExpectRings(out.get(), c.expected);
  }
}

TEST_F(OffsetTest, NothingToOffsetReturnsTheListItself) {
  // A collinear vertex shows that no smoothing happened.
  const Points with_mid = {{100, 100}, {150, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (const Offset& offset : {kMitre, kBisector, kRaw}) {
    const std::unique_ptr<POLYLIST> list(MakeList({with_mid}));
    EXPECT_EQ(offset(list.get(), 0.0), list.get());
    EXPECT_EQ(list->head->vertex_count(), 5);
    const std::unique_ptr<POLYLIST> empty(MakeList({}));
    EXPECT_EQ(offset(empty.get(), 5.0), empty.get());
    EXPECT_EQ(offset(nullptr, 5.0), nullptr);
  }
  // Smoothing first leaves nothing: no list at all.
  EXPECT_EQ(POLYLIST::layer_compensate(MakeList({{{0, 0}, {5, 0}, {10, 0}}}), 1, 1), nullptr);
  EXPECT_EQ(POLYLIST::layer_compensate_New(MakeList({{{0, 0}, {5, 0}, {10, 0}}}), 1, 1), nullptr);
}

TEST_F(OffsetTest, MitreCornersBevelsAndTheSpokeCheck) {
  // A notch whose tip turns right by more than 90 degrees: two bevel vertices
  // there. The two spikes beside it turn left sharply but their mitres stay
  // within the shorter edge, so they keep one vertex each.
  const std::unique_ptr<POLYLIST> notch(POLYLIST::layer_compensate(
      MakeList({{{0, 0}, {100, 0}, {100, 100}, {50, 10}, {0, 100}}}), 1, 1));
  ExpectRings(
      notch.get(),
      {{{1, 1}, {99, 1}, {99, 96.14085}, {50.38852, 8.64020}, {49.61148, 8.64020}, {1, 96.14085}}});

  // A chamfer too short to survive the offset: the first of its two mitre
  // vertices lies behind the second one's spoke and is dropped; the union
  // alone would have left the corner at (90, 90).
  const std::unique_ptr<POLYLIST> chamfer(POLYLIST::layer_compensate(
      MakeList({{{0, 0}, {100, 0}, {100, 99}, {99, 100}, {0, 100}}}), 10, 1));
  ExpectRings(chamfer.get(), {{{10, 10}, {90, 10}, {94.85786, 90}, {10, 90}}});
}

TEST_F(OffsetTest, AStripThinnerThanTwiceTheDistanceDisappears) {
  const Points strip = {{0, 0}, {100, 0}, {100, 4}, {0, 4}};
  const std::unique_ptr<POLYLIST> mitre(POLYLIST::layer_compensate(MakeList({strip}), 3, 1));
  EXPECT_TRUE(mitre == nullptr || mitre->empty());  // removed by the union
  const std::unique_ptr<POLYLIST> bisector(POLYLIST::layer_compensate_New(MakeList({strip}), 3, 1));
  ASSERT_NE(bisector, nullptr);  // dropped as inside out before any clean-up
  EXPECT_TRUE(bisector->empty());
  EXPECT_EQ(bisector->layer, 3u);
  const std::unique_ptr<POLYLIST> raw(POLYLIST::layer_compensate_raw(MakeList({strip}), 3));
  ASSERT_EQ(raw->polyline_count(), 1);  // no checks: the flipped ring stays
  EXPECT_LT(raw->head->calcPolyArea(), 0.0);
}

TEST_F(OffsetTest, RawOffsetKeepsKindsAndLayer) {
  auto list = std::make_unique<POLYLIST>(9, 2.0, 2.25);
  POLYLINE* ring = MakePolyline({{100, 100}, {150, 100}, {200, 100}, {200, 200}, {100, 200}}, true,
                                {1, 2, 3, 4, 5});
  ring->kind = 7;
  list->append_polyline(ring);
  const std::unique_ptr<POLYLIST> out(POLYLIST::layer_compensate_raw(list.release(), 1));
  EXPECT_EQ(out->layer, 9u);
  EXPECT_EQ(out->bottom_z, 2.0);
  EXPECT_EQ(out->top_z, 2.25);
  ASSERT_EQ(out->polyline_count(), 1);
  const POLYLINE& p = *out->head;
  EXPECT_EQ(p.kind, 7);
  std::vector<std::int32_t> kinds;
  const VERTEX* v = p.first;
  do {
    kinds.push_back(v->kind);
    v = v->next;
  } while (v != p.first);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  const double k = 1.0 / std::sqrt(2.0);
  EXPECT_TRUE(SameRing(
      PointsOf(p),
      {{100 + k, 100 + k}, {150, 101}, {200 - k, 100 + k}, {200 - k, 200 - k}, {100 + k, 200 - k}},
      1e-6));
}

TEST_F(OffsetTest, RepeatedVerticesAndOpenChainsStillGiveFiniteRings) {
  // Unsmoothed input with a repeated corner: the repeat has no edge
  // direction of its own and takes its neighbours' (no NaN positions).
  const std::unique_ptr<POLYLIST> repeated(POLYLIST::layer_compensate(
      MakeList({{{100, 100}, {200, 100}, {200, 100}, {200, 200}, {100, 200}}}), 10, 0));
  ExpectRings(repeated.get(), {{{110, 110}, {190, 110}, {190, 190}, {110, 190}}});

  // An open chain is offset as the ring it outlines.
  auto list = std::make_unique<POLYLIST>(3, 0.5, 0.75);
  auto chain = std::make_unique<POLYLINE>();
  for (const DPOINT& pt : kSquare) {
    auto v = std::make_unique<VERTEX>(pt, 0);
    chain->append_vertex(v.get(), 1);
    v.release();
  }
  list->append_polyline(chain.release());
  const std::unique_ptr<POLYLIST> out(POLYLIST::layer_compensate(list.release(), 10, 0));
  ExpectRings(out.get(), {{{110, 110}, {190, 110}, {190, 190}, {110, 190}}});

  // A ring on one point has nothing to offset.
  const std::unique_ptr<POLYLIST> dot(MakeList({{{5, 5}, {5, 5}, {5, 5}}}));
  EXPECT_EQ(POLYLIST::polylineCompensate(dot->head, 1), nullptr);
}

TEST_F(OffsetTest, InsetMovesAVertexAlongItsBisector) {
  struct Case {
    std::string name;
    DPOINT previous, vertex, next;
    double distance;
    DPOINT expected;
  };
  const double k = 10.0 / std::sqrt(2.0);
  const std::vector<Case> cases = {
      {"collinear edges: along the left normal", {0, 0}, {10, 0}, {20, 0}, 2, {10, 2}},
      {"left corner of a square", {100, 100}, {200, 100}, {200, 200}, 10, {200 - k, 100 + k}},
      {"negative distance grows", {100, 100}, {200, 100}, {200, 200}, -10, {200 + k, 100 - k}},
      {"edges folding back", {0, 0}, {10, 0}, {0, 0}, 3, {10, 3}},
      {"repeated previous point: unchanged", {10, 0}, {10, 0}, {20, 5}, 3, {10, 0}},
      {"repeated next point: unchanged", {0, 0}, {10, 0}, {10, 0}, 3, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DPOINT moved = POLYLIST::inset(c.previous, c.vertex, c.next, c.distance);
    EXPECT_NEAR(moved.x, c.expected.x, 1e-5);
    EXPECT_NEAR(moved.y, c.expected.y, 1e-5);
  }
}

TEST_F(OffsetTest, PolylineCompensateOffsetsOneRingAndLeavesIt) {
  const std::unique_ptr<POLYLIST> list(MakeList({kSquare}));
  const std::unique_ptr<POLYLIST> out(POLYLIST::polylineCompensate(list->head, 10));
  ExpectRings(out.get(), {{{110, 110}, {190, 110}, {190, 190}, {110, 190}}});
  ASSERT_EQ(list->polyline_count(), 1);
  EXPECT_EQ(list->head->owner, list.get());
  EXPECT_EQ(PointsOf(*list->head), kSquare);

  EXPECT_EQ(POLYLIST::polylineCompensate(list->head, 0), nullptr);
  EXPECT_EQ(POLYLIST::polylineCompensate(nullptr, 10), nullptr);
  POLYLINE empty;
  EXPECT_EQ(POLYLIST::polylineCompensate(&empty, 10), nullptr);
}

TEST_F(OffsetTest, FilterKeepsHolesAndOuterRingsWhoseOffsetSurvives) {
  const Points big = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const Points hole = {{40, 40}, {40, 60}, {60, 60}, {60, 40}};
  const Points small = {{200, 200}, {204, 200}, {204, 204}, {200, 204}};  // gone at d = 5
  const std::unique_ptr<POLYLIST> out(
      POLYLIST::filterUpDownBoundaries(MakeList({big, small, hole}), 5));
  ExpectRings(out.get(), {big, hole});

  const std::unique_ptr<POLYLIST> list(MakeList({big}));
  EXPECT_EQ(POLYLIST::filterUpDownBoundaries(list.get(), 0), list.get());
  EXPECT_EQ(POLYLIST::filterUpDownBoundaries(nullptr, 5), nullptr);
}

}  // namespace
