/*
 * Checks how option changes add up in one TRANSFORMATION. Compose feeds a list of changes, in
 * order, to update_transformation, so that each change acts on the result of those before it and
 * the order of the list matters. The tests then look at the sum from outside, through
 * transform_point and transform_z, and from inside, through the unit flag and the matrix.
 */
#include "korvoit/zsliceNT/transformation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One option's change: rx, ry, rz, sx, sy, sz, tx, ty, tz as the options pass
// them (1 for unused scales, 0 for the rest).
struct Change {
  double rx = 0, ry = 0, rz = 0, sx = 1, sy = 1, sz = 1, tx = 0, ty = 0, tz = 0;
};

Change Tx(double v) {
  Change c;
  c.tx = v;
  return c;
}
Change Ty(double v) {
  Change c;
  c.ty = v;
  return c;
}
Change Scl(double v) {
  Change c;
  c.sx = c.sy = c.sz = v;
  return c;
}
Change Sz(double v) {
  Change c;
  c.sz = v;
  return c;
}
Change Rx(double v) {
  Change c;
  c.rx = v;
  return c;
}
Change Ry(double v) {
  Change c;
  c.ry = v;
  return c;
}
Change Rz(double v) {
  Change c;
  c.rz = v;
  return c;
}

TRANSFORMATION Compose(const std::vector<Change>& changes) {
  TRANSFORMATION t;
  for (const Change& c : changes) {
    t.update_transformation(c.rx, c.ry, c.rz, c.sx, c.sy, c.sz, c.tx, c.ty, c.tz);
  }
  return t;
}

TEST(TransformationTest, LaterOptionsActAfterEarlierOnes) {
  struct Case {
    const char* name;
    std::vector<Change> changes;
    double in[3];
    double out[3];
  };
  // The two mixed x cases differ only in order: (1 + 5) * 2 gives 12, but 1 * 2 + 5 gives 7. In
  // the last case the turn takes (2, 0, 0) to (0, 2, 0) before ty adds 3.
  const Case cases[] = {
      {"none", {}, {1, 2, 3}, {1, 2, 3}},
      {"tx 5 then scl 2", {Tx(5), Scl(2)}, {1, 0, 0}, {12, 0, 0}},
      {"scl 2 then tx 5", {Scl(2), Tx(5)}, {1, 0, 0}, {7, 0, 0}},
      {"rz 90", {Rz(90)}, {1, 0, 0}, {0, 1, 0}},
      {"rx 90", {Rx(90)}, {0, 1, 0}, {0, 0, 1}},
      {"ry 90", {Ry(90)}, {0, 0, 1}, {1, 0, 0}},
      {"rz 90 then ty 3", {Rz(90), Ty(3)}, {2, 0, 0}, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    const TRANSFORMATION t = Compose(c.changes);
    double p[3] = {c.in[0], c.in[1], c.in[2]};
    t.transform_point(p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.out[k], 1e-12) << c.name << " axis " << k;
  }
}

TEST(TransformationTest, UnitFlagFollowsTheMatrix) {
  EXPECT_EQ(TRANSFORMATION().unit, 1);
  EXPECT_EQ(Compose({Tx(5)}).unit, 0);
  // Changes that cancel must bring the flag back to 1; 5 - 5 and 2 * 0.5 are exact in doubles.
  EXPECT_EQ(Compose({Tx(5), Tx(-5)}).unit, 1);
  EXPECT_EQ(Compose({Scl(2), Scl(0.5)}).unit, 1);
  const TRANSFORMATION copy(Compose({Tx(5)}));
  EXPECT_EQ(copy.unit, 0);
  EXPECT_EQ(copy.m[0][3], 5.0);
}

TEST(TransformationTest, HeightPartForLayerInputs) {
  // The height 1 is doubled first and then raised by 3.
  const TRANSFORMATION t = Compose({Sz(2), Change{0, 0, 0, 1, 1, 1, 0, 0, 3}, Tx(7)});
  EXPECT_EQ(t.transform_z(1.0), 5.0);  // x translation does not move heights
}

}  // namespace
