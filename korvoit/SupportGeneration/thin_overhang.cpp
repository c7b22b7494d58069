/*
 * Decides whether a region of triangles is held well enough from its edges, judging by distances
 * in XY. The region's triangles are marked first, because a loop segment counts as supported when
 * the unmarked triangle beside it slopes down. A walk round the loops then turns supported runs
 * into chains and gathers the exterior outline and the vertices between unsupported segments. The
 * verdict samples points inside the outline on horizontal grid lines, then takes the unsupported
 * vertices, and compares their distance to the chains with the threshold. The lists hold pointers
 * to the caller's vertices and segments, which must outlive their use here.
 */
#include "korvoit/SupportGeneration/thin_overhang.h"

#include "korvoit/SupportGeneration/dpoint.h"
#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/line2d.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/base/list.h"
#include "korvoit/base/stdio_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// Slack added to the threshold so that a distance of exactly the threshold
// passes despite rounding.
constexpr double kThresholdSlack = 0.001;
// An outside triangle this thin along a segment (3-D height of its far vertex
// above the segment's line, part units) is a sliver: the triangles beyond it
// decide whether the segment is held.
constexpr double kSliverHeight = 0.01;
// Value of a missing neighbour in the sliver test: the smallest positive
// double, so a lone neighbour that does not slope down still counts as held.
constexpr double kMissingNeighbour = DBL_MIN;

// The element after it in a first-to-last walk of l (null after the last).
LIST_ITEM* next_in(const LIST& l, const LIST_ITEM* it) { return it == l.last ? nullptr : it->next; }

// The smallest even number above n.
std::int64_t even_above(std::int64_t n) { return n % 2 == 0 ? n + 2 : n + 1; }

// trunc(span / step) as a count, saturating instead of overflowing.
std::int64_t whole_steps(double span, double step) {
  return truncate_to_int32(std::trunc(span / step));
}

// Runs test(j) for j = half .. count - 1, then half - 1 down to 1 (the middle
// outward); false at the first failing index.
template <class Test>
bool middle_outward(std::int64_t count, Test test) {
  // With count 4 the order is 2, 3, 1. Indices 0 and count are left out because they are the ends
  // of the span, which lie on the outline or its extents. The order changes how soon a failure
  // shows, not the answer.
  const std::int64_t half = count / 2;
  for (std::int64_t j = half; j < count; ++j)
    if (!test(j)) return false;
  for (std::int64_t j = half - 1; j >= 1; --j)
    if (!test(j)) return false;
  return true;
}

// The height stays 0 because the distance searches that take this point read x and y alone.
O_VERTEX point(double x, double y) {
  O_VERTEX p;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  p.z = 0.0f;
  return p;
}

}  // namespace

// Serves both as the reach of a supported edge and as the upper bound of the grid spacing. A
// setting of 0.5 gives 0.501, and a setting of 0 still gives a positive 0.001.
double GetOverhangRegionThreshold() {
  return korvoit::regionfinding::state().OverhangRegionThreshold + kThresholdSlack;
}

// A negative envelope width means that no width is known, which keeps the narrow-strip shortcut in
// IsInteriorVtxSupported switched off.
OverhangRgn::OverhangRgn()
    : rect_envelope_width(-1.0), min_x(0.0), max_x(0.0), min_y(0.0), max_y(0.0) {}

OverhangRgn::~OverhangRgn() = default;

// The order is fixed: the segment check tells inside from outside by the membership marks, and the
// verdict reads the lists that the loop walk fills.
bool OverhangRgn::TestForOverhangRegion(int /*unused*/, LIST* triangles, LIST& loops) {
  MarkRegionTriangels(triangles);
  FindSupportedSegments(0, loops);
  return QualifyOverhangRegion();
}

void OverhangRgn::MarkRegionTriangels(LIST* triangles) {
  if (triangles == nullptr) return;
  for (LIST_ITEM* it = triangles->first; it; it = next_in(*triangles, it))
    static_cast<N_TRIANGLE*>(it->data)->SetMemberOfRegion(true);
}

// The leading :: here and in the next two wrappers selects the free function; without it the
// member would call itself without end.
O_VERTEX* OverhangRgn::other_vertex(N_TRIANGLE* t, N_SEGMENT* s) { return ::other_vertex(t, s); }

double OverhangRgn::z_interp(O_VERTEX* a, O_VERTEX* b, O_VERTEX* p) { return ::z_interp(a, b, p); }

double OverhangRgn::interpolate(double x1, double y1, double x2, double y2, double x) {
  return ::interpolate(x1, y1, x2, y2, x);
}

