/*
 * Builds a closed curtain of triangles between a line and the surface below it. CreateSupport
 * drops repeated vertices, picks an offset, places feet along one side of the line and back along
 * the other, shifts them together and hands the triangles to the region. The order of edges
 * defines the ring: GetFit compares consecutive feet and BuildSupport stitches consecutive edges.
 * Tops point into the caller's line, and line_vertices keeps those pointers after CreateSupport
 * returns, so they are valid only while the line lives.
 */
#include "korvoit/SupportGeneration/line_rgn_support_designer.h"

#include "korvoit/SupportGeneration/dpoint.h"
#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each end of a line gets a half circle of five feet, 45 degrees apart.
constexpr int kEndFeet = 5;
constexpr double kEndStep = M_PI / 4.0;
// The offset is this share of the line's lowest height above the part.
constexpr double kOffsetShare = 0.2;

// Deleter of each Edge's foot, so clearing edges releases the feet while the borrowed tops stay
// untouched.
void free_vertex(N2_VERTEX* v) { std::free(v); }

bool same(const N2_VERTEX& a, const N2_VERTEX& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

LineRgnSupportDesigner::~LineRgnSupportDesigner() { DeleteSupport(); }

void LineRgnSupportDesigner::DeleteSupport() { edges.clear(); }

const SOLID_REP* LineRgnSupportDesigner::solid() const {
  return korvoit::regionfinding::state().solid_rep.get();
}

int LineRgnSupportDesigner::floor_under(double x, double y, int from_z) const {
  const SOLID_REP* s = solid();
  if (s == nullptr) return 0;
  return s->GetClosestUpFacingSurfaceZ(truncate_to_int32(x), truncate_to_int32(y), from_z, 0);
}

void LineRgnSupportDesigner::CreateSupport(REGION& region, const N_POLYLINE& line) {
  DeleteSupport();
  line_vertices.clear();
  ForEachItem<N2_VERTEX>(line.vertices, [&](const N2_VERTEX* v) {
    // Only consecutive repeats are dropped, because a zero-length segment has no perpendicular to
    // offset along. A line that returns to an earlier point keeps both visits.
    if (line_vertices.empty() || !same(*line_vertices.back(), *v)) line_vertices.push_back(v);
  });
  // One point has no direction, so nothing is designed and the region gets no triangles.
  if (line_vertices.size() < 2) return;
  DesignSupport();
  CreateEdges();
  FitSupport(region);
  BuildSupport(region);
  DeleteSupport();
}

void LineRgnSupportDesigner::FitSupport(REGION& region) {
  int dx = 0, dy = 0;
  SearchBestFit(region, &dx, &dy);
  MoveSupportToBestFitPosition(dx, dy);
}

void LineRgnSupportDesigner::DesignSupport() {
  double lowest = -1.0;
  for (const N2_VERTEX* v : line_vertices) {
    const double height = static_cast<double>(v->z) - floor_under(v->x, v->y, v->z);
    if (lowest < 0.0 || height < lowest) lowest = height;
  }
  // A lowest height of 150 gives an offset of 30; 400 would give 80 and is capped at 40. The
  // sections place feet at half the offset, so at most 20 from the line.
  offset = std::min(kOffsetShare * std::max(lowest, 0.0), kLargestOffset);
}

// The second pass runs the vertices backwards, which turns the clockwise perpendicular to the
// line's other side. For three vertices the calls are (0, 1, 2), end at 2, (2, 1, 0), end at 0.
// Two vertices skip both loops and give just the two ends, ten edges in all.
void LineRgnSupportDesigner::CreateEdges() {
  const std::size_t n = line_vertices.size();
  const auto& V = line_vertices;
  for (std::size_t i = 0; i + 2 < n; ++i) IntermediateSection(*V[i], *V[i + 1], *V[i + 2]);
  EndSection(*V[n - 2], *V[n - 1]);
  for (std::size_t k = n - 1; k >= 2; --k) IntermediateSection(*V[k], *V[k - 1], *V[k - 2]);
  EndSection(*V[1], *V[0]);
}

void LineRgnSupportDesigner::IntermediateSection(const N2_VERTEX& a, const N2_VERTEX& b,
                                                 const N2_VERTEX& c) {
  const double half = offset / 2.0;
  const VECTR ab(a.x, a.y, b.x, b.y);
  const VECTR bc(b.x, b.y, c.x, c.y);
  const VECTR n1 = ab.OrthoUnitVectorCW() * half;
  const VECTR n2 = bc.OrthoUnitVectorCW() * half;
  const VECTR m = n1.BisectingVector(n2, half);
  // The sign tells which side of the bend is being walked. With ab along +X and bc along +Y, n2
  // points along +X and x is positive: this is the outer side, which takes more feet. On the inner
  // side x is negative and one foot on the bisector serves both segments.
  const double x = ab.Projection(n2);
  auto at = [&](const VECTR& d) { CreateEdge(b.x + d.end.x, b.y + d.end.y, b); };
  if (x < 0.0) {
    at(m);
  } else if (x <= 1.0) {
    at(n1);
  } else {
    at(n1);
    at(n2);
    at(m);
  }
}

void LineRgnSupportDesigner::EndSection(const N2_VERTEX& a, const N2_VERTEX& b) {
  VECTR n = VECTR(a.x, a.y, b.x, b.y).OrthoUnitVectorCW() * (offset / 2.0);
  // The sweep starts on the side just walked and ends on the opposite one, where the return pass
  // begins. All five feet share the top b.
  for (int i = 0; i < kEndFeet; ++i) {
    CreateEdge(b.x + n.end.x, b.y + n.end.y, b);
    n.RotateZ(kEndStep);
  }
}

void LineRgnSupportDesigner::CreateEdge(double x, double y, const N2_VERTEX& top) {
  N2_VERTEX* foot = new_N2_VERTEX(truncate_to_int32(x + 0.5), truncate_to_int32(y + 0.5), 0);
  // The height is looked up at the rounded position, where the foot really stands.
  foot->z = floor_under(foot->x, foot->y, top.z);
  edges.push_back(Edge{&top, {foot, free_vertex}});
}

void LineRgnSupportDesigner::GetFit(int dx, int dy, double* unevenness, double* reach) const {
  *unevenness = 0.0;
  *reach = 0.0;
  const std::size_t n = edges.size();
  std::vector<double> z(n);
  for (std::size_t i = 0; i < n; ++i) {
    const N2_VERTEX& f = *edges[i].foot;
    const N2_VERTEX& t = *edges[i].top;
    const double x = static_cast<double>(f.x) + dx, y = static_cast<double>(f.y) + dy;
    // Unshifted feet already carry their height, so only a trial shift needs lookups. The stored
    // feet are not changed here.
    z[i] = dx == 0 && dy == 0 ? f.z : floor_under(x, y, t.z);
    *reach = std::max(*reach, std::sqrt((x - t.x) * (x - t.x) + (y - t.y) * (y - t.y) +
                                        (z[i] - t.z) * (z[i] - t.z)));
  }
  for (std::size_t i = 0; i < n; ++i)
    *unevenness = std::max(*unevenness, std::fabs(z[i] - z[(i + n - 1) % n]));
}

void LineRgnSupportDesigner::SearchBestFit(const REGION& region, int* dx, int* dy) const {
  *dx = *dy = 0;
  double uneven = 0.0, reach = 0.0;
  GetFit(0, 0, &uneven, &reach);
  const SOLID_REP* s = solid();
  if (uneven <= kEvenEnough || s == nullptr) return;
  const int gx = s->GetGridIncX(), gy = s->GetGridIncY();
  // The offset is at most 40, so a grid step of 80 or more on either axis rules the search out.
  if (!(2.0 * offset > gx && 2.0 * offset > gy) || gx <= 0 || gy <= 0) return;

  // The walk goes no farther than the region reaches: beyond that the feet
  // would stand under nothing of it.
  int max[3], min[3];
  region.get_max(&max[0], &max[1], &max[2]);
  region.get_min(&min[0], &min[1], &min[2]);
  // A line along Y has no width in X, so one grid step is the least limit.
  const long long limit_x = std::max<long long>(gx, static_cast<long long>(max[0]) - min[0]);
  const long long limit_y = std::max<long long>(gy, static_cast<long long>(max[1]) - min[1]);

  int best_uneven_x = 0, best_uneven_y = 0, best_reach_x = 0, best_reach_y = 0;
  // Starting from the unshifted fit means a shift must be strictly better to be taken.
  double best_uneven = uneven, best_reach = reach;
  int px = 0, py = 0;
  long long hx = gx, hy = gy;
  auto visit = [&]() {
    double u = 0.0, r = 0.0;
    GetFit(px, py, &u, &r);
    if (r < best_reach) best_reach = r, best_reach_x = px, best_reach_y = py;
    if (u < best_uneven) best_uneven = u, best_uneven_x = px, best_uneven_y = py;
    return best_uneven <= kEvenEnough;
  };
  bool done = false;
  // The walk spirals outward in grid steps. With steps of 10 it visits (0, 10), (10, 10), (10, 0),
  // (10, -10), (0, -10), (-10, -10), then widens; it stops early once a shift is even enough.
  while (!done && (hx <= limit_x || hy <= limit_y)) {
    while (!done && py + gy <= hy) py += gy, done = visit();
    while (!done && px + gx <= hx) px += gx, done = visit();
    while (!done && py - gy >= -hy) py -= gy, done = visit();
    hy += gy;
    while (!done && px - gx >= -hx) px -= gx, done = visit();
    hx += gx;
  }
  // If no shift was even enough, the one with the shortest reach wins, whatever its unevenness.
  if (best_uneven <= kEvenEnough) {
    *dx = best_uneven_x, *dy = best_uneven_y;
  } else {
    *dx = best_reach_x, *dy = best_reach_y;
  }
}

void LineRgnSupportDesigner::MoveSupportToBestFitPosition(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  for (Edge& e : edges) {
    e.foot->x = truncate_to_int32(static_cast<double>(e.foot->x) + dx);
    e.foot->y = truncate_to_int32(static_cast<double>(e.foot->y) + dy);
    e.foot->z = floor_under(e.foot->x, e.foot->y, e.top->z);
  }
}

void LineRgnSupportDesigner::BuildSupport(REGION& region) const {
  const std::size_t n = edges.size();
  if (n == 0) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Edge& p = edges[i];
    const Edge& q = edges[i + 1];
    // Neighbouring feet with one top, as around a line end, need a single triangle; this one would
    // have no area.
    if (p.top != q.top) region.add_tri(p.foot.get(), q.top, p.top, 0, false);
    region.add_tri(p.foot.get(), q.foot.get(), q.top, 0, false);
  }
  const Edge& first = edges.front();
  const Edge& last = edges.back();
  // Closes the ring. The last top is the line's first vertex and the first top is its second, so
  // they differ and need no check.
  region.add_tri(last.foot.get(), first.top, last.top, 0, false);
  region.add_tri(last.foot.get(), first.foot.get(), first.top, 0, false);
}
