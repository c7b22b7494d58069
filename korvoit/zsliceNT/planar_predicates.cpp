#include "korvoit/zsliceNT/planar_predicates.h"

#include <algorithm>
#include <cmath>

#include "korvoit/zsliceNT/polyline2f.h"

namespace {

// The angle a zero-length arm answers, and a full turn, as single-precision
// values.
constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;

// Tolerance of the crossing test of a candidate segment against the edges of
// a list, in the units of the coordinates.
constexpr float kCrossingTolerance = 0.01f;

bool within(double v, double a, double b, double tol) {
  return v >= std::min(a, b) - tol && v <= std::max(a, b) + tol;
}

// The values within(v, a, b, tol) holds, worked out once.
struct Span {
  Span(double a, double b, double tol) : lo(std::min(a, b) - tol), hi(std::max(a, b) + tol) {}
  bool holds(double v) const { return v >= lo && v <= hi; }
  // No value is held by both.
  bool apart(const Span& other) const { return lo > other.hi || other.lo > hi; }
  double lo, hi;
};

}  // namespace

int nonparallel_intersection(const PbVec2f& p, const PbVec2f& q, const PbVec2f& r, const PbVec2f& s,
                             PbVec2f& out, float tol) {
  const double px = p.x, py = p.y, qx = q.x, qy = q.y;
  const double rx = r.x, ry = r.y, sx = s.x, sy = s.y;
  const double t = tol;
  // The crossing must lie in both segments' boxes widened by tol. Boxes
  // apart in x answer 0 whatever the crossing, so it is not worked out then
  // (many pairs a boolean pass tries are apart in x; in y they hardly ever
  // are, as the pass takes them in the order of y).
  const Span x1(px, qx, t), x2(rx, sx, t);
  if (x1.apart(x2)) return 0;
  const Span y1(py, qy, t), y2(ry, sy, t);
  const double d1x = px - qx, d1y = py - qy;
  const double d2x = rx - sx, d2y = ry - sy;
  const double den = d1y * d2x - d1x * d2y;
  if (den == 0.0) return 0;
  out.x =
      static_cast<float>((px * d1y * d2x + ry * d1x * d2x - rx * d1x * d2y - py * d1x * d2x) / den);
  if (!x1.holds(out.x) || !x2.holds(out.x)) return 0;
  out.y =
      static_cast<float>((ry * d1y * d2x + px * d1y * d2y - rx * d1y * d2y - py * d1x * d2y) / den);
  if (!y1.holds(out.y) || !y2.holds(out.y)) return 0;
  return 1;
}

int touches(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c, float tol) {
  const double t = tol;
  if (!within(c.x, a.x, b.x, t) || !within(c.y, a.y, b.y, t)) return 0;
  const PbVec2f ab = b - a;
  const float len_sq = ab.length_sq();
  if (len_sq == 0.0f) return 0;
  const float along = (c - a).dot(ab) / len_sq;
  if (!(along >= 0.0f && along <= 1.0f)) return 0;
  const double fx = static_cast<double>(a.x) + static_cast<double>(along) * ab.x;
  const double fy = static_cast<double>(a.y) + static_cast<double>(along) * ab.y;
  const double dx = c.x - fx, dy = c.y - fy;
  const float tol_sq = tol * tol;
  return static_cast<double>(tol_sq) > dx * dx + dy * dy ? 1 : 0;
}

float dist_sq(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c) {
  const PbVec2f ab = b - a;
  const PbVec2f ac = c - a;
  const float len_sq = ab.length_sq();
  if (len_sq == 0.0f) return ac.length_sq();
  const float cross = ab.x * ac.y - ab.y * ac.x;
  return cross * cross / len_sq;
}

float angle_between(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c) {
  if ((c.x == b.x && c.y == b.y) || (a.x == b.x && a.y == b.y)) return kPi;
  const PbVec2f to_c = c - b;
  const PbVec2f to_a = a - b;
  // Angles measured clockwise from +y: x goes first.
  float angle = std::atan2(to_c.x, to_c.y) - std::atan2(to_a.x, to_a.y);
  if (angle < 0.0f) angle += kTwoPi;
  return angle;
}

int intersects(const Polylist2f& list, int row, int col, const PbVec2f& point) {
  const PbVec2f& from = list[row][col];
  PbVec2f scratch;
  for (int i = 0; i < list.size(); ++i) {
    const Polyline2f& poly = list[i];
    const int n = poly.size();
    for (int j = 0; j < n; ++j) {
      const int next = (j + 1 == n) ? 0 : j + 1;
      if (i == row && (j == col || next == col)) continue;
      if (nonparallel_intersection(poly[j], poly[next], from, point, scratch, kCrossingTolerance))
        return 1;
    }
  }
  return 0;
}
