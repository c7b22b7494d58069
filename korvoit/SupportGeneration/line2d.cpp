#include "korvoit/SupportGeneration/line2d.h"

#include "korvoit/SupportGeneration/o_polyline.h"

#include <cmath>
#include <limits>

namespace {

// End-coordinate sentinels: p1 at the smallest positive double and p2 at the
// largest double along an axis mean the line has no end along that axis.
constexpr double kOpenLow = std::numeric_limits<double>::min();
constexpr double kOpenHigh = std::numeric_limits<double>::max();

bool IsSentinelPair(double low, double high) { return low == kOpenLow && high == kOpenHigh; }

// A horizontal line without ends along X (CreateInfiniteHorizontalLine). Its
// coefficients hold DBL_MAX and overflow in the general crossing formula, so
// crossings with it are taken from its Y directly.
bool IsEndlessHorizontal(const Line2D& line) {
  return line.a == 0.0 && line.b != 0.0 && IsSentinelPair(line.p1.x, line.p2.x);
}

// Crossing of the endless horizontal line at y with a line that is not
// horizontal.
void CrossEndlessHorizontal(const Line2D& line, double y, double& x) {
  x = line.b == 0.0 ? line.p1.x : -(line.b * y + line.c) / line.a;
}

}  // namespace

// Defined with Line2D so that the vector stays below the line.
VECTR::VECTR(const Line2D& line) : start(line.p1.x, line.p1.y), end(line.p2.x, line.p2.y) {}

Line2D::Line2D() : p1(kOpenLow, kOpenLow), p2(kOpenHigh, kOpenHigh) {}

void Line2D::SetEnds(const dPOINT& first, const dPOINT& second) {
  // On equal X the second point comes first.
  if (first.x < second.x) {
    p1 = first;
    p2 = second;
  } else {
    p1 = second;
    p2 = first;
  }
  a = p1.y - p2.y;
  b = p2.x - p1.x;
  c = p1.x * p2.y - p2.x * p1.y;
  slope = (p2.y - p1.y) / (p2.x - p1.x);
}

void Line2D::CreateSegmnt(const dPOINT& first, const dPOINT& second, bool is_unbounded) {
  SetEnds(first, second);
  unbounded = is_unbounded;
}

void Line2D::CreateSegmnt(const O_VERTEX* first, const O_VERTEX* second) {
  if (!first || !second) return;
  SetEnds(dPOINT(first->x, first->y), dPOINT(second->x, second->y));
  unbounded = false;
}

void Line2D::CreateSegmnt(double x1, double y1, double x2, double y2) {
  SetEnds(dPOINT(x1, y1), dPOINT(x2, y2));
  unbounded = false;
}

void Line2D::CreateInfiniteHorizontalLine(double y) {
  p1 = dPOINT(kOpenLow, y);
  p2 = dPOINT(kOpenHigh, y);
  a = 0.0;
  b = kOpenHigh;
  c = kOpenLow * y - kOpenHigh * y;
  slope = 0.0;
  unbounded = true;
}

int Line2D::IntersectSegment(const Line2D& other, double tolerance, bool reject_collinear,
                             double collinear_tolerance, dPOINT& crossing) const {
  const Line2D& l1 = *this;
  const Line2D& l2 = other;
  if ((l1.b == 0.0 && l2.b == 0.0) || l1.slope == l2.slope) return 0;

  double x;
  double y;
  if (IsEndlessHorizontal(l2)) {
    y = l2.p1.y;
    CrossEndlessHorizontal(l1, y, x);
  } else if (IsEndlessHorizontal(l1)) {
    y = l1.p1.y;
    CrossEndlessHorizontal(l2, y, x);
  } else if (l1.b == 0.0) {
    x = l1.p1.x;
    y = -(l2.a * x + l2.c) / l2.b;
  } else if (l2.b == 0.0) {
    x = l2.p1.x;
    y = -(l1.a * x + l1.c) / l1.b;
  } else if (std::fabs(l1.b) > std::fabs(l1.a)) {
    // Solve through the larger coefficient of this line for accuracy.
    x = (l2.b * l1.c - l2.c * l1.b) / (l2.a * l1.b - l2.b * l1.a);
    y = -(l1.a / l1.b) * x - l1.c / l1.b;
  } else {
    y = (l1.c * l2.a - l2.c * l1.a) / (l2.b * l1.a - l2.a * l1.b);
    x = -(l1.b / l1.a) * y - l1.c / l1.a;
  }
  crossing.x = x;
  crossing.y = y;

  // Both range tests run on this line, so its `unbounded` flag governs both.
  const bool counts = PntInSegment(l1, crossing, tolerance) &&
                      PntInSegment(l2, crossing, tolerance) &&
                      !(reject_collinear && Parallel(l2, collinear_tolerance));
  if (counts) return 1;
  crossing.x = 0.0;
  crossing.y = 0.0;
  return 0;
}

bool Line2D::PntInSegment(const Line2D& line, const dPOINT& q, double tolerance) const {
  if (unbounded) return true;
  if (IsSentinelPair(line.p1.x, line.p2.x) || IsSentinelPair(line.p1.y, line.p2.y) ||
      IsSentinelPair(line.p2.y, line.p1.y))
    return true;
  const VECTR direction(line.p1, line.p2);
  const double along = direction.Projection(VECTR(line.p1, q));
  return along >= -tolerance && along <= direction.Length() + tolerance;
}

bool Line2D::Parallel(const Line2D& other, double tolerance) const {
  for (const Line2D* line : {this, &other}) {
    if (line->p1.x == kOpenLow || line->p1.y == kOpenLow || line->p2.x == kOpenHigh ||
        line->p2.y == kOpenHigh)
      return false;
  }
  const VECTR normal = VECTR(*this).OrthoCW();
  return std::fabs(normal.Projection(VECTR(p1, other.p1))) <= tolerance &&
         std::fabs(normal.Projection(VECTR(p1, other.p2))) <= tolerance;
}