// Length of the cross product of the segment and the vector to v, divided by the segment's length.
// For a segment from (0,0,0) to (2,0,0) and v at (1,0,3) that is 6 / 2 = 3. A segment without
// length gives the plain distance to its first end.
double OverhangRgn::TriangleHeight(N_SEGMENT* s, O_VERTEX* v) {
  const O_VERTEX* a = s->ends[0];
  const O_VERTEX* b = s->ends[1];
  const double ux = b->x - a->x, uy = b->y - a->y, uz = b->z - a->z;
  const double wx = v->x - a->x, wy = v->y - a->y, wz = v->z - a->z;
  const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (length == 0.0) return std::sqrt(wx * wx + wy * wy + wz * wz);
  const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
  return std::sqrt(cx * cx + cy * cy + cz * cz) / length;
}

// Flags from an earlier run are cleared before the early returns, so a segment without an outside
// triangle ends up unsupported. That is the case when both neighbours belong to the region, or
// when the first does and the second is absent.
void OverhangRgn::CheckPrimaryOutsideTriDownSloping(N_SEGMENT* s) {
  N_TRIANGLE* first = s->triangles[0];
  N_TRIANGLE* second = s->triangles[1];
  s->SetSupportedByTri(false);
  if (first) first->SetDownwardSloping(false);
  if (second) second->SetDownwardSloping(false);
  if (first == nullptr) return;

  N_TRIANGLE* outside = first;
  if (first->GetMemberOfRegion()) {
    if (second == nullptr || second->GetMemberOfRegion()) return;
    outside = second;
  }
  O_VERTEX* w = other_vertex(outside, s);
  if (w == nullptr) return;

  // The outside triangle falls away below the segment: the part goes on
  // downward there.
  bool supported = z_interp(s->ends[0], s->ends[1], w) - w->z >
                   korvoit::regionfinding::state().TriDownwardSlopingTol;
  // A far vertex almost on the segment's line says little about the slope, so the triangles behind
  // it are asked instead. Segments shorter than the threshold do not get this second test.
  if (!supported && s->Length2d() >= GetOverhangRegionThreshold() &&
      TriangleHeight(s, w) <= kSliverHeight) {
    supported = CheckSecondaryOutsideTriDownSloping(s, outside) >
                korvoit::regionfinding::state().TriDownwardSlopingTol;
  }
  if (supported) {
    s->SetSupportedByTri(true);
    outside->SetDownwardSloping(true);
  }
}

// Measures the drop of the two neighbours behind the sliver against the original segment s, not
// against the side they share, and returns the larger. With one neighbour missing and the other at
// -0.2 the result is DBL_MIN, which passes a tolerance of 0 but not one of 0.01.
double OverhangRgn::CheckSecondaryOutsideTriDownSloping(N_SEGMENT* s, N_TRIANGLE* outside) {
  double values[2] = {kMissingNeighbour, kMissingNeighbour};
  int k = 0;
  for (N_SEGMENT* side : outside->segments) {
    // The k == 2 guard keeps the writes within the two values even if s is not among the
    // triangle's own sides.
    if (side == nullptr || side == s || k == 2) continue;
    N_TRIANGLE* neighbour = side->triangles[0] != outside ? side->triangles[0] : side->triangles[1];
    if (neighbour != nullptr && neighbour != outside) {
      O_VERTEX* u = other_vertex(neighbour, side);
      if (u != nullptr) values[k] = z_interp(s->ends[0], s->ends[1], u) - u->z;
    }
    ++k;
  }
  return std::max(values[0], values[1]);
}

