/*
 * Tests TRIANGLE from the facet record to the cut pieces and the linked lists. Pack builds a
 * 50-byte binary record, and Read passes it to read_triangle, which applies the settings in
 * state().ui, so a test has to change those settings before it reads. The triangle then goes
 * through the cuts at one height, the single and double cuts of a layer that fill SEGLISTs, and
 * the area. The sort and bisection tests skip the reading and link bare triangles into rings by
 * hand.
 */
#include "korvoit/zsliceNT/triangle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/segment.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

using slice_test::AbortMessage;
using ::testing::HasSubstr;

namespace {

using Facet = std::array<std::array<float, 3>, 3>;
using FacetRecord = std::array<unsigned char, STL_FACET_BYTES>;

void PutFloat(unsigned char* at, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Shifting the bits out byte by byte gives little-endian order whatever the byte order of the
  // host.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// A binary STL facet record (little-endian) with a junk normal.
FacetRecord Pack(const Facet& v, std::uint16_t attribute = 0) {
  FacetRecord r{};
  // No expected normal in these tests matches (9, 9, 9), so a reader that took the stored normal
  // instead of working it out from the vertices would fail.
  for (int k = 0; k < 3; ++k) PutFloat(r.data() + 4 * k, 9.0f);
  // The normal fills bytes 0 to 11, so vertex i starts at 12 + 12 * i, that is at 12, 24 and 36,
  // and the attribute follows at 48.
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) PutFloat(r.data() + 12 + 12 * i + 4 * k, v[i][k]);
  }
  r[48] = static_cast<unsigned char>(attribute & 0xff);
  r[49] = static_cast<unsigned char>(attribute >> 8);
  return r;
}

// Turns zSmooth off for every test, because with it on a horizontal edge at the cut height gives a
// piece whatever the side asked for.
class TriangleTest : public slice_test::SlicerTest {
 protected:
  void SetUp() override {
    SlicerTest::SetUp();
    state().ui->zSmooth = 0;
  }

  static std::unique_ptr<TRIANGLE> Read(const Facet& v, std::uint16_t attribute = 0) {
    const FacetRecord r = Pack(v, attribute);
    return TRIANGLE::read_triangle(r.data());
  }
};

// A wall facing -y (outward normal by the right-hand rule), in the order
// written to the file.
const Facet kWall = {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}};

TEST_F(TriangleTest, ReadingSortsByHeightAndRemembersThePermutation) {
  struct Case {
    const char* name;
    Facet facet;
    int mirror;
    int axis;
    int orientation;
    Facet sorted;  // A, B, C
  };
  // The orientation is 1 when the height sort needed an even number of exchanges and -1 for an odd
  // number; mirroring swaps x and y and flips it once more. Slicing along x or y only rotates the
  // axes, (x, y, z) to (y, z, x) or (z, x, y), which keeps the handedness and so the sign.
  const Case cases[] = {
      {"ascending", kWall, 0, 2, 1, kWall},
      {"one exchange", {{{0, 0, 0}, {10, 0, 10}, {10, 0, 0}}}, 0, 2, -1, kWall},
      {"rotated order",
       {{{10, 0, 10}, {0, 0, 0}, {10, 0, 0}}},
       0,
       2,
       1,
       {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}}},
      {"mirrored", kWall, 1, 2, -1, {{{0, 0, 0}, {0, 10, 0}, {0, 10, 10}}}},
      {"slice along x",
       {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
       0,
       0,
       1,
       {{{2, 3, 1}, {5, 6, 4}, {8, 9, 7}}}},
      {"slice along y",
       {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
       0,
       1,
       1,
       {{{3, 1, 2}, {6, 4, 5}, {9, 7, 8}}}},
  };
  for (const Case& c : cases) {
    state().ui->mirror = c.mirror;
    state().ui->axis = c.axis;
    const auto t = Read(c.facet);
    EXPECT_EQ(t->orientation, c.orientation) << c.name;
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t->coords[i][k], c.sorted[i][k]) << c.name << " vertex " << i << " axis " << k;
      }
      EXPECT_EQ(t->vertex[i].z, t->coords[i][2]);
      EXPECT_EQ(t->vertex[i].index, -1);
    }
  }
}

