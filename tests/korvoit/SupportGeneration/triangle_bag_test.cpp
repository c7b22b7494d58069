/*
 * The tests first drive a bag that stores triangles in fixed-size blocks, through appending,
 * running full and removing, and then the 2D predicates built on signed area. Triangles carry a
 * number that is read back after each operation, so a lost, moved or half-copied element shows up.
 * The predicate tests are mostly tables of cases placed on either side of the tolerance. Two
 * pieces of process-wide state are touched, the fatal exit hook and the C random generator.
 */
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "korvoit/SupportGeneration/plane_predicates.h"

#include "platform/Foundation/ProcessExit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A triangle told apart by its number (first X and attribute).
R_TRIANGLE Tri(int n) {
  // The number goes into the first vertex, its negative into the last one and a remainder into the
  // attribute, so a copy that misses part of the struct can be noticed.
  R_TRIANGLE t{};
  t.vertex[0].x = static_cast<float>(n);
  t.vertex[2].z = static_cast<float>(-n);
  t.attribute = static_cast<short>(n % 3);
  return t;
}

int NumberOf(const R_TRIANGLE& t) { return static_cast<int>(t.vertex[0].x); }

// The hook only records the status and returns, so the test can see both that it was called and
// that control still left append by the FatalExit exception.
int g_exit_status = -1;
void RecordExit(int status) { g_exit_status = status; }

TEST(TriangleBag, FillsBlocksInOrder) {
  // The arguments are the block limit and the triangles per block: five triangles at two per block
  // need three blocks, the last one half full.
  TriangleBAG bag(3, 2);
  EXPECT_EQ(bag.count(), 0);
  EXPECT_EQ(bag.allocated_blocks(), 0);
  for (int n = 0; n < 5; ++n) bag.append(Tri(n));
  EXPECT_EQ(bag.count(), 5);
  EXPECT_EQ(bag.allocated_blocks(), 3);
  for (int i = 0; i < bag.count(); ++i) {
    EXPECT_EQ(NumberOf(bag[i]), i);
    EXPECT_EQ(bag[i].vertex[2].z, static_cast<float>(-i));
    EXPECT_EQ(bag[i].attribute, i % 3);
  }
}

TEST(TriangleBag, FullBagEndsTheProcessWithStatus9) {
  TriangleBAG bag(2, 2);
  for (int n = 0; n < 4; ++n) bag.append(Tri(n));
  ASSERT_EQ(bag.count(), 4);

  // Reset first, so that a 9 found below can only come from this append. The previous hook goes
  // back before the checks, so later tests do not inherit RecordExit.
  g_exit_status = -1;
  const FatalExitHook previous = SetFatalExitHook(&RecordExit);
  CaptureStderr();
  bool continued = false;
  try {
    bag.append(Tri(4));
    continued = true;
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.status, 9);
  }
  const std::string err = GetCapturedStderr();
  SetFatalExitHook(previous);

  EXPECT_FALSE(continued);
  EXPECT_EQ(g_exit_status, 9);
  EXPECT_EQ(err, "Serious problem in TriangleBAG: MAX_BLOCKS is too small\n");
  EXPECT_EQ(bag.count(), 4);  // unchanged
  EXPECT_EQ(NumberOf(bag[3]), 3);
}

// No hook is installed here, so the process really ends; the death test runs the statement in a
// child process and inspects its exit code and stderr.
TEST(TriangleBagDeathTest, FullBagExitsWithStatus9) {
  EXPECT_EXIT(
      {
        TriangleBAG bag(1, 1);
        bag.append(Tri(0));
        bag.append(Tri(1));
      },
      testing::ExitedWithCode(9), "MAX_BLOCKS is too small");
}

TEST(TriangleBag, RemoveMovesTheLastIntoPlace) {
  TriangleBAG bag(4, 2);
  for (int n = 0; n < 3; ++n) bag.append(Tri(n));
  // Order is not kept: with 0, 1, 2 stored, triangle 2 fills the gap and the bag reads 2, 1. Code
  // that removes while iterating must look at the same index again.
  bag.remove(0);
  ASSERT_EQ(bag.count(), 2);
  EXPECT_EQ(NumberOf(bag[0]), 2);
  EXPECT_EQ(NumberOf(bag[1]), 1);

  // Indices outside the bag change nothing.
  bag.remove(2);
  bag.remove(-1);
  EXPECT_EQ(bag.count(), 2);
}

TEST(TriangleBag, RemoveStepsBackAndBlocksAreReused) {
  TriangleBAG bag(2, 2);
  for (int n = 0; n < 3; ++n) bag.append(Tri(n));  // second block opened
  ASSERT_EQ(bag.allocated_blocks(), 2);
  bag.remove(2);  // empties the second block: back to the full first one
  EXPECT_EQ(bag.count(), 2);
  // The count is 2 with the first block exactly full, so this append has to move on to the block
  // already allocated; triangle 7 lands at index 2.
  bag.append(Tri(7));
  bag.append(Tri(8));
  EXPECT_EQ(bag.allocated_blocks(), 2);  // the second block is filled again
  EXPECT_EQ(bag.count(), 4);
  EXPECT_EQ(NumberOf(bag[2]), 7);
  EXPECT_EQ(NumberOf(bag[3]), 8);

  // Emptied completely, the bag starts again at index 0.
  while (bag.count() > 0) bag.remove(0);
  bag.append(Tri(9));
  EXPECT_EQ(bag.count(), 1);
  EXPECT_EQ(NumberOf(bag[0]), 9);
}

// ---- plane predicates ----