void OverhangRgn::FindSupportedSegments(int /*unused*/, LIST& loops) {
  boundary.clear();
  unsupported_segments.clear();
  unsupported_vertices.clear();
  chains.clear();

  // Flags are settled for the whole input before a chain is built, since the first segment of a
  // ring looks back at the flag of its last.
  for (LIST_ITEM* l = loops.first; l; l = next_in(loops, l)) {
    LIST& loop = *static_cast<LIST*>(l->data);
    for (LIST_ITEM* it = loop.first; it; it = next_in(loop, it))
      CheckPrimaryOutsideTriDownSloping(static_cast<N_SEGMENT*>(it->data));
  }

  for (LIST_ITEM* l = loops.first; l; l = next_in(loops, l)) {
    LIST& loop = *static_cast<LIST*>(l->data);
    if (loop.last == nullptr) continue;
    // Interior loops still contribute supported chains, but the outline and the unsupported lists
    // come from exterior loops alone.
    const bool exterior = loop.flag != 0;
    // The loop is a ring: the first segment's predecessor is the last one.
    bool previous_supported = static_cast<N_SEGMENT*>(loop.last->data)->GetSupportedByTri();
    std::unique_ptr<std::vector<O_VERTEX*>> chain;
    auto close_chain = [&] {
      // Moving the chain out leaves the pointer null, so the next supported vertex starts a new
      // chain and a repeated close does nothing.
      if (chain) chains.push_back(std::move(chain));
    };
    auto add_to_chain = [&](O_VERTEX* v) {
      if (!chain) chain = std::make_unique<std::vector<O_VERTEX*>>();
      chain->push_back(v);
    };

    // Relies on segments running from ends[0] to ends[1] in loop order. With segments 0 and 1
    // supported and 2 and 3 not, the chain gets the starts of 0, 1 and 2, and the start of 3
    // becomes an unsupported vertex.
    for (LIST_ITEM* it = loop.first; it; it = next_in(loop, it)) {
      auto* s = static_cast<N_SEGMENT*>(it->data);
      const bool is_last = it == loop.last;
      const bool supported = s->GetSupportedByTri();
      if (exterior) {
        boundary.push_back(s->ends[0]);
        // Adds the end point that closes the ring, so that walking neighbouring pairs also covers
        // the last edge: four segments give five entries.
        if (is_last) boundary.push_back(s->ends[1]);
        if (!supported) unsupported_segments.push_back(s);
      }
      if (supported) {
        add_to_chain(s->ends[0]);
        if (is_last) {
          add_to_chain(s->ends[1]);
          close_chain();
        }
      } else if (previous_supported) {
        // The start of this segment is also the end of the supported run before it. When the run
        // ended at the loop's last segment, its chain is already closed and this makes a chain of
        // a single vertex.
        add_to_chain(s->ends[0]);
        close_chain();
      } else if (exterior) {
        unsupported_vertices.push_back(s->ends[0]);
      }
      previous_supported = supported;
    }
    close_chain();
  }
}

// Without a supported chain there is nothing to hold the region. Otherwise both the interior
// samples and the unsupported outline vertices must lie within reach, and the first failure
// settles it.
bool OverhangRgn::QualifyOverhangRegion() {
  if (chains.empty()) return false;
  // A threshold that is not positive leaves nothing within reach (and no
  // grid to lay).
  if (!(GetOverhangRegionThreshold() > 0.0)) return false;
  CalculateExtents();
  if (!TestYGridLines()) return false;
  const double reach = GetOverhangRegionThreshold();
  for (O_VERTEX* v : unsupported_vertices)
    if (GetClosestDistance_VtxUnsprt_SupportedSide(v) > reach) return false;
  return true;
}

// The interior half of the verdict, without the unsupported vertices. It needs the lists from
// FindSupportedSegments and a threshold above 0.
bool OverhangRgn::IsInteriorSupported() {
  CalculateExtents();
  return TestYGridLines();
}

void OverhangRgn::CalculateExtents() {
  // Without an exterior outline the extents collapse to zero; the grid lines then find no
  // crossings and the interior test passes.
  if (boundary.empty()) {
    min_x = max_x = min_y = max_y = 0.0;
    return;
  }
  min_x = max_x = boundary.front()->x;
  min_y = max_y = boundary.front()->y;
  for (const O_VERTEX* v : boundary) {
    min_x = std::min(min_x, static_cast<double>(v->x));
    max_x = std::max(max_x, static_cast<double>(v->x));
    min_y = std::min(min_y, static_cast<double>(v->y));
    max_y = std::max(max_y, static_cast<double>(v->y));
  }
}

bool OverhangRgn::TestYGridLines() {
  const double reach = GetOverhangRegionThreshold();
  const double height = max_y - min_y;
  // Rounding up to an even count keeps the spacing below the reach and puts one line exactly in
  // the middle. A height of 10 with a reach of 3 gives 3 whole steps, so 4 intervals of 2.5,
  // tested at offsets 5, 7.5 and 2.5.
  const std::int64_t count = even_above(whole_steps(height, reach));
  const double step = height / static_cast<double>(count);
  return middle_outward(count, [&](std::int64_t i) {
    const double y = min_y + static_cast<double>(i) * step;
    Line2D line;
    // The line overshoots the extents by 1 on both sides, so outline points at the extreme x do
    // not fall on its ends.
    line.CreateSegmnt(min_x - 1.0, y, max_x + 1.0, y);
    std::vector<dPOINT> crossings;
    return GetGridYIntersctns(line, crossings) && TestYGridLine(crossings, y);
  });
}

