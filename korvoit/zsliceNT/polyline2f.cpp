/*
 * Finds the cyclic neighbours for a corner's angle and runs visitors over a list; create hands a
 * copy to modify, so its own list stays as it was.
 */
#include "korvoit/zsliceNT/polyline2f.h"

#include "korvoit/zsliceNT/planar_predicates.h"

float Polyline2f::angle(int i) const {
  const int n = points.count;
  const int prev = (i == 0) ? n - 1 : i - 1;
  const int next = (i + 1 == n) ? 0 : i + 1;
  return angle_between(points[prev], points[i], points[next]);
}

void Polylist2f::visit(PolylineAlg& alg) const {
  for (int i = 0; i < polys.count; ++i) alg(polys[i]);
}

Polylist2f& Polylist2f::modify(PolylineAlg& alg) {
  int kept = 0;
  for (int i = 0; i < polys.count; ++i) {
    Polyline2f result = alg(polys[i]);
    if (result.points.count == 0) continue;
    // kept never exceeds i, so this write cannot hit a polyline still to be visited.
    polys[kept++] = std::move(result);
  }
  polys.resize(kept);
  return *this;
}

Polylist2f Polylist2f::create(PolylineAlg& alg) const {
  Polylist2f copy(*this);
  copy.modify(alg);
  return copy;
}
