// Contours for the slicer tests: building polylines and lists from points,
// and reading their points and extents back in link order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/polylist.h"

namespace slice_test {

using Ring = std::vector<DPOINT>;

// The corners of an axis-parallel rectangle, counter-clockwise from (x0, y0).
inline Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Ring Reversed(Ring r) { return Ring(r.rbegin(), r.rend()); }

// A polyline through the points, closed into a ring if asked; kinds, when
// given, holds one vertex kind per point (otherwise 0).
inline POLYLINE* MakePolyline(const std::vector<DPOINT>& points, bool closed = true,
                              const std::vector<std::int32_t>& kinds = {}) {
  auto p = std::make_unique<POLYLINE>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto v = std::make_unique<VERTEX>(points[i], kinds.empty() ? 0 : kinds[i]);
    p->append_vertex(v.get(), 1);
    v.release();  // the polyline owns it now
  }
  if (closed) p->close_polyline();
  return p.release();
}

// A list of layer 1 (heights 0 to 1) with one closed ring per entry.
inline POLYLIST* Contours(const std::vector<Ring>& rings) {
  auto list = std::make_unique<POLYLIST>(1, 0, 1);
  for (const Ring& ring : rings) list->append_polyline(MakePolyline(ring));
  return list.release();
}

// The list's total signed area; none for no list.
inline double Area(POLYLIST* list) { return list == nullptr ? 0.0 : list->calcPolyArea(); }

// A counter-clockwise w by h rectangle ring from (x0, y0) in a list of its
// own (layer 1, heights 0 to 0.2).
inline POLYLIST* Rect(double x0, double y0, double w, double h) {
  auto list = std::make_unique<POLYLIST>(1, 0.0, 0.2);
  list->append_polyline(MakePolyline(Square(x0, y0, x0 + w, y0 + h)));
  return list.release();
}

// The vertex positions of a polyline in link order.
inline std::vector<DPOINT> PointsOf(const POLYLINE& p) {
  std::vector<DPOINT> out;
  const VERTEX* v = p.first;
  do {
    out.push_back(v->point());
    v = v->next;
  } while (v != nullptr && v != p.first);
  return out;
}

// The same, checking each vertex's owner and back link on the way.
inline std::vector<DPOINT> LinkedPointsOf(const POLYLINE& p) {
  std::vector<DPOINT> out;
  const VERTEX* v = p.first;
  if (v == nullptr) return out;
  do {
    EXPECT_EQ(v->owner, &p);
    if (v->next != nullptr) {
      EXPECT_EQ(v->next->prev, v);
    }
    out.push_back(v->point());
    v = v->next;
  } while (v != nullptr && v != p.first);
  return out;
}

// The points of every polyline of the list, in list order.
inline std::vector<Ring> Rings(const POLYLIST* list) {
  std::vector<Ring> out;
  for (const POLYLINE* p = list->head; p; p = p->next) {
    out.emplace_back();
    for (const VERTEX* v = p->first; v; v = v->next) {
      out.back().push_back(v->point());
      if (v->next == p->first) break;
    }
  }
  return out;
}

struct Box {
  double x0 = 1e100, y0 = 1e100, x1 = -1e100, y1 = -1e100;
};

inline void Widen(Box& b, double x, double y) {
  b.x0 = std::min(b.x0, x);
  b.y0 = std::min(b.y0, y);
  b.x1 = std::max(b.x1, x);
  b.y1 = std::max(b.y1, y);
}

// The extent of the polyline's vertices, walked in link order.
inline Box BoxOf(const POLYLINE* p) {
  Box b;
  const VERTEX* v = p->first;
  do {
    Widen(b, v->x, v->y);
    v = v->next;
  } while (v != nullptr && v != p->first);
  return b;
}

inline Box BoxOf(const POLYLIST* list) {
  Box b;
  for (const POLYLINE* p = list->head; p != nullptr; p = p->next) {
    const Box ring = BoxOf(p);
    Widen(b, ring.x0, ring.y0);
    Widen(b, ring.x1, ring.y1);
  }
  return b;
}

}  // namespace slice_test