TEST_F(TriangleTest, ReadingAppliesPlacementAndUnits) {
  state().ui->transformation->update_transformation(0, 0, 0, 1, 1, 1, 5, 0, 0);
  state().ui->unit = 0;  // inches
  const auto t = Read({{{1, 0, 0}, {2, 0, 0}, {2, 0, 1}}}, 2);
  // The placement comes before the unit conversion: (1 + 5) * 25.4, not 1 * 25.4 + 5.
  EXPECT_EQ(t->coords[0][0], static_cast<float>(6 * 25.4));
  EXPECT_EQ(t->coords[2][2], static_cast<float>(25.4));
  EXPECT_EQ(t->attribute, 2);

  // Whole slice units: x and y rounded, z truncated with zNosnap.
  state().ui = std::make_unique<USERINFO>();
  // The fresh settings also drop the shift by 5 and the inches set above. At 400 units, 0.3
  // becomes 120.
  state().ui->HiFi = 0;
  state().ui->zNosnap = 1;
  const auto u = Read({{{0.3f, 0.30124f, 0.0049f}, {1, 0, 0.01f}, {1, 1, 0.02f}}});
  EXPECT_EQ(u->coords[0][0], 120.0f);
  EXPECT_EQ(u->coords[0][1], 120.0f);  // 120.496 rounds down
  EXPECT_EQ(u->coords[0][2], 1.0f);    // 1.96 truncated
}

TEST_F(TriangleTest, InvalidFloatEndsTheRun) {
  for (float bad :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    Facet f = kWall;
    f[1][2] = bad;
    std::uint32_t bits;
    // The message prints the raw bits of the float, so they are taken from the value itself rather
    // than written out for each kind of bad number.
    std::memcpy(&bits, &bad, sizeof bits);
    char expected[80];
    std::snprintf(expected, sizeof expected,
                  "ERROR #3012:  Hexadecimal %08lx is not a valid floating point number",
                  static_cast<unsigned long>(bits));
    state().ui = std::make_unique<USERINFO>();
    EXPECT_THAT(AbortMessage([&] { Read(f); }), HasSubstr(expected));
  }
}

TEST_F(TriangleTest, FacingSignAndNormal) {
  struct Case {
    const char* name;
    Facet facet;
    int znorm;
    float normal[3];
  };
  // The normal is the unit cross product of the edges in file order. For "up" the edges (10, 0, 1)
  // and (0, 10, 2) give (-10, -20, 100), divided by its length of about 102.47. The collinear
  // facet has no direction and must give zeros, not a division by zero.
  const Case cases[] = {
      {"wall", kWall, 0, {0, -1, 0}},
      {"up", {{{0, 0, 0}, {10, 0, 1}, {0, 10, 2}}}, 1, {-0.0975900f, -0.1951800f, 0.9759001f}},
      {"down", {{{0, 0, 0}, {0, 10, 2}, {10, 0, 1}}}, -1, {0.0975900f, 0.1951800f, -0.9759001f}},
      {"degenerate", {{{0, 0, 0}, {5, 5, 5}, {10, 10, 10}}}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto t = Read(c.facet);
    EXPECT_EQ(t->znorm, c.znorm) << c.name;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t->normal[k], c.normal[k], 1e-6) << c.name;
  }
}

