/*
 * Tests N_POLYLINE, an integer-coordinate polyline that keeps its N2_VERTEX records in a LIST; a
 * closed polyline is one whose list is circular. Small helpers build a line from points and read
 * it back as points, so that most checks compare whole shapes after a single operation. The
 * operations measure, inset, thin, subdivide, extend and cut lines, convert them from float
 * sources, and write and read them as files. Vertex marks such as kind, kept and end_mark steer
 * several of these, so tests set them directly on the stored vertices. The part's unit is shared
 * state, which the main fixture resets after each test.
 */
#include "korvoit/SupportGeneration/n_polyline.h"

#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/SupportGeneration/units.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

namespace fs = std::filesystem;
using P = vertex_fixture::Pt;
using vertex_fixture::Captured;
using vertex_fixture::Contents;
using vertex_fixture::File;
using vertex_fixture::Put;
using vertex_fixture::StreamOf;

// Points are appended before closing, because close() decides by the vertices already present:
// with two of them the line stays open. The list takes over the new vertices, and the returned
// pointer is just the caller's own line.
N_POLYLINE* Line(N_POLYLINE& line, const std::vector<P>& points, bool closed) {
  for (const P& p : points) line.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  if (closed) line.close();
  return &line;
}

std::vector<N2_VERTEX*> Vertices(const N_POLYLINE& line) {
  std::vector<N2_VERTEX*> out;
  const LIST& list = line.vertices;
  // In a closed polyline the last item links back to the first, so the walk has to stop at
  // list.last and not wait for a null link.
  for (LIST_ITEM* it = list.first; it; it = it == list.last ? nullptr : it->next)
    out.push_back(static_cast<N2_VERTEX*>(it->data));
  return out;
}

std::vector<P> Points(const N_POLYLINE& line) {
  std::vector<P> out;
  for (N2_VERTEX* v : Vertices(line)) out.push_back({v->x, v->y, v->z});
  return out;
}

bool Closed(const N_POLYLINE& line) { return line.vertices.circular() != 0; }

// Counter-clockwise seen from above, which gives it a positive area and makes a positive inset
// move inward.
const std::vector<P> kSquare = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};

class NPolylineTest : public ::testing::Test {
 protected:
  // A test may switch the part to millimetres through inch_part(); without the reset that would
  // change the conversions in later tests.
  void TearDown() override { ResetMeshState(); }
};

// ------------------------------------------------------------------ vertex

TEST_F(NPolylineTest, VertexLayoutAndDefaults) {
  // Checked at compile time, since these offsets match the 24-byte vertex record of the binary
  // file form tested further down.
  static_assert(offsetof(N2_VERTEX, kind) == 12 && offsetof(N2_VERTEX, end_mark) == 14 &&
                offsetof(N2_VERTEX, aux_z) == 16 && offsetof(N2_VERTEX, kept) == 20);
  std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> v(new_N2_VERTEX(), &delete_N2_VERTEX);
  EXPECT_EQ(v->x, 0);
  EXPECT_EQ(v->kind, 0);
  EXPECT_EQ(v->end_mark, 0);
  EXPECT_EQ(v->aux_z, 99999);
  EXPECT_EQ(v->kept, 0);
}

TEST_F(NPolylineTest, FloatVerticesConvertByThePartUnit) {
  // In an inch part one unit becomes 1000: 1.25 gives 1250.
  O_VERTEX inches{1.25f, -0.5f, 2.0f};
  N2_VERTEX v(&inches, kEndMarkExtended);
  EXPECT_EQ((P{v.x, v.y, v.z}), (P{1250, -500, 2000}));
  EXPECT_EQ(v.end_mark, 56);
  EXPECT_EQ(v.aux_z, 99999);

  *inch_part() = 0;  // millimetres
  O_VERTEX mm{127.0f, 10.0f, -3.0f};
  N2_VERTEX w(&mm);
  // The factor is about 39.37 per millimetre and the result is cut towards zero, so -3 gives -118.
  // The expected value repeats the double arithmetic, because 127 mm may land just beside 5000.
  EXPECT_EQ(w.x, static_cast<int>(127.0 * (1000.0 / 25.4)));
  EXPECT_EQ(w.z, static_cast<int>(-3.0 * (1000.0 / 25.4)));
}

