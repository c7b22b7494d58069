/*
 * Measures polylines or derives changed copies of them. The measuring visitors accumulate in their
 * own fields across calls and never reset them, so a separate measurement needs a fresh visitor,
 * as signed_area does; the others build a new polyline and leave the input alone.
 */
#include "korvoit/zsliceNT/poly_visitors.h"

#include "korvoit/zsliceNT/planar_predicates.h"

Polyline2f ExtentsPoly::operator()(const Polyline2f& poly) {
  for (const PbVec2f& p : poly.points) {
    if (p.x < min_x) min_x = p.x;
    if (p.x > max_x) max_x = p.x;
    if (p.y < min_y) min_y = p.y;
    if (p.y > max_y) max_y = p.y;
  }
  return Polyline2f();
}

Polyline2f AreaPoly::operator()(const Polyline2f& poly) {
  const int n = poly.size();
  if (n >= 1) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
      const PbVec2f& a = poly[i];
      const PbVec2f& b = poly[(i + 1 == n) ? 0 : i + 1];
      sum += a.x * b.y - b.x * a.y;
    }
    total += sum * 0.5f;
  }
  return Polyline2f();
}

float signed_area(const Polyline2f& poly) {
  AreaPoly area;
  area(poly);
  return area.total;
}

Polyline2f AverageClose::operator()(const Polyline2f& poly) {
  const int n = poly.size();
  const float limit_sq = distance * distance;
  Polyline2f out;
  int i = 0;
  while (i < n) {
    const PbVec2f start = poly[i];
    PbVec2f sum = start;
    int k = 1;
    if (n - 1 >= 2) {
      // The group stops one short of the whole polygon, and the modulo lets it run past the end:
      // with n = 5 and i = 4, k = 2 covers points 4 and 0.
      for (k = 1; k < n - 1; ++k) {
        const PbVec2f& q = poly[(i + k) % n];
        if ((q - start).length_sq() < limit_sq)
          sum += q;
        else
          break;
      }
    }
    // A group that wraps past the last point would merge the polygon's start
    // into its end: it is dropped.
    if (i + k - 1 < n) out.points.push_back(sum / static_cast<float>(k));
    i += k;
  }
  if (out.points.count > 2) {
    out.tag = poly.tag;
    return out;
  }
  return poly;
}

Polyline2f ReversePoly::operator()(const Polyline2f& poly) {
  Polyline2f out;
  const int n = poly.size();
  out.points.reserve(n);
  for (int i = n - 1; i >= 0; --i) out.points.push_back(poly[i]);
  out.tag = poly.tag;
  return out;
}

Polyline2f RemoveStraight::operator()(const Polyline2f& poly) {
  Polyline2f out;
  const int n = poly.size();
  if (n < 3) return out;
  out.points.push_back(poly[0]);
  // An index into poly, not out: each test starts from the last point kept, not from a dropped
  // neighbour.
  int kept = 0;
  for (int j = 1; j < n; ++j) {
    const PbVec2f& after = poly[(j + 1 == n) ? 0 : j + 1];
    // For (0,0), (10,0), (4,0) the third point lies on the first segment, so (10,0) is dropped.
    if (touches(poly[kept], poly[j], after, tolerance)) continue;
    out.points.push_back(poly[j]);
    kept = j;
  }
  out.tag = poly.tag;
  return out;
}