bool OverhangRgn::GetGridYIntersctns(Line2D& line, std::vector<dPOINT>& crossings) {
  const double y = line.p1.y;
  for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
    const O_VERTEX* a = boundary[i];
    const O_VERTEX* b = boundary[i + 1];
    if (a->y == b->y) continue;
    const double low = std::min(a->y, b->y);
    const double high = std::max(a->y, b->y);
    if (y < low || y > high) continue;
    Line2D edge;
    edge.CreateSegmnt(a, b);
    dPOINT crossing;
    if (!edge.IntersectSegment(line, 0.0, false, 0.0, crossing)) continue;
    // Inserting in ascending x is what lets TestYGridLine pair neighbouring crossings into
    // stretches.
    auto at = std::find_if(crossings.begin(), crossings.end(),
                           [&](const dPOINT& c) { return !(c.x < crossing.x); });
    crossings.insert(at, dPOINT(crossing.x, crossing.y));
  }
  // An odd number of crossings cannot be paired into inside stretches, so the caller treats the
  // grid line as failed.
  return crossings.size() % 2 == 0;
}

bool OverhangRgn::TestYGridLine(std::vector<dPOINT>& crossings, double y) {
  if (crossings.size() < 2) return true;
  const double reach = GetOverhangRegionThreshold();
  // Crossings pair up as entry and exit: 0, 4, 6, 10 means inside from 0 to 4 and from 6 to 10,
  // with the gap skipped. With a reach of 1.5 the first stretch is split into 4 steps and sampled
  // at 2, 3 and 1.
  for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
    const double from = crossings[k].x;
    const double span = crossings[k + 1].x - from;
    const std::int64_t count = even_above(whole_steps(span, reach));
    const double step = span / static_cast<double>(count);
    const bool inside_held = middle_outward(count, [&](std::int64_t j) {
      O_VERTEX p = point(from + static_cast<double>(j) * step, y);
      return IsInteriorVtxSupported(&p);
    });
    if (!inside_held) return false;
  }
  return true;
}

// Beyond the reach a point fails, and within half of it the point passes. In between, it must lie
// in a narrow strip or within half the reach of the outline, supported or not. With a reach of 1,
// a distance of 0.8 passes if the outline is 0.5 away or less.
bool OverhangRgn::IsInteriorVtxSupported(O_VERTEX* p) {
  const double reach = GetOverhangRegionThreshold();
  const double d = GetClosestDistance_VtxUnsprt_SupportedSide(p);
  if (d > reach) return false;
  if (d <= reach / 2.0) return true;
  // A strip no wider than the threshold is held from its sides everywhere.
  if (rect_envelope_width >= 0.0 && rect_envelope_width <= reach) return true;
  const double a = GetClosestDistance_AllVtx(p);
  return a >= 0.0 && a <= reach / 2.0;
}

// Lowers best, which the caller seeds and may carry from one point list to the next. Returns true
// as soon as an improved best is within limit, so a value at or below limit is an upper bound on
// the distance, while one above it comes from a complete search.
bool OverhangRgn::closest_on(const std::vector<O_VERTEX*>& points, const O_VERTEX* p, double limit,
                             double& best) {
  auto consider = [&](double d) {
    if (!(d < best)) return false;
    best = d;
    return best <= limit;
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const O_VERTEX* a = points[i];
    const O_VERTEX* b = points[i + 1];
    const VECTR edge(a->x, a->y, b->x, b->y);
    const VECTR to_p(a->x, a->y, p->x, p->y);
    double to_start = to_p.Length();
    double d = to_start;
    // A segment without XY length has no line to project onto.
    if (edge.Length() > 0.0) {
      d = edge.OrthogonalDistOfProjection(to_p, to_start, true);
      // A negative result is replaced by the distance to the edge's start. The edge's end needs no
      // check here, as it is the start of the next edge or the last point handled below.
      if (d < 0.0) d = to_start;
    }
    if (consider(d)) return true;
  }
  if (points.empty()) return false;
  // No edge starts at the last point, so it is measured separately. For a chain of one vertex this
  // is the whole search.
  const O_VERTEX* end = points.back();
  return consider(VECTR(end->x, end->y, p->x, p->y).Length());
}

// Gives DBL_MAX when there are no chains, which fails the comparison with the reach.
double OverhangRgn::GetClosestDistance_VtxUnsprt_SupportedSide(O_VERTEX* p) {
  double best = DBL_MAX;
  const double reach = GetOverhangRegionThreshold();
  for (const auto& chain : chains)
    if (closest_on(*chain, p, reach, best)) break;
  return best;
}

