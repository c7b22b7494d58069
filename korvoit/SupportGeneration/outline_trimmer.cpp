/*
 * Cuts polylines against an outline of closed rings and keeps the pieces that lie inside.
 * Everything rests on one segment-against-polyline intersection routine: trimming uses its
 * crossings as cut points, and the inside test counts them along a ray. Crossings come back in
 * ring and segment order, so they must be sorted along the segment before they are merged or used
 * as cuts. Work is done in XY; Z is only carried along.
 */
#include "korvoit/SupportGeneration/outline_trimmer.h"

#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Crossings (and cut points) closer than this in part units are one.
constexpr double kSamePoint = 0.01;
// Segments whose cross product is below this are taken as parallel.
constexpr double kParallel = 1e-12;
// Fractions this far outside [0, 1] still count as on the segment, so a
// crossing exactly at a vertex is not lost to rounding.
constexpr double kEndSlack = 1e-9;

double distance_xy(const O_VERTEX& p, const O_VERTEX& q) {
  return std::hypot(static_cast<double>(p.x) - q.x, static_cast<double>(p.y) - q.y);
}

O_VERTEX lerp(const O_VERTEX& p, const O_VERTEX& q, double t) {
  return O_VERTEX{static_cast<float>(p.x + (q.x - p.x) * t),
                  static_cast<float>(p.y + (q.y - p.y) * t),
                  static_cast<float>(p.z + (q.z - p.z) * t)};
}

// Distance in XY from p to segment c→d.
double distance_to_segment(const O_VERTEX& p, const O_VERTEX& c, const O_VERTEX& d) {
  const double dx = static_cast<double>(d.x) - c.x;
  const double dy = static_cast<double>(d.y) - c.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - c.x) * dx + (p.y - c.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return distance_xy(p, lerp(c, d, t));
}

// Each ring is treated as closed, the modulo joining its last vertex to its first.
bool on_outline(const std::vector<FloatPolyline>& outline, const O_VERTEX& p) {
  for (const FloatPolyline& ring : outline)
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (distance_to_segment(p, ring[i], ring[(i + 1) % ring.size()]) < kSamePoint) return true;
  return false;
}

// The ray from the point towards smaller X ends beyond the outline's left
// side.
double left_of(const std::vector<FloatPolyline>& outline, const O_VERTEX& p) {
  // Starting from p.x keeps the end left of the point even when the whole outline lies to its
  // right; the extra 1.0 carries the ray clear past the leftmost edge.
  double min_x = p.x;
  for (const FloatPolyline& ring : outline)
    for (const O_VERTEX& v : ring) min_x = std::min(min_x, static_cast<double>(v.x));
  return min_x - 1.0;
}

}  // namespace

std::vector<OutlineCrossing> find_collisions(const O_VERTEX& a, const O_VERTEX& b,
                                             const FloatPolyline* polyline, bool closed) {
  std::vector<OutlineCrossing> out;
  if (polyline == nullptr) {
    korvoit::print_output(stdout, "find_collisions() was called with null lists\n");
    return out;
  }
  const std::size_t n = polyline->size();
  // An open polyline has one segment fewer than vertices, so the modulo below wraps only for
  // closed ones.
  const std::size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
  const double rx = static_cast<double>(b.x) - a.x;
  const double ry = static_cast<double>(b.y) - a.y;
  for (std::size_t i = 0; i < segments; ++i) {
    const O_VERTEX& c = (*polyline)[i];
    const O_VERTEX& d = (*polyline)[(i + 1) % n];
    const double sx = static_cast<double>(d.x) - c.x;
    const double sy = static_cast<double>(d.y) - c.y;
    const double cross = rx * sy - ry * sx;
    // Also skips zero-length segments and avoids dividing by almost zero. An edge running along
    // a→b yields nothing itself; its neighbours report the crossings at its ends.
    if (std::abs(cross) < kParallel) continue;
    const double qx = static_cast<double>(c.x) - a.x;
    const double qy = static_cast<double>(c.y) - a.y;
    // For a (0,0), b (10,0), c (4,-2), d (4,2): cross is 40, t is 16/40 = 0.4 and u is 20/40 =
    // 0.5, so they meet at (4,0) with kind 1.
    const double t = (qx * sy - qy * sx) / cross;  // along a→b
    const double u = (qx * ry - qy * rx) / cross;  // along c→d
    if (t < -kEndSlack || t > 1 + kEndSlack || u < -kEndSlack || u > 1 + kEndSlack) continue;
    const double tc = std::clamp(t, 0.0, 1.0);
    O_VERTEX at = lerp(a, b, tc);
    // The height comes from the outline's edge, not from a→b, so cut ends of trimmed lines take
    // the outline's Z.
    at.z = lerp(c, d, std::clamp(u, 0.0, 1.0)).z;
    out.push_back({at, tc, cross > 0 ? 1 : -1});
  }
  return out;
}