// Cuts at one height. Pieces run with the facet's material on their left.
TEST_F(TriangleTest, CutAtOneHeight) {
  struct Case {
    const char* name;
    Facet facet;
    int zSmooth;
    int mirror;
    double z;
    int side;
    bool piece;
    double start[2];
    double end[2];
  };
  // Side 1 treats the height as a layer's lower boundary and side 0 as its upper one. Two facets
  // that share a horizontal edge at the cut would otherwise both deliver it; the side lets only
  // one of them do so. In the mirrored case the piece (5, 0) to (10, 0) has its axes swapped and
  // its direction turned, which keeps the material on the left.
  const Case cases[] = {
      {"through the middle", kWall, 0, 0, 5, 1, true, {5, 0}, {10, 0}},
      {"same facet, other vertex order",
       {{{10, 0, 10}, {0, 0, 0}, {10, 0, 0}}},
       0,
       0,
       5,
       0,
       true,
       {5, 0},
       {10, 0}},
      {"against its normal",
       {{{0, 0, 0}, {10, 0, 10}, {10, 0, 0}}},
       0,
       0,
       5,
       1,
       true,
       {10, 0},
       {5, 0}},
      {"mirrored", kWall, 0, 1, 5, 1, true, {0, 10}, {0, 5}},
      {"through the middle vertex",
       {{{0, 0, 0}, {10, 0, 5}, {0, 0, 10}}},
       0,
       0,
       5,
       1,
       true,
       {0, 0},
       {10, 0}},
      {"below the middle vertex",
       {{{0, 0, 0}, {10, 0, 8}, {0, 0, 10}}},
       0,
       0,
       4,
       1,
       true,
       {0, 0},
       {5, 0}},
      {"below", kWall, 0, 0, -1, 1, false, {}, {}},
      {"above", kWall, 0, 0, 10.5, 0, false, {}, {}},
      {"only the lowest vertex", {{{0, 0, 5}, {10, 0, 8}, {0, 0, 10}}}, 0, 0, 5, 1, false, {}, {}},
      {"only the highest vertex", {{{0, 0, 0}, {10, 0, 2}, {0, 0, 5}}}, 0, 0, 5, 0, false, {}, {}},
      // A horizontal edge at the cut: bottom edge of the facet above it ...
      {"edge, facet above, lower boundary",
       {{{0, 0, 5}, {10, 0, 5}, {10, 0, 10}}},
       0,
       0,
       5,
       1,
       true,
       {0, 0},
       {10, 0}},
      {"edge, facet above, upper boundary",
       {{{0, 0, 5}, {10, 0, 5}, {10, 0, 10}}},
       0,
       0,
       5,
       0,
       false,
       {},
       {}},
      {"edge, facet above, zSmooth",
       {{{0, 0, 5}, {10, 0, 5}, {10, 0, 10}}},
       1,
       0,
       5,
       0,
       true,
       {0, 0},
       {10, 0}},
      // ... and top edge of the facet below it.
      {"edge, facet below, upper boundary",
       {{{0, 0, 0}, {10, 0, 5}, {0, 0, 5}}},
       0,
       0,
       5,
       0,
       true,
       {0, 0},
       {10, 0}},
      {"edge, facet below, lower boundary",
       {{{0, 0, 0}, {10, 0, 5}, {0, 0, 5}}},
       0,
       0,
       5,
       1,
       false,
       {},
       {}},
      {"edge, facet below, zSmooth",
       {{{0, 0, 0}, {10, 0, 5}, {0, 0, 5}}},
       1,
       0,
       5,
       1,
       true,
       {0, 0},
       {10, 0}},
      // A facet lying in the plane bounds nothing, whatever the side.
      {"flat, lower boundary", {{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}}}, 0, 0, 5, 1, false, {}, {}},
      {"flat, upper boundary", {{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}}}, 0, 0, 5, 0, false, {}, {}},
      {"flat, zSmooth", {{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}}}, 1, 0, 5, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    state().ui->zSmooth = c.zSmooth;
    state().ui->mirror = c.mirror;
    const auto t = Read(c.facet);
    // No expected end has a coordinate of -7, so an end that the cut left unwritten shows up.
    double piece[2][2] = {{-7, -7}, {-7, -7}};
    const TRIANGLE_CUT result = t->slice_triangle(c.z, c.side, piece);
    if (!c.piece) {
      EXPECT_EQ(result, nullptr) << c.name;
      continue;
    }
    // A successful cut returns the caller's own array, and null means that there is no piece.
    ASSERT_EQ(result, piece) << c.name;
    EXPECT_EQ(piece[0][0], c.start[0]) << c.name;
    EXPECT_EQ(piece[0][1], c.start[1]) << c.name;
    EXPECT_EQ(piece[1][0], c.end[0]) << c.name;
    EXPECT_EQ(piece[1][1], c.end[1]) << c.name;
  }
}

