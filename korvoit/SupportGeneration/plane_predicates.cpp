#include "korvoit/SupportGeneration/plane_predicates.h"

#include <cmath>
#include <cstdlib>

namespace {

// Points closer than this on both axes are the same point.
constexpr double kSamePointTolerance = 1e-5;
// Twice-areas within this of zero count as collinear: the outlines are in
// thousandths of an inch, so anything smaller is rounding noise.
constexpr double kAreaTolerance = 1e-5;
// Tolerance of `between`: values this close to a bound count as inside.
constexpr double kBetweenTolerance = 1e-5;
// The jitter draw divides by the largest value rand() gives on this platform.
constexpr double kRandScale = 2147483647.0;
// Keeps a little of the original direction even at the largest draw.
constexpr double kDirectionBias = 0.01;
// A mixed vector shorter than this has no usable direction.
constexpr double kShortestDirection = 1e-5;

}  // namespace

bool point2D::operator==(const point2D& other) const {
  return std::fabs(x - other.x) <= kSamePointTolerance &&
         std::fabs(y - other.y) <= kSamePointTolerance;
}

double Area_Tri(const point2D& a, const point2D& b, const point2D& c) {
  return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

bool Collinear(const point2D& a, const point2D& b, const point2D& c) {
  const double area = Area_Tri(a, b, c);
  return -kAreaTolerance < area && area <= kAreaTolerance;
}

bool Left(const point2D& a, const point2D& b, const point2D& c) {
  return Area_Tri(a, b, c) > kAreaTolerance;
}

bool Xor(bool x, bool y) { return x != y; }

bool IntersectProp(const point2D& a, const point2D& b, const point2D& c, const point2D& d) {
  if (Collinear(a, b, c) || Collinear(a, b, d) || Collinear(c, d, a) || Collinear(c, d, b))
    return false;
  return Xor(Left(a, b, c), Left(a, b, d)) && Xor(Left(c, d, a), Left(c, d, b));
}

bool Between(const point2D& a, const point2D& b, const point2D& c) {
  if (!Collinear(a, b, c)) return false;
  if (a.x != b.x) return (a.x <= c.x && c.x <= b.x) || (a.x >= c.x && c.x >= b.x);
  return (a.y <= c.y && c.y <= b.y) || (a.y >= c.y && c.y >= b.y);
}

int CalculateIntersection(const point2D& a, const point2D& b, const point2D& c, const point2D& d) {
  if (IntersectProp(a, b, c, d)) return 1;
  if (Between(a, b, c) || Between(a, b, d) || Between(c, d, a) || Between(c, d, b)) return 2;
  return 0;
}

void noise_hit_vector(const point2D& direction, const point2D& other, point2D& out) {
  const double r = std::rand() / kRandScale;
  const double x = (1.0 - r) * other.x + (r + kDirectionBias) * direction.x;
  const double y = (1.0 - r) * other.y + (r + kDirectionBias) * direction.y;
  const double length = std::sqrt(x * x + y * y);
  if (length < kShortestDirection) {
    out = direction;
  } else {
    out = point2D(x / length, y / length);
  }
}

bool between(double v, double p, double q) {
  return (p < v + kBetweenTolerance && q > v - kBetweenTolerance) ||
         (q < v + kBetweenTolerance && p > v - kBetweenTolerance);
}