TEST(PlanePredicates, AreaAndSides) {
  const point2D a(0, 0);
  struct Case {
    point2D b, c;
    bool left, collinear;
  };
  // Left needs a twice-area above 1e-5 and Collinear one above -1e-5 and up to 1e-5, so the two
  // never both hold. Where both are false, the point lies to the right.
  const Case cases[] = {
      {{10, 0}, {5, 1}, true, false},
      {{10, 0}, {5, -1}, false, false},
      {{10, 0}, {5, 0}, false, true},
      {{10, 0}, {15, 0}, false, true},  // on the line beyond b
      // With b = (1, 0) the twice-area is c.y exactly: the tolerance bounds.
      {{1, 0}, {0.5, 1e-5}, false, true},
      {{1, 0}, {0.5, 2e-5}, true, false},
      {{1, 0}, {0.5, -0.5e-5}, false, true},
      {{1, 0}, {0.5, -1e-5}, false, false},  // -1e-5 is not above -1e-5
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Left(a, c.b, c.c), c.left) << c.c.y;
    EXPECT_EQ(Collinear(a, c.b, c.c), c.collinear) << c.c.y;
  }
  // The result is twice the signed area: 10 * 2 - 0 * 3 = 20. Swapping the first two points
  // reverses the turn and so the sign.
  EXPECT_DOUBLE_EQ(Area_Tri(a, {10, 0}, {3, 2}), 20.0);
  EXPECT_DOUBLE_EQ(Area_Tri({10, 0}, a, {3, 2}), -20.0);
}

TEST(PlanePredicates, SegmentIntersectionKinds) {
  struct Case {
    const char* name;
    point2D a, b, c, d;
    int result;
  };
  // Result 1 is a crossing inside both segments, 2 a touch or collinear overlap, and 0 no common
  // point.
  const Case cases[] = {
      {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
      {"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 2},
      {"end on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 5}, 2},
      {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2},
      {"parallel apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, 0},
      {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {15, 0}, 0},
      {"lines cross outside", {0, 0}, {4, 0}, {6, -5}, {6, 5}, 0},
      {"vertical, end on it", {5, 0}, {5, 10}, {5, 4}, {9, 9}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalculateIntersection(c.a, c.b, c.c, c.d), c.result) << c.name;

  EXPECT_TRUE(IntersectProp({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(IntersectProp({0, 0}, {10, 0}, {5, 0}, {5, 5}));
}

TEST(PlanePredicates, BetweenOnSegment) {
  EXPECT_TRUE(Between({0, 0}, {10, 0}, {10, 0}));
  // The third point is the one tested, and the order of the two ends does not matter.
  EXPECT_TRUE(Between({10, 0}, {0, 0}, {3, 0}));
  EXPECT_FALSE(Between({0, 0}, {10, 0}, {11, 0}));
  // X = 5 is within range, but the point is off the line, so a range check alone would not be
  // enough.
  EXPECT_FALSE(Between({0, 0}, {10, 0}, {5, 1}));
  // Equal X: Y decides.
  EXPECT_TRUE(Between({5, 10}, {5, 0}, {5, 4}));
  EXPECT_FALSE(Between({5, 10}, {5, 0}, {5, 11}));
}

TEST(PlanePredicates, EqualityAndXor) {
  EXPECT_TRUE(point2D(1, 2) == point2D(1 + 1e-6, 2 - 1e-6));
  EXPECT_FALSE(point2D(1, 2) == point2D(1 + 2e-5, 2));
  EXPECT_TRUE(point2D() == point2D(0, 0));
  EXPECT_TRUE(Xor(true, false));
  EXPECT_TRUE(Xor(false, true));
  EXPECT_FALSE(Xor(true, true));
  EXPECT_FALSE(Xor(false, false));
}

TEST(PlanePredicates, BetweenWithTolerance) {
  struct Case {
    double v, p, q;
    bool result;
  };
  // The bounds may come in either order and are widened slightly: 9.000009 still counts as within
  // 1 to 9.
  const Case cases[] = {
      {5, 5.000001, 9, true}, {5, 6, 9, false},  {5, 9, 5.000001, true}, {5, 9, 1, true},
      {5, 4.99, 5.01, true},  {10, 1, 9, false}, {9.000009, 1, 9, true}, {5, 5, 5, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(between(c.v, c.p, c.q), c.result) << c.v << " " << c.p << " " << c.q;
}

TEST(PlanePredicates, NoiseHitVectorIsAUnitMix) {
  const point2D direction(1, 0), other(0, 1);
  point2D out;
  // Each call draws a new random weight, so the properties are checked over several draws.
  for (int i = 0; i < 20; ++i) {
    noise_hit_vector(direction, other, out);
    EXPECT_NEAR(std::hypot(out.x, out.y), 1.0, 1e-12);
    EXPECT_GT(out.x, 0.0);  // never loses the direction entirely
    EXPECT_GE(out.y, 0.0);
  }

  // A mix that cancels out falls back on the direction itself.
  std::srand(7);
  const double r = std::rand() / 2147483647.0;
  // Seeding again makes noise_hit_vector draw the same r that was just computed.
  std::srand(7);
  // Chosen so that (r + 0.01) * direction + (1 - r) * opposite is zero. With r = 0.5, for example,
  // opposite.x is -1.02 and 0.51 - 0.5 * 1.02 = 0, which leaves no length to normalise.
  const point2D opposite(-(r + 0.01) / (1 - r), 0);
  noise_hit_vector(direction, opposite, out);
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 0.0);
}

}  // namespace