TEST_F(NPolylineTest, AddVertexRoundsHalfUp) {
  LIST list;
  LIST_ITEM* item = list.AddVertex(1.4f, 1.5f, -0.7f);
  ASSERT_EQ(list.last, item);
  auto* v = static_cast<N2_VERTEX*>(item->data);
  // These values fit adding 0.5 and cutting towards zero: 1.9 gives 1, 2.0 gives 2, and -0.7
  // becomes -0.2 and then 0.
  EXPECT_EQ((P{v->x, v->y, v->z}), (P{1, 2, 0}));
  EXPECT_EQ(v->kind, 0);
  EXPECT_EQ(v->end_mark, 0);
  EXPECT_EQ(v->aux_z, 99999);
  list.wipe_out();  // AddVertex vertices are released like every list datum
}

// ------------------------------------------------------------ area, extents

TEST_F(NPolylineTest, SquareAreaAndDump) {
  N_POLYLINE ccw;
  Line(ccw, kSquare, true);
  EXPECT_DOUBLE_EQ(ccw.calculate_area(), 1000000.0);
  // The return value is the signed area, while the member stores twice that.
  EXPECT_DOUBLE_EQ(ccw.area, 2000000.0);

  N_POLYLINE cw;
  Line(cw, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}, true);
  EXPECT_DOUBLE_EQ(cw.calculate_area(), -1000000.0);
  // ascii_dump() prints the stored extents, so they are computed beforehand. The negative area of
  // the clockwise ring is what makes it an excluding polygon.
  cw.calculate_extents();
  EXPECT_EQ(Captured([&](FILE* f) { cw.ascii_dump(f); }),
            "Excluding polygon, 4 vertices\n"
            "Max     1000     1000        0,  Min        0        0        0\n"
            "       0        0        0\n"
            "       0     1000        0\n"
            "    1000     1000        0\n"
            "    1000        0        0\n");

  N_POLYLINE open;
  Line(open, kSquare, false);
  // An open line encloses nothing, so its area is 0, and its length lacks the closing side: 3000
  // against 4000 for the ring.
  EXPECT_DOUBLE_EQ(open.calculate_area(), 0.0);
  EXPECT_DOUBLE_EQ(open.length(), 3000.0);
  EXPECT_DOUBLE_EQ(ccw.length(), 4000.0);

  N_POLYLINE empty;
  empty.calculate_extents();
  EXPECT_EQ(empty.min[0], kEmptyMin);
  EXPECT_EQ(empty.max[2], kEmptyMax);
  EXPECT_DOUBLE_EQ(empty.length(), 0.0);

  ccw.reverse();
  // reverse() already flips the sign of the stored area; this is checked before calculate_area()
  // writes it anew.
  EXPECT_DOUBLE_EQ(ccw.area, -2000000.0);
  EXPECT_DOUBLE_EQ(ccw.calculate_area(), -1000000.0);
}

TEST_F(NPolylineTest, ExtentVertsTakeTheEndsOfTheLongerAxis) {
  N_POLYLINE line;
  Line(line, {{500, 10, 1}, {0, 0, 2}, {1000, 20, 3}, {700, -5, 4}}, false);
  // extent_verts() looks for vertices lying on the stored extents. Here x spans 1000 and y only
  // 25, so the vertices at x = 0 and x = 1000 are chosen, not those at y = -5 and y = 20.
  line.calculate_extents();
  N2_VERTEX lo, hi;
  line.extent_verts(&lo, &hi);
  EXPECT_EQ((P{lo.x, lo.y, lo.z}), (P{0, 0, 2}));
  EXPECT_EQ((P{hi.x, hi.y, hi.z}), (P{1000, 20, 3}));
}

// -------------------------------------------------------------------- inset