std::vector<OutlineCrossing> find_collisions2(const O_VERTEX& a, const O_VERTEX& b,
                                              const std::vector<FloatPolyline>& outline) {
  std::vector<OutlineCrossing> out;
  for (const FloatPolyline& ring : outline) {
    std::vector<OutlineCrossing> found = find_collisions(a, b, &ring, true);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

void sort_appropriately(std::vector<OutlineCrossing>& crossings) {
  std::stable_sort(
      crossings.begin(), crossings.end(),
      [](const OutlineCrossing& l, const OutlineCrossing& r) { return l.along < r.along; });
}

// Needs sorted input, because each crossing is compared only with the last one kept. A ray through
// a ring vertex hits both adjoining edges: with equal kinds it really passes through and one
// crossing stays; with opposite kinds it only touches the corner and both go, which keeps the
// parity in contains right.
void remove_useless_points(std::vector<OutlineCrossing>& crossings) {
  std::vector<OutlineCrossing> kept;
  for (const OutlineCrossing& c : crossings) {
    if (!kept.empty() && distance_xy(kept.back().at, c.at) < kSamePoint) {
      if (kept.back().kind != c.kind) kept.pop_back();
      continue;
    }
    kept.push_back(c);
  }
  crossings = std::move(kept);
}

// Points within kSamePoint of an edge count as inside and are settled first, as a ray starting on
// an edge has no clear parity. For a square from 0 to 10, (5,5) crosses only the left side, odd
// and inside; (15,5) crosses two sides, even and outside. Counting over all rings together makes a
// point in a hole come out as outside.
bool contains(const std::vector<FloatPolyline>& outline, const O_VERTEX& point) {
  if (on_outline(outline, point)) return true;
  const O_VERTEX end{static_cast<float>(left_of(outline, point)), point.y, point.z};
  std::vector<OutlineCrossing> crossings = find_collisions2(point, end, outline);
  sort_appropriately(crossings);
  remove_useless_points(crossings);
  return crossings.size() % 2 == 1;
}

// A line from (-5,5) to (15,5) over a square from 0 to 10 is cut at x = 0 and x = 10. The middles
// -2.5 and 12.5 are outside, 5 is inside, so only the piece from 0 to 10 is kept.
std::vector<FloatPolyline> trim(const std::vector<FloatPolyline>& outline,
                                const std::vector<FloatPolyline>& lines) {
  std::vector<FloatPolyline> kept;
  for (const FloatPolyline& line : lines) {
    if (line.size() < 2) continue;
    // The line's vertices with its cut points, and where the cuts are.
    FloatPolyline points{line.front()};
    std::vector<bool> cut{false};
    auto add = [&](const O_VERTEX& p, bool is_cut) {
      if (distance_xy(points.back(), p) < kSamePoint) {
        // The near point is dropped but its cut must survive on the point already stored;
        // otherwise a crossing at a line vertex would leave inside and outside parts joined.
        if (is_cut) cut.back() = true;
        return;
      }
      points.push_back(p);
      cut.push_back(is_cut);
    };
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      std::vector<OutlineCrossing> crossings = find_collisions2(line[i], line[i + 1], outline);
      sort_appropriately(crossings);
      // Mere touches are not filtered out here: an extra cut only splits a piece in two, and each
      // half is tested by itself.
      for (const OutlineCrossing& c : crossings) add(c.at, true);
      add(line[i + 1], false);
    }
    // Between two cuts a piece lies wholly on one side: its first segment's
    // middle tells which.
    FloatPolyline piece{points.front()};
    auto close_piece = [&] {
      if (piece.size() >= 2 && contains(outline, lerp(piece[0], piece[1], 0.5)))
        kept.push_back(piece);
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
      piece.push_back(points[i]);
      if (cut[i]) {
        close_piece();
        // The cut point ends one piece and starts the next, so neighbouring pieces share it.
        piece = {points[i]};
      }
    }
    // Handles the rest after the last cut; when the line ends on a cut, the piece is a single
    // point and is dropped.
    close_piece();
  }
  return kept;
}
