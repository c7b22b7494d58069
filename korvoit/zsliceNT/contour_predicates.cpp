// Segment predicates of the contour lists, in double precision slice units.
#include <cmath>

#include "korvoit/zsliceNT/polylist.h"

namespace {

// Twice-areas within this of zero count as collinear; above it as a left turn.
constexpr double kCollinearArea = 1e-6;

}  // namespace

// Solves for the crossing's position r along ab and s along cd, each from 0 at the first end to 1
// at the second, so touching ends count. For (0,0)-(2,0) and (1,-1)-(1,1), den is 4 and r and s
// are both 0.5.
bool POLYLIST::doLinesIntersect(const DPOINT& a, const DPOINT& b, const DPOINT& c,
                                const DPOINT& d) {
  const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  // Collinear segments end here too, even when they overlap.
  if (den == 0.0) return false;  // parallel
  const double r = ((a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y)) / den;
  const double s = ((a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y)) / den;
  return r >= 0.0 && r <= 1.0 && s >= 0.0 && s <= 1.0;
}

// Twice the signed area, positive for a counterclockwise turn: (0,0), (1,0), (0,1) gives 1.
double POLYLIST::Area_Tri(const DPOINT& a, const DPOINT& b, const DPOINT& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool POLYLIST::Left(const DPOINT& a, const DPOINT& b, const DPOINT& c) {
  return Area_Tri(a, b, c) > kCollinearArea;
}

// The upper bound is inclusive because Left starts strictly above it, so no area is both.
bool POLYLIST::Collinear(const DPOINT& a, const DPOINT& b, const DPOINT& c) {
  const double area = Area_Tri(a, b, c);
  return -kCollinearArea < area && area <= kCollinearArea;
}

bool POLYLIST::Xor(bool p, bool q) { return p != q; }

bool POLYLIST::IntersectProp(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d) {
  // An end on the other segment's line is no proper crossing; Intersect catches those touches
  // through Between. Past this test, a false Left means a right turn.
  if (Collinear(a, b, c) || Collinear(a, b, d) || Collinear(c, d, a) || Collinear(c, d, b))
    return false;
  return Xor(Left(a, b, c), Left(a, b, d)) && Xor(Left(c, d, a), Left(c, d, b));
}

bool POLYLIST::Between(const DPOINT& a, const DPOINT& b, const DPOINT& c) {
  if (!Collinear(a, b, c)) return false;
  // Compares along the axis where ab is longer, since the other coordinate may hardly vary; either
  // order of a and b works.
  if (std::fabs(a.x - b.x) > std::fabs(a.y - b.y))
    return (a.x <= c.x && c.x <= b.x) || (a.x >= c.x && c.x >= b.x);
  return (a.y <= c.y && c.y <= b.y) || (a.y >= c.y && c.y >= b.y);
}

bool POLYLIST::Intersect(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d) {
  return IntersectProp(a, b, c, d) || Between(a, b, c) || Between(a, b, d) || Between(c, d, a) ||
         Between(c, d, b);
}

// The crossing may lie outside both segments; out is written only when the result is true.
bool POLYLIST::nonparallel_intersection(const DPOINT& a, const DPOINT& b, const DPOINT& c,
                                        const DPOINT& d, DPOINT& out) {
  const double g = (a.y - b.y) * (c.x - d.x) - (a.x - b.x) * (c.y - d.y);
  if (g == 0.0) return false;
  const double ab = a.x * b.y - a.y * b.x;
  const double cd = c.x * d.y - c.y * d.x;
  // The crossing of the infinite lines through a, b and through c, d.
  const double x = ((a.x - b.x) * cd - ab * (c.x - d.x)) / g;
  const double y = ((a.y - b.y) * cd - ab * (c.y - d.y)) / g;
  out.x = static_cast<float>(x);
  out.y = static_cast<float>(y);
  return true;
}