TEST_F(NPolylineTest, InsetMovesSquareCornersAlongTheDiagonal) {
  N_POLYLINE square;
  Line(square, kSquare, true);
  // The distance is measured along the corner's diagonal, so each coordinate changes by
  // 100/sqrt(2), about 70.7, giving 71 and 929. The sides themselves move in by about 71, not by
  // 100.
  EXPECT_EQ(square.inset(100.0f), 1);
  EXPECT_TRUE(Closed(square));
  EXPECT_EQ(Points(square),
            (std::vector<P>{{71, 71, 0}, {929, 71, 0}, {929, 929, 0}, {71, 929, 0}}));

  // Outward for a negative distance.
  N_POLYLINE grown;
  Line(grown, kSquare, true);
  EXPECT_EQ(grown.inset(-100.0f), 1);
  // -70.71 plus 0.5 is cut to -70, so the outward result is not the exact mirror image of the
  // inward 71.
  EXPECT_EQ(Points(grown)[0], (P{-70, -70, 0}));
}

TEST_F(NPolylineTest, InsetFailsOnOpenOrTooSmallPolylines) {
  N_POLYLINE open;
  Line(open, kSquare, false);
  // A refused inset returns 0 and leaves the points and the open state untouched.
  EXPECT_EQ(open.inset(100.0f), 0);
  EXPECT_FALSE(Closed(open));
  EXPECT_EQ(Points(open), kSquare);

  // Points closer than half the distance go first; a ring keeps three.
  N_POLYLINE tiny;
  Line(tiny, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
  // All four sides of 10 are below the limit of 50, yet only one vertex goes, and the call still
  // reports success.
  EXPECT_EQ(tiny.inset(100.0f), 1);
  EXPECT_EQ(tiny.vertices.count, 3);
  EXPECT_TRUE(Closed(tiny));
}

TEST_F(NPolylineTest, InsetCornerEdgeCases) {
  N2_VERTEX a(0, 0, 7), b(0, 0, 7), c(100, 0, 7);
  b.kind = kVertexBraceCarrier;
  // This is the free function for a single corner. It returns a newly allocated vertex that the
  // caller must release with delete_N2_VERTEX().
  std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> same(inset(&a, &b, &c, 10.0f),
                                                        &delete_N2_VERTEX);
  EXPECT_EQ(same->kind, kVertexBraceCarrier) << "a zero-length edge keeps the vertex as it is";

  // Edges that run back on themselves use the replacement direction
  // (1, -0): the vertex moves to (0, -10), and -9.5 truncates to -9.
  N2_VERTEX p(100, 0, 0), q(0, 0, 0);
  std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> back(inset(&p, &q, &p, 10.0f),
                                                        &delete_N2_VERTEX);
  EXPECT_EQ((P{back->x, back->y, back->z}), (P{0, -9, 0}));
}

// --------------------------------------------------------- close vertices

TEST_F(NPolylineTest, RemoveClosePointsStopsAtThreeOnClosedPolylines) {
  N_POLYLINE closed;
  Line(closed, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  // Every side is shorter than 10, so only the lower bound of three vertices stops the thinning.
  closed.remove_close_points(10);
  EXPECT_EQ(closed.vertices.count, 3);
  EXPECT_TRUE(Closed(closed));

  // On an open polyline the last vertex can go too.
  N_POLYLINE open;
  Line(open, {{0, 0, 0}, {5, 0, 0}, {100, 0, 0}, {104, 0, 0}}, false);
  open.remove_close_points(10);
  // (5,0,0) is 5 from the vertex before it and (104,0,0) is 4 from (100,0,0), both under 10, so
  // both go.
  EXPECT_EQ(Points(open), (std::vector<P>{{0, 0, 0}, {100, 0, 0}}));

  // The 3-D form measures Z too and keeps brace carriers.
  N_POLYLINE strand;
  Line(strand, {{0, 0, 0}, {0, 0, 50}, {0, 0, 52}, {0, 0, 100}, {0, 0, 103}}, false);
  Vertices(strand)[2]->kind = kVertexBraceCarrier;
  strand.remove_close_points_3D(10);
  // The vertex at 52 is only 2 above its neighbour but is a brace carrier, so it stays; the
  // unmarked one at 103 goes. In plan view all five points coincide, so only a distance that
  // includes Z can tell them apart.
  EXPECT_EQ(Points(strand), (std::vector<P>{{0, 0, 0}, {0, 0, 50}, {0, 0, 52}, {0, 0, 100}}));
}

TEST_F(NPolylineTest, FilterCloseVertices) {
  const std::vector<P> run = {{0, 0, 0},   {10, 0, 0},  {20, 0, 0},
                              {100, 0, 0}, {105, 0, 0}, {110, 0, 0}};
  N_POLYLINE mode1;
  Line(mode1, run, false);
  // The return value is the number removed. 10 and 20 lie within 50 of 0, and 105 lies within 50
  // of 100; 110 does too but is the end of the line.
  EXPECT_EQ(mode1.FilterCloseVertices(0, 50.0f, 1), 3);
  EXPECT_EQ(Points(mode1), (std::vector<P>{{0, 0, 0}, {100, 0, 0}, {110, 0, 0}}))
      << "the last vertex of an open polyline is never removed";

  N_POLYLINE kept;
  Line(kept, run, false);
  // A vertex marked kept is protected from the filter unless the first argument is 1. The first
  // call removes nothing, so the second one starts from the same six vertices.
  for (N2_VERTEX* v : Vertices(kept)) v->kept = 1;
  EXPECT_EQ(kept.FilterCloseVertices(0, 50.0f, 2), 0);
  EXPECT_EQ(kept.FilterCloseVertices(1, 50.0f, 2), 3) << "the ignore-CAD switch lets them go";

  N_POLYLINE ring;
  Line(ring, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 1010, 0}}, true);
  // (0,1010,0) lies only 10 from (0,1000,0).
  EXPECT_EQ(ring.FilterCloseVertices(0, 50.0f, 1), 1) << "the last vertex of a ring is a candidate";
  EXPECT_TRUE(Closed(ring));

  N_POLYLINE three;
  Line(three, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  // With just three vertices nothing is removed, although they are only 1 apart.
  EXPECT_EQ(three.FilterCloseVertices(0, 50.0f, 1), 0);
}

TEST_F(NPolylineTest, RemoveShallowPointsNeedsFourVertices) {
  N_POLYLINE three;
  Line(three, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, false);
  three.remove_shallow_points(178.0);
  EXPECT_EQ(three.vertices.count, 3);

  N_POLYLINE four;
  Line(four, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {200, 100, 0}}, false);
  four.remove_shallow_points(178.0);
  // The angle at (100,0,0) is 180 degrees, above the limit of 178, so that vertex goes. At
  // (200,0,0) the line turns by a right angle and the vertex stays.
  EXPECT_EQ(Points(four), (std::vector<P>{{0, 0, 0}, {200, 0, 0}, {200, 100, 0}}));

  // 3-D: a bend in Z keeps the vertex; a distance limit keeps far corners.
  N_POLYLINE bent;
  Line(bent, {{0, 0, 0}, {100, 0, 50}, {200, 0, 0}, {300, 0, 0}}, false);
  bent.remove_shallow_points_3D(178.0);
  // Seen from the side, the angles at both inner vertices are well below 178, so neither is
  // dropped, although the line is straight in plan view.
  EXPECT_EQ(bent.vertices.count, 4);
  N_POLYLINE straight;
  Line(straight, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, false);
  straight.remove_shallow_points_3D(178.0, 178.0, 178.0, 150);
  EXPECT_EQ(straight.vertices.count, 4) << "a and c lie 200 apart, beyond 150";
  straight.remove_shallow_points_3D(178.0, 178.0, 178.0, 250);
  // Only one goes: whichever inner vertex is removed first, the neighbours of the other are then
  // 300 apart, beyond 250.
  EXPECT_EQ(straight.vertices.count, 3);
}