// An empty outline gives -1, which IsInteriorVtxSupported rejects by requiring a value of at least
// 0.
double OverhangRgn::GetClosestDistance_AllVtx(O_VERTEX* p) {
  if (boundary.empty()) return -1.0;
  double best = DBL_MAX;
  closest_on(boundary, p, GetOverhangRegionThreshold() / 2.0, best);
  return best;
}

// Writes comma-separated text from the flags and lists of the last FindSupportedSegments run. A
// file that cannot be opened ends the call without a report, and a null segment list still gets
// the vertex sections.
void OverhangRgn::WriteExcel(LIST* segments, const std::string& path) {
  StdioFile file(std::fopen(path.c_str(), "wt"));
  if (!file) return;
  std::FILE* f = file.get();
  std::fputs(
      "Seg_Vtx0X, Seg_Vtx0Y, Seg_Vtx0Z, Seg_Vtx1X, Seg_Vtx1Y, Seg_Vtx1Z, Tri0DnSloping, "
      "Tri0InReg, Tri0Seg0Z0, Tri0Seg0Z1, Tri0Seg1Z0, Tri0Seg1Z1, Tri0Seg2Z0, Tri0Seg2Z1, "
      "Tri1DnSloping, Tri1InReg, Tri1Seg0Z0, Tri1Seg0Z1, Tri1Seg1Z0, Tri1Seg1Z1, Tri1Seg2Z0, "
      "Tri1Seg2Z1, SegSupported\n",
      f);
  auto triangle_columns = [f](const N_TRIANGLE* t) {
    std::fprintf(f, "%d, %d, ", t->GetDownwardSloping() ? 1 : 0, t->GetMemberOfRegion() ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
      const N_SEGMENT* side = t->segments[k];
      const double z0 = side ? side->ends[0]->z : 0.0;
      const double z1 = side ? side->ends[1]->z : 0.0;
      std::fprintf(f, "%f, %f, ", z0, z1);
    }
  };
  if (segments != nullptr) {
    for (LIST_ITEM* it = segments->first; it; it = next_in(*segments, it)) {
      const auto* s = static_cast<const N_SEGMENT*>(it->data);
      const O_VERTEX* a = s->ends[0];
      const O_VERTEX* b = s->ends[1];
      std::fprintf(f, "%f, %f, %f, %f, %f, %f,", static_cast<double>(a->x),
                   static_cast<double>(a->y), static_cast<double>(a->z), static_cast<double>(b->x),
                   static_cast<double>(b->y), static_cast<double>(b->z));
      for (const N_TRIANGLE* t : s->triangles)
        if (t) triangle_columns(t);
      std::fprintf(f, "%d\n", s->GetSupportedByTri() ? 1 : 0);
    }
  }
  std::fputs("\nSUPPORTED VERTICES\n", f);
  std::fputs("X, Y, Z\n", f);
  // A blank row ends the vertices of a chain, so separate supported runs stay apart in the output.
  for (const auto& chain : chains) {
    for (const O_VERTEX* v : *chain)
      std::fprintf(f, "%f, %f, %f\n", static_cast<double>(v->x), static_cast<double>(v->y),
                   static_cast<double>(v->z));
    std::fputs("\n", f);
  }
  std::fputs("\nUNSUPPORTED VERTICES\n", f);
  std::fputs("X, Y, Z\n", f);
  for (const O_VERTEX* v : unsupported_vertices)
    std::fprintf(f, "%f, %f, %f\n", static_cast<double>(v->x), static_cast<double>(v->y),
                 static_cast<double>(v->z));
}

void OverhangRgn::WriteExcel_SprtVtxUnsprtVtxDist(const std::string& path) {
  StdioFile file(std::fopen(path.c_str(), "wt"));
  if (!file) return;
  std::FILE* f = file.get();
  std::fputs("\nSUPPORTED VERTICES\n", f);
  std::fputs("X, Y, Z\n", f);
  for (const auto& chain : chains)
    for (const O_VERTEX* v : *chain)
      std::fprintf(f, "%f, %f, %f\n", static_cast<double>(v->x), static_cast<double>(v->y),
                   static_cast<double>(v->z));
  std::fputs("\nUNSUPPORTED VERTICES\n", f);
  std::fputs("X, Y, Z, Shortest Dist\n", f);
  // The distance is computed anew for the row with the current threshold, and reads DBL_MAX if no
  // chain exists.
  for (O_VERTEX* v : unsupported_vertices)
    std::fprintf(f, "%f, %f, %f, %f\n", static_cast<double>(v->x), static_cast<double>(v->y),
                 static_cast<double>(v->z), GetClosestDistance_VtxUnsprt_SupportedSide(v));
}
