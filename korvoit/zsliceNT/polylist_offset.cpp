// Contour offsetting: every contour of a layer moved sideways by a distance.
// A positive distance moves a contour to the left of its direction; with
// material on the left of every contour that shrinks material (outer rings
// move in, holes grow) and a negative distance grows it.
//
// layer_compensate keeps the edges parallel (mitre corners, bevels where a
// mitre would reach too far) and drops offset corners whose spokes cross;
// layer_compensate_New and _raw move each vertex along its bisector. The
// first two clean their result up by smoothing and a union with nothing,
// which resolves overlaps and removes rings that turned inside out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

// Edges whose unit directions cross by less than this are treated as
// straight: the mitre distance along the edge is then just d.
constexpr double kStraightCross = 1e-5;
// Rings smaller than this (squared slice units) that flip when offset are
// dropped at once instead of being left to the union.
constexpr double kTinyArea = 1e-5;
// inset: a half-sum of unit edge directions this short means the edges fold
// back on each other and give no bisector.
constexpr double kFoldBack = 1e-4;
// Offsetting needs a ring of at least three corners.
constexpr int kMinRingVertices = 3;

DPOINT add(DPOINT a, DPOINT b) { return {a.x + b.x, a.y + b.y}; }
DPOINT sub(DPOINT a, DPOINT b) { return {a.x - b.x, a.y - b.y}; }
DPOINT scale(DPOINT a, double k) { return {a.x * k, a.y * k}; }
DPOINT left_normal(DPOINT a) { return {-a.y, a.x}; }
double cross(DPOINT a, DPOINT b) { return a.x * b.y - a.y * b.x; }
double length(DPOINT a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Neighbours round a ring; an open chain is treated as closed by its ends.
const VERTEX* ring_prev(const POLYLINE* p, const VERTEX* v) {
  return v->prev != nullptr ? v->prev : p->last;
}
const VERTEX* ring_next(const POLYLINE* p, const VERTEX* v) {
  return v->next != nullptr ? v->next : p->first;
}

// The nearest neighbours at another position: a repeated vertex has no
// direction of its own. v itself when every vertex lies on v.
const VERTEX* distinct_prev(const POLYLINE* p, const VERTEX* v) {
  const VERTEX* q = ring_prev(p, v);
  while (q != v && q->same_point(v)) q = ring_prev(p, q);
  return q;
}
const VERTEX* distinct_next(const POLYLINE* p, const VERTEX* v) {
  const VERTEX* q = ring_next(p, v);
  while (q != v && q->same_point(v)) q = ring_next(p, q);
  return q;
}

// One source vertex's offset: one mitre vertex or two bevel vertices.
struct Corner {
  int count = 0;
  DPOINT point[2];
};

// The offset corner at a between the edges p->a and a->n, by distance d.
// exact_straight: only exactly parallel edges take the mitre distance d.
Corner offset_corner(DPOINT p, DPOINT a, DPOINT n, double d, bool exact_straight) {
  const double lin = length(sub(a, p));
  const double lout = length(sub(n, a));
  const DPOINT e = scale(sub(a, p), 1.0 / lin);
  const DPOINT h = scale(sub(n, a), 1.0 / lout);
  const double c = e.x * h.y - e.y * h.x;
  const double dot = -(e.x * h.x + e.y * h.y);
  const bool straight = exact_straight ? c == 0.0 : std::fabs(c) < kStraightCross;
  const double w = straight ? d : (dot + 1.0) * d / c;

  Corner out;
  auto bevel = [&] {
    out.count = 2;
    out.point[0] = add(a, scale(add(e, left_normal(e)), d));
    out.point[1] = add(a, scale(sub(left_normal(h), h), d));
  };
  if (c < 0.0 && dot > 0.0) {
    bevel();  // a right turn of more than 90 degrees
  } else if (dot <= 0.0) {
    out.count = 1;  // a turn of 90 degrees or less
    out.point[0] = add(add(a, scale(h, w)), scale(left_normal(h), d));
  } else if (w > std::min(lout, lin) + d) {
    bevel();  // a sharp left turn whose mitre would reach past the shorter edge
  } else {
    out.count = 1;
    out.point[0] = add(sub(a, scale(e, w)), scale(left_normal(e), d));
  }
  return out;
}

// Appends a vertex at the offset position, rounded as slice coordinates
// (negative ones stored as 0 by the VERTEX constructor).
VERTEX* append_offset_vertex(POLYLINE* p, DPOINT position, std::int32_t kind) {
  const DPOINT r = round2(position);
  auto v = std::make_unique<VERTEX>(r.x, r.y, kind);
  p->append_vertex(v.get(), 1);
  return v.release();
}

// True when the spokes p0->p1 and q0->q1 meet within both.
bool spokes_cross(DPOINT p0, DPOINT p1, DPOINT q0, DPOINT q1) {
  const DPOINT r = sub(p1, p0);
  const DPOINT s = sub(q1, q0);
  const double den = cross(r, s);
  if (den == 0.0) return false;
  const DPOINT qp = sub(q0, p0);
  const double t = cross(qp, s) / den;
  const double u = cross(qp, r) / den;
  return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool has_extent(const POLYLINE* p) { return distinct_next(p, p->first) != p->first; }

// The mitre offset of one ring (layer_compensate's rules; the spoke check
// only when asked). Null when the ring has no two distinct points.
std::unique_ptr<POLYLINE> mitre_ring(const POLYLINE* src, double d, bool spoke_check,
                                     bool exact_straight) {
  if (!has_extent(src)) return nullptr;
  auto ring = std::make_unique<POLYLINE>();
  VERTEX* last_mitre = nullptr;  // the single mitre vertex of the previous source vertex
  DPOINT last_source;
  const VERTEX* a = src->first;
  do {
    const Corner corner = offset_corner(distinct_prev(src, a)->point(), a->point(),
                                        distinct_next(src, a)->point(), d, exact_straight);
    if (corner.count == 2) {
      append_offset_vertex(ring.get(), corner.point[0], 0);
      append_offset_vertex(ring.get(), corner.point[1], 0);
      last_mitre = nullptr;
    } else {
      VERTEX* m = append_offset_vertex(ring.get(), corner.point[0], 0);
      if (spoke_check && last_mitre != nullptr &&
          spokes_cross(last_source, last_mitre->point(), a->point(), m->point())) {
        ring->deleteVertex(last_mitre);  // its spoke crosses this one: a corner folded over
      }
      last_mitre = m;
      last_source = a->point();
    }
    a = a->next;
  } while (a != nullptr && a != src->first);
  ring->close_polyline();
  return ring;
}

// The bisector offset of one ring; kinds kept when asked.
std::unique_ptr<POLYLINE> bisector_ring(const POLYLINE* src, double d, bool keep_kinds) {
  auto ring = std::make_unique<POLYLINE>();
  const VERTEX* a = src->first;
  do {
    const DPOINT moved =
        POLYLIST::inset(ring_prev(src, a)->point(), a->point(), ring_next(src, a)->point(), d);
    append_offset_vertex(ring.get(), moved, keep_kinds ? a->kind : 0);
    a = a->next;
  } while (a != nullptr && a != src->first);
  ring->close_polyline();
  if (keep_kinds) ring->kind = src->kind;
  return ring;
}

// The common frame: every usable ring of the consumed input offset by
// make_ring (which may drop it) into a new list with the input's layer and
// z range.
template <class MakeRing>
POLYLIST* offset_rings(POLYLIST* list, MakeRing make_ring) {
  const std::unique_ptr<POLYLIST> input(list);
  auto result = std::make_unique<POLYLIST>(input->layer, input->bottom_z, input->top_z);
  while (POLYLINE* src = input->head) {
    if (src->vertex_count() >= kMinRingVertices) {
      std::unique_ptr<POLYLINE> ring = make_ring(src);
      if (ring) {
        result->append_polyline(ring.get());
        ring.release();  // owned by result
      }
    }
    delete src;  // leaves the input list
  }
  return result.release();
}

// Smoothing and a union with nothing; an empty list stays as it is.
POLYLIST* clean_up(POLYLIST* list) {
  if (list->head == nullptr) return list;
  return POLYLIST::boolean_polylists(POLYLIST::smooth_polylist(list), nullptr, CONTOUR_UNION);
}

// One ring offset as polylineCompensate does it, alone in a new list with
// the given layer and z range, cleaned up; null when nothing is left.
POLYLIST* compensate_one(const POLYLINE* src, double d, std::uint32_t layer, double bottom_z,
                         double top_z) {
  std::unique_ptr<POLYLINE> ring = mitre_ring(src, d, false, true);
  if (!ring) return nullptr;
  auto list = std::make_unique<POLYLIST>(layer, bottom_z, top_z);
  list->append_polyline(ring.get());
  ring.release();  // owned by list
  return clean_up(list.release());
}

}  // namespace

DPOINT POLYLIST::inset(const DPOINT& previous, const DPOINT& vertex, const DPOINT& next,
                       double distance) {
  const float in_length = static_cast<float>(length(sub(previous, vertex)));
  const float out_length = static_cast<float>(length(sub(vertex, next)));
  if (in_length == 0.0f || out_length == 0.0f) return vertex;
  const DPOINT u = scale(sub(previous, vertex), 1.0 / in_length);
  DPOINT s = scale(add(scale(sub(vertex, next), 1.0 / out_length), u), 0.5);
  if (std::fabs(s.x) < kFoldBack && std::fabs(s.y) < kFoldBack) s = {u.x, -u.y};
  const double k = static_cast<float>(length(s)) / distance;
  return {vertex.x + s.y / k, vertex.y - s.x / k};
}

POLYLIST* POLYLIST::layer_compensate(POLYLIST* list, double distance, int smooth_first) {
  if (distance == 0.0 || list == nullptr || list->head == nullptr) return list;
  if (smooth_first) {
    list = smooth_polylist(list);
    if (list == nullptr) return nullptr;
  }
  POLYLIST* result = offset_rings(list, [distance](POLYLINE* src) {
    const double source_area = src->calcPolyArea();
    std::unique_ptr<POLYLINE> ring = mitre_ring(src, distance, true, false);
    if (!ring) return ring;
    ring->kind = src->kind;
    const double area = ring->calcPolyArea();
    if (source_area > 0.0 && source_area < kTinyArea && area < 0.0) ring.reset();
    return ring;
  });
  return clean_up(result);
}

POLYLIST* POLYLIST::layer_compensate_New(POLYLIST* list, double distance, int smooth_first) {
  if (distance == 0.0 || list == nullptr || list->head == nullptr) return list;
  if (smooth_first) {
    list = smooth_polylist(list);
    if (list == nullptr) return nullptr;
  }
  POLYLIST* result = offset_rings(list, [distance](POLYLINE* src) {
    const double source_area = src->calcPolyArea();
    std::unique_ptr<POLYLINE> ring = bisector_ring(src, distance, false);
    // An outer contour that turned inside out has lost its material.
    if (source_area > 0.0 && ring->calcPolyArea() < 0.0) ring.reset();
    return ring;
  });
  return clean_up(result);
}

POLYLIST* POLYLIST::layer_compensate_raw(POLYLIST* list, double distance) {
  if (distance == 0.0 || list == nullptr || list->head == nullptr) return list;
  return offset_rings(list,
                      [distance](POLYLINE* src) { return bisector_ring(src, distance, true); });
}

POLYLIST* POLYLIST::polylineCompensate(const POLYLINE* polyline, double distance) {
  if (distance == 0.0 || polyline == nullptr || polyline->first == nullptr) return nullptr;
  return compensate_one(polyline, distance, 0, 0.0, 0.0);
}

POLYLIST* POLYLIST::filterUpDownBoundaries(POLYLIST* list, double distance) {
  if (distance == 0.0 || list == nullptr || list->head == nullptr) return list;
  const std::unique_ptr<POLYLIST> input(list);
  auto result = std::make_unique<POLYLIST>(input->layer, input->bottom_z, input->top_z);
  while (POLYLINE* src = input->head) {
    if (src->vertex_count() >= kMinRingVertices) {
      const double area = src->calcPolyArea();
      bool keep = area <= 0.0;  // a hole
      if (!keep) {
        // The outer ring stays only when its offset leaves material that
        // fits inside it.
        const std::unique_ptr<POLYLIST> offset(
            compensate_one(src, distance, result->layer, result->bottom_z, result->top_z));
        if (offset && offset->head != nullptr) {
          const double left = offset->calcPolyArea();
          keep = left >= 0.0 && left <= area;
        }
      }
      if (keep) {
        auto copy = std::make_unique<POLYLINE>(src, 0);
        result->append_polyline(copy.get());
        copy.release();  // owned by result
      }
    }
    delete src;
  }
  if (result->head == nullptr) return result.release();
  return clean_up(result.release());
}