TEST_F(NPolylineTest, CornerAngles) {
  N2_VERTEX a(0, 0, 0), b(100, 0, 0), c(100, 100, 0), far(200, 0, 0), up(200, 0, 100);
  // The angle is the one at the middle argument, in degrees, so 180 means straight on.
  EXPECT_NEAR(angle_between(&a, &b, &c), 90.0, 1e-3);
  EXPECT_NEAR(angle_between(&a, &b, &far), 180.0, 1e-3);
  EXPECT_EQ(angle_between(&a, &a, &c), 180.0f) << "coinciding points count as straight";
  // From b the two directions in the ZX plane are (-1,0) and (1,1), which are 135 degrees apart.
  EXPECT_NEAR(zx_angle(&a, &b, &up), 135.0, 1e-3);
  EXPECT_EQ(zy_angle(&a, &b, &far), 180.0) << "all on one YZ point";
}

// ------------------------------------------------------------- quantisation

TEST_F(NPolylineTest, QuantizeSplitsLongSegments) {
  struct Case {
    int length;
    std::vector<int> xs;
  };
  // A remainder of 4 after the last full step is absorbed into the final segment, while one of 50
  // gets a segment of its own. The original end point is kept in each case.
  const std::vector<Case> cases = {
      {1000, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
      {104, {0, 104}},
      {150, {0, 100, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    N_POLYLINE line;
    Line(line, {{0, 0, 0}, {c.length, 0, 0}}, false);
    line.quantize(100);
    std::vector<int> xs;
    for (N2_VERTEX* v : Vertices(line)) {
      xs.push_back(v->x);
      // quantize() marks all vertices as kept, the ends included, which protects them from
      // FilterCloseVertices() unless that is told to ignore the mark.
      EXPECT_EQ(v->kept, 1);
    }
    EXPECT_EQ(xs, c.xs);
  }
}

TEST_F(NPolylineTest, QuantizeClosedTriangleRepeatsItsFirstVertex) {
  N_POLYLINE triangle;
  Line(triangle, {{0, 0, 0}, {50, 0, 0}, {0, 50, 0}}, true);
  triangle.quantize(100);
  EXPECT_TRUE(Closed(triangle));
  // No side is longer than 100, so nothing is split, but the start appears again as a fourth
  // vertex. Code that walks a quantized ring must expect this pair of equal points.
  EXPECT_EQ(Points(triangle), (std::vector<P>{{0, 0, 0}, {50, 0, 0}, {0, 50, 0}, {0, 0, 0}}));
}

TEST_F(NPolylineTest, QuantizeCopiesFieldsAndClearsBraceKinds) {
  N_POLYLINE brace;
  brace.type = kLineBrace;
  Line(brace, {{0, 0, 0}, {300, 0, 300}}, false);
  Vertices(brace)[0]->kind = kVertexBraceEnd;
  Vertices(brace)[0]->aux_z = 42;
  brace.quantize(100);
  // The vertices are fetched again, since an earlier vector would not hold the inserted ones.
  std::vector<N2_VERTEX*> v = Vertices(brace);
  // The step counts in plan view: 300 in x gives three segments. Measured along the slope, the
  // length would be about 424.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0]->kind, kVertexBraceEnd);
  EXPECT_EQ((P{v[1]->x, v[1]->y, v[1]->z}), (P{100, 0, 100}));
  // The new point takes aux_z from the vertex its segment starts at, but not the brace kind, so a
  // brace end stays a single vertex.
  EXPECT_EQ(v[1]->kind, 0);
  EXPECT_EQ(v[1]->aux_z, 42);

  // A step of 0 or less changes nothing (and must not loop for ever).
  N_POLYLINE line;
  Line(line, {{0, 0, 0}, {1000, 0, 0}}, false);
  line.quantize(0);
  line.quantize(-5);
  line.quantize_z(0);
  EXPECT_EQ(line.vertices.count, 2);
}

TEST_F(NPolylineTest, QuantizeZTruncatesAndKeepsMarks) {
  N_POLYLINE strand;
  Line(strand, {{0, 0, 0}, {10, 0, 250}}, false);
  Vertices(strand)[0]->kind = kVertexBraceCarrier;
  strand.quantize_z(100);
  std::vector<N2_VERTEX*> v = Vertices(strand);
  ASSERT_EQ(v.size(), 4u);
  // Steps are taken in Z here: 100 of 250 is 0.4 of the way, so x is 4, and 200 of 250 gives 8.
  // The last piece covers the remaining 50.
  EXPECT_EQ((P{v[1]->x, v[1]->y, v[1]->z}), (P{4, 0, 100}));
  EXPECT_EQ((P{v[2]->x, v[2]->y, v[2]->z}), (P{8, 0, 200}));
  // Unlike quantize() on the brace above, quantize_z() hands the kind on to new points and does
  // not mark them as kept.
  EXPECT_EQ(v[1]->kind, kVertexBraceCarrier);
  EXPECT_EQ(v[1]->kept, 0);
}

// ---------------------------------------------------------------- extension

TEST_F(NPolylineTest, ExtendAddsHalfTheShortfallAtEachEnd) {
  N_POLYLINE line;
  Line(line, {{0, 0, 5}, {100, 0, 5}}, false);
  line.extend(300);
  // The line is 100 long and 200 short of the target, so each end gets a new vertex 100 further
  // out, at the same height. The old ends remain as inner points.
  EXPECT_EQ(Points(line), (std::vector<P>{{-100, 0, 5}, {0, 0, 5}, {100, 0, 5}, {200, 0, 5}}));
  EXPECT_EQ(Vertices(line).front()->end_mark, kEndMarkExtended);
  EXPECT_EQ(Vertices(line).back()->end_mark, kEndMarkExtended);

  line.extend(300);  // long enough now
  EXPECT_EQ(line.vertices.count, 4);

  N_POLYLINE best_fit;
  best_fit.type = kLineBestFit;
  Line(best_fit, {{0, 0, 0}, {100, 0, 0}}, false);
  best_fit.extend(300);
  // Best-fit lines are left at their own length, however short.
  EXPECT_EQ(best_fit.vertices.count, 2);

  N_POLYLINE point;
  Line(point, {{7, 7, 0}, {7, 7, 0}}, false);
  point.extend(300);
  EXPECT_EQ(point.vertices.count, 2) << "no direction, no extension";
}

TEST_F(NPolylineTest, BraceExtensionsReplaceTheLine) {
  N_POLYLINE up;
  Line(up, {{0, 0, 0}, {50, 0, 9}, {100, 0, 0}}, false);
  N2_VERTEX* middle = Vertices(up)[1];  // one of its own vertices
  // The middle vertex belongs to the line that is being rebuilt, so its data must be taken over
  // before the old vertices are released.
  up.extend_brace_upline(300, middle);
  EXPECT_EQ(Points(up), (std::vector<P>{{-100, 0, 0}, {50, 0, 9}, {200, 0, 0}}));

  N_POLYLINE down;
  Line(down, {{0, 0, 0}, {100, 0, 0}}, false);
  down.extend_brace_downline(300);
  // The old end points are replaced, not kept as inner points as extend() does; the up line
  // differs only by its middle vertex.
  EXPECT_EQ(Points(down), (std::vector<P>{{-100, 0, 0}, {200, 0, 0}}));

  N_POLYLINE stuck;
  Line(stuck, {{0, 0, 0}, {0, 0, 0}}, false);
  stuck.extend_brace_downline(300);
  EXPECT_EQ(stuck.vertices.count, 2);
}

TEST_F(NPolylineTest, SmallVertexOperations) {
  N_POLYLINE strand;
  Line(strand, {{0, 0, 100}, {0, 0, 50}, {0, 0, 0}}, false);
  strand.MakeEndsStrandsGoDown(2);
  strand.shift_z(1);
  // The shift raises all three by 1, so before it the heights were 90, 50 and -10: only the two
  // ends had been lowered, by 10 each.
  EXPECT_EQ(Points(strand), (std::vector<P>{{0, 0, 91}, {0, 0, 51}, {0, 0, -9}}));

  // Finds the polyline that a list item belongs to; a null item has no owner and gives null.
  EXPECT_EQ(owner(strand.vertices.first->next), &strand);
  EXPECT_EQ(owner(nullptr), nullptr);

  N_POLYLINE two;
  Line(two, {{0, 0, 0}, {1, 1, 1}}, true);
  EXPECT_FALSE(Closed(two)) << "two vertices never close";
  N_POLYLINEclose(&two);
  EXPECT_FALSE(Closed(two));
}

TEST_F(NPolylineTest, OpenCutsAtTheExtremeVertex) {
  N_POLYLINE square;
  Line(square, kSquare, true);
  square.open();  // extents not computed yet: computed first
  EXPECT_FALSE(Closed(square));
  // The cut vertex appears at both ends, so no side is lost and four vertices become five. With
  // equal spans the cut falls on (1000,1000,0), the first vertex in the ring with the largest y.
  EXPECT_EQ(
      Points(square),
      (std::vector<P>{{1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}));

  N_POLYLINE wide;
  Line(wide, {{0, 0, 0}, {3000, 0, 0}, {3000, 100, 0}, {0, 100, 0}}, true);
  wide.calculate_extents();
  wide.open();
  // Here x spans 3000 and y only 100, so the cut is made at the first vertex with the largest x.
  EXPECT_EQ(Points(wide).front(), (P{3000, 0, 0}));

  // Extents that name no vertex any more are recomputed rather than trusted.
  N_POLYLINE stale;
  Line(stale, kSquare, true);
  stale.max[0] = stale.max[1] = 5000;
  stale.min[0] = stale.min[1] = -5000;
  stale.open();
  EXPECT_EQ(stale.vertices.count, 5);
  EXPECT_EQ(Points(stale).front(), Points(stale).back());
}

// ------------------------------------------------------------ construction

TEST_F(NPolylineTest, ConvertsFloatPolygons) {
  std::vector<O_VERTEX> points = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}};
  O_POLYLINE source;
  // The list stores pointers into the vector, so the vector must be complete before this loop and
  // must outlive the source.
  for (O_VERTEX& p : points) source.vertices.append(&p);
  source.close();
  source.calculate_extents();
  N_POLYLINE line(&source);
  EXPECT_TRUE(Closed(line));
  EXPECT_EQ(Points(line), (std::vector<P>{{0, 0, 1000}, {1000, 0, 1000}, {1000, 1000, 1000}}));
  EXPECT_EQ(line.max[0], 1000);
  EXPECT_EQ(line.min[2], 1000);

  O_POLYLINE never_measured;
  N_POLYLINE empty(&never_measured);
  // A source without computed extents yields the empty markers, not scaled numbers.
  EXPECT_EQ(empty.min[0], kEmptyMin);
  EXPECT_EQ(empty.max[0], kEmptyMax);
}

TEST_F(NPolylineTest, CopiesAreDeep) {
  N_POLYLINE source;
  Line(source, kSquare, true);
  source.type = kLineHatch;
  // Computed before copying, so that the copy has a value other than zero to take over.
  source.calculate_area();
  Vertices(source)[1]->end_mark = kEndMarkOrphanBraceEnd;
  N_POLYLINE copy(source);
  EXPECT_TRUE(Closed(copy));
  EXPECT_EQ(copy.type, kLineHatch);
  EXPECT_DOUBLE_EQ(copy.area, source.area);
  // The copy owns vertices of its own, with equal contents; shared ones would be released twice.
  EXPECT_NE(Vertices(copy)[1], Vertices(source)[1]);
  EXPECT_EQ(0, std::memcmp(Vertices(copy)[1], Vertices(source)[1], sizeof(N2_VERTEX)));
}

TEST_F(NPolylineTest, ContourConstructor) {
  R_POLYGON2 closed{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}};
  // The second argument is the height and the third the scale, applied to all coordinates: 2.0 *
  // 1000 = 2000. A last point equal to the first closes the ring and is not stored again.
  N_POLYLINE ring(&closed, 2.0f, 1000.0f);
  EXPECT_TRUE(Closed(ring));
  EXPECT_EQ(Points(ring), (std::vector<P>{{0, 0, 2000}, {1000, 0, 2000}, {1000, 1000, 2000}}));

  R_POLYGON2 unclosed{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  N_POLYLINE open(&unclosed, 0.0f, 1000.0f);
  EXPECT_FALSE(Closed(open));
  // The last point is left out here too, so four points give three vertices, and a single point
  // gives none.
  EXPECT_EQ(open.vertices.count, 3);

  R_POLYGON2 single{{{5, 5}}};
  N_POLYLINE none(&single, 0.0f, 1000.0f);
  EXPECT_EQ(none.vertices.count, 0);
}

// ------------------------------------------------------------ file forms

TEST_F(NPolylineTest, BinaryFormRoundTrip) {
  N_POLYLINE source;
  Line(source, {{1, 2, 3}, {-4, 5, -6}, {7, 8, 9}}, true);
  source.type = kLineBrace;
  source.calculate_extents();
  source.calculate_area();
  N2_VERTEX* marked = Vertices(source)[1];
  marked->kind = kVertexBraceCarrier;
  marked->end_mark = kEndMarkOrphanBraceEnd;
  marked->aux_z = 1234;
  marked->kept = 1;

  File file(std::tmpfile(), &std::fclose);
  // This overload takes an open stream and writes binary; the one taking a path writes text.
  ASSERT_EQ(source.file_dump(file.get()), 0);
  std::vector<unsigned char> bytes = Contents(file.get());

  // The record layout, field by field, once round.
  std::vector<unsigned char> expected;
  // The count comes first, followed by 24 bytes per vertex, so three vertices make 76 bytes. The
  // closed state, type, area and extents are not part of the record.
  Put<std::int32_t>(expected, 3);
  for (N2_VERTEX* v : Vertices(source)) {
    Put<std::int32_t>(expected, v->x);
    Put<std::int32_t>(expected, v->y);
    Put<std::int32_t>(expected, v->z);
    Put<std::int16_t>(expected, v->kind);
    Put<std::uint16_t>(expected, v->end_mark);
    Put<std::int32_t>(expected, v->aux_z);
    Put<std::int32_t>(expected, v->kept);
  }
  EXPECT_EQ(bytes, expected);

  // Reading starts at the current position, which writing has left at the end.
  std::rewind(file.get());
  N_POLYLINE read(file.get());
  ASSERT_EQ(read.read_status, 0);
  EXPECT_FALSE(Closed(read)) << "read polylines are open";
  EXPECT_EQ(read.type, 0);
  EXPECT_DOUBLE_EQ(read.area, 0.0);
  EXPECT_EQ(read.max[0], 0);
  EXPECT_EQ(read.min[0], 0) << "extents all 0, not empty";
  ASSERT_EQ(read.vertices.count, 3);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(0, std::memcmp(Vertices(read)[i], Vertices(source)[i], sizeof(N2_VERTEX)));
}

TEST_F(NPolylineTest, ShortOrCorruptBinaryInputIsAnError) {
  std::vector<unsigned char> vertex(24, 0);
  // Builds a stream image from a count, a number of complete vertices and the first few bytes of
  // another, so the count can disagree with the data that follows.
  auto with = [&](std::int32_t count, std::size_t whole_vertices, std::size_t extra_bytes) {
    std::vector<unsigned char> bytes;
    Put(bytes, count);
    for (std::size_t i = 0; i < whole_vertices; ++i)
      bytes.insert(bytes.end(), vertex.begin(), vertex.end());
    bytes.insert(bytes.end(), vertex.begin(), vertex.begin() + static_cast<long>(extra_bytes));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  // The huge count must fail when the data runs out after one vertex, and that vertex must not
  // remain in the line.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"short count", {3, 0}},
      {"negative count", with(-1, 1, 0)},
      {"fewer vertices than counted", with(3, 2, 0)},
      {"vertex cut short", with(1, 0, 23)},
      {"huge count", with(0x7fffffff, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File stream = StreamOf(c.bytes);
    N_POLYLINE line(stream.get());
    // A constructor cannot return a result, so the outcome is left in read_status; fp_read()
    // returns the same -1 directly.
    EXPECT_EQ(line.read_status, -1);
    EXPECT_EQ(line.vertices.count, 0);
    EXPECT_EQ(line.vertices.first, nullptr);
  }

  // A failed read leaves an existing polyline empty too.
  N_POLYLINE reused;
  Line(reused, kSquare, true);
  File stream = StreamOf(with(2, 1, 0));
  // The stream promises two vertices and holds one. The four old vertices are gone as well, so
  // callers cannot fall back on the previous shape after a failure.
  EXPECT_EQ(reused.fp_read(stream.get()), -1);
  EXPECT_EQ(reused.vertices.count, 0);
}

class NPolylineFileTest : public support_fixture::MeshTempDirTest {
 protected:
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(NPolylineFileTest, TextForm) {
  N_POLYLINE line;
  Line(line, {{1, 2, 3}, {-4, 5, 6}, {7, 8, -9}}, true);
  const fs::path path = dir_ / "line.txt";
  ASSERT_EQ(line.file_dump(path.string()), 0);
  // One line for the count and one per vertex with x, y and z. The marks are not written, nor is
  // the fact that the line was closed.
  EXPECT_EQ(Read(path), "3\n1 2 3\n-4 5 6\n7 8 -9\n");
  // The folder is not created on demand; a path that cannot be opened gives -1.
  EXPECT_EQ(line.file_dump((dir_ / "missing" / "line.txt").string()), -1);
}

}  // namespace