TEST_F(TriangleTest, CutEndsAreRoundedInWholeUnits) {
  // Slice units (res 400): (0,0,0), (3,0,0), (3,0,4); the long edge meets
  // z = 1 at x = 0.75.
  const Facet facet = {{{0, 0, 0}, {0.0075f, 0, 0}, {0.0075f, 0, 0.0101f}}};
  state().ui->HiFi = 0;
  // The top vertex lies at 0.0101 * 400 = 4.04, which truncation brings to 4. The cut at 1 then
  // meets the long edge at 3 * 1 / 4 = 0.75, rounded to 1.
  state().ui->zNosnap = 1;
  const auto whole = Read(facet);
  double piece[2][2];
  ASSERT_NE(whole->slice_triangle(1, 1, piece), nullptr);
  EXPECT_EQ(piece[0][0], 1.0);
  EXPECT_EQ(piece[1][0], 3.0);

  // In HiFi mode coordinates are not turned into whole units, so the same triangle is given
  // directly as 3 by 4 and the cut end stays at 0.75.
  state().ui->HiFi = 1;
  const auto hifi = Read({{{0, 0, 0}, {3, 0, 0}, {3, 0, 4}}});
  ASSERT_NE(hifi->slice_triangle(1, 1, piece), nullptr);
  EXPECT_EQ(piece[0][0], 0.75);
}

TEST_F(TriangleTest, SingleCutPicksTheHeightByStyleAndCarriesTheMark) {
  struct Case {
    int style;
    double start_x;
  };
  // Layer from 2 to 4 through the wall: the cut starts at x = z.
  const Case cases[] = {{-1, 2}, {0, 3}, {1, 4}};
  for (const Case& c : cases) {
    SEGLIST list(7, 2, 4);
    const auto t = Read(kWall, 2);
    t->single_slice_triangle(2, 4, &list, c.style);
    ASSERT_NE(list.head, nullptr) << c.style;
    EXPECT_EQ(list.head, list.tail);
    const SEGMENT* s = list.head;
    EXPECT_EQ(s->start.x, c.start_x) << c.style;
    EXPECT_EQ(s->end.x, 10.0);
    EXPECT_EQ(s->count, 1);
    EXPECT_EQ(s->attribute, 2u);
    EXPECT_EQ(list.min.x, c.start_x);  // the list's box was widened
    EXPECT_EQ(list.max.x, 10.0);
  }

  // Attributes other than 1 and 2 are plain surface, in the triangle too.
  SEGLIST list(7, 2, 4);
  const auto odd = Read(kWall, 7);
  odd->single_slice_triangle(2, 4, &list, 1);
  ASSERT_NE(list.head, nullptr);
  EXPECT_EQ(list.head->attribute, 0u);
  EXPECT_EQ(odd->attribute, 0);

  // A piece without length (a facet seen edge-on from above) adds nothing.
  SEGLIST none(7, 2, 4);
  const auto edge_on = Read({{{1, 1, 0}, {1, 1, 5}, {1, 1, 10}}});
  edge_on->single_slice_triangle(2, 4, &none, 1);
  EXPECT_EQ(none.head, nullptr);
}

TEST_F(TriangleTest, DoubleCutFillsBothBoundaries) {
  SEGLIST lower(3, 2, 4);
  SEGLIST upper(3, 2, 4);
  const auto t = Read(kWall, 1);
  t->double_slice_triangle(2, 4, &lower, &upper);
  ASSERT_NE(lower.head, nullptr);
  ASSERT_NE(upper.head, nullptr);
  EXPECT_EQ(lower.head->start.x, 2.0);
  EXPECT_EQ(upper.head->start.x, 4.0);
  // Unlike the single cut, which hands on the mark 2 above, the double cut leaves the triangle's
  // mark 1 out of its pieces.
  EXPECT_EQ(lower.head->attribute, 0u);
  EXPECT_EQ(upper.head->attribute, 0u);
}

TEST_F(TriangleTest, SortOrdersByBottomTopThenUpFacingFirst) {
  struct Key {
    float bottom;
    float top;
    int znorm;
  };
  // Expected order: the index of each key after sorting.
  const Key keys[] = {{5, 9, 0}, {1, 3, -1}, {1, 3, 1}, {0, 9, 0},
                      {1, 2, 0}, {1, 3, -1}, {5, 9, 0}, {1, 3, 1}};
  // Key 3 has the lowest bottom. Of the keys with bottom 1, key 4 has the lower top; the rest tie
  // at 3, so the up-facing 2 and 7 precede 1 and 5. Equal keys keep their first order, as 0 and 6
  // show.
  const int expected[] = {3, 4, 2, 7, 1, 5, 0, 6};
  std::vector<std::unique_ptr<TRIANGLE>> owned;
  for (const Key& k : keys) {
    // The vector owns the triangles and the ring holds plain pointers to them, so sorting relinks
    // them without moving or freeing any.
    owned.push_back(std::make_unique<TRIANGLE>());
    owned.back()->coords[0][2] = k.bottom;
    owned.back()->coords[2][2] = k.top;
    owned.back()->znorm = k.znorm;
  }
  const int n = static_cast<int>(owned.size());
  for (int i = 0; i < n; ++i) {  // close the chain into a ring
    owned[i]->next = owned[(i + 1) % n].get();
    owned[i]->prev = owned[(i + n - 1) % n].get();
  }
  TRIANGLE* t = TRIANGLE::sort_triangles(owned[0].get());
  for (int i = 0; i < n; ++i, t = t->next) {
    EXPECT_EQ(t, owned[expected[i]].get()) << "position " << i;
    EXPECT_EQ(t->next->prev, t);
  }
  EXPECT_EQ(t, owned[expected[0]].get());  // still a ring

  TRIANGLE single;
  // A ring of one is its own neighbour and must come back unchanged.
  single.next = single.prev = &single;
  EXPECT_EQ(TRIANGLE::sort_triangles(&single), &single);
}

TEST_F(TriangleTest, DumpChecksTheLinks) {
  TRIANGLE a, b;
  a.next = &b;
  // a points forward to b, but b does not point back. The expected text stops before the address
  // after "next=", which can differ from run to run.
  b.prev = nullptr;
  EXPECT_THAT(AbortMessage([&] { a.dump_triangle(); }),
              HasSubstr("ERROR #3001:  Corrupted list:  prev=00000000 next="));
}

TEST_F(TriangleTest, SignedAreaFollowsTheFacingAfterTheHeightSort) {
  // The same roof facet read in two vertex orders: up-facing one way round,
  // down-facing the other; the height sort must not change the sign.
  const Facet up = {{{0, 0, 0}, {4, 0, 1}, {0, 3, 2}}};
  const Facet down = {{{0, 0, 0}, {0, 3, 2}, {4, 0, 1}}};
  const auto a = Read(up);
  const auto b = Read(down);
  // This is the area seen from above, with the sign of the facing: the z part of the cross product
  // is 4 * 3 = 12, and half of it is 6. The sloping facet itself is larger, and the upright wall
  // comes to 0.
  EXPECT_FLOAT_EQ(a->calculate_area(), 6.0f);
  EXPECT_FLOAT_EQ(a->area, 6.0f);
  EXPECT_FLOAT_EQ(b->calculate_area(), -6.0f);
  EXPECT_EQ(a->znorm, 1);
  EXPECT_FLOAT_EQ(Read(kWall)->calculate_area(), 0.0f);
}

TEST_F(TriangleTest, BisectionCutsARingAtItsMiddle) {
  for (int n = 2; n <= 5; ++n) {
    // The vector gets its full size at once, because the links point into it and would dangle if
    // it grew.
    std::vector<TRIANGLE> ring(n);
    for (int i = 0; i < n; ++i) {
      ring[i].next = &ring[(i + 1) % n];
      ring[i].prev = &ring[(i + n - 1) % n];
    }
    TRIANGLE* second = TRIANGLE::bisect_triangles(&ring[0]);
    // With an odd count the second ring gets the extra triangle: 5 splits into 2 and 3. For 2 and
    // 3 the first ring is a single triangle that must link to itself.
    const int firstHalf = n / 2;
    ASSERT_EQ(second, &ring[firstHalf]) << n;
    // Two closed rings: 0 .. firstHalf-1 and firstHalf .. n-1.
    EXPECT_EQ(ring[firstHalf - 1].next, &ring[0]);
    EXPECT_EQ(ring[0].prev, &ring[firstHalf - 1]);
    EXPECT_EQ(ring[n - 1].next, second);
    EXPECT_EQ(second->prev, &ring[n - 1]);
  }
}

}  // namespace
