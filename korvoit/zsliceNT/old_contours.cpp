/*
 * Walks linked contour lists into float point arrays for the polygon library and builds new linked
 * lists from its results. On the way in, the list forms go through list_points, which takes each
 * ring from ring_points and drops the small ones; on the way out, make_polylist calls
 * make_polyline for each ring. Both directions leave their input unchanged. The shared slicer
 * state is read on each call, so the high-fidelity setting must not change between converting a
 * contour and converting it back.
 */
#include "korvoit/zsliceNT/old_contours.h"

#include <memory>

#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Scales of the high-fidelity booleans: 400 units per slice unit at the
// usual resolutions, 10000 from resolution 1000 up.
constexpr float kCoarseScale = 400.0f;
constexpr float kFineScale = 10000.0f;
constexpr double kFineResolution = 1000.0;

// A state without user info counts as high fidelity off.
bool high_fidelity() { return state().ui && state().ui->HiFi; }

// Whole slice units: (int)(c + 0.5) in double arithmetic, truncated.
double to_slice_unit(float c) {
  // For example, 2.6 becomes 3.1 and is cut to 3, while 2.4 becomes 2.9 and is cut to 2.
  return static_cast<double>(static_cast<int>(static_cast<double>(c) + 0.5));
}

// The points from the first vertex on, through the next links (or the
// previous ones when reversed), up to the end of a chain or round to the
// first vertex.
Polyline2f ring_points(const POLYLINE* polyline, const float* scale, bool reversed = false) {
  Polyline2f out;
  if (!polyline) return out;
  out.tag = polyline->kind;
  const VERTEX* first = polyline->first;
  for (const VERTEX* v = first; v;) {
    PbVec2f p(static_cast<float>(v->x), static_cast<float>(v->y));
    if (scale) p = PbVec2f(p.x * *scale, p.y * *scale);
    out.points.push_back(p);
    v = reversed ? v->prev : v->next;
    // The test comes after the step, so the first vertex is taken once and not repeated at the
    // end; a lone vertex linked to itself gives one point. An open chain leaves the loop through
    // the null link instead.
    if (v == first) break;
  }
  return out;
}

Polylist2f list_points(const POLYLIST* list, const float* scale, bool reversed = false) {
  // Polylines of fewer points enclose nothing.
  constexpr int kMinPolygonPoints = 3;
  Polylist2f out;
  if (!list) return out;
  for (const POLYLINE* p = list->head; p; p = p->next) {
    Polyline2f poly = ring_points(p, scale, reversed);
    // The count is taken after conversion, so points that coincide still count separately.
    if (poly.size() >= kMinPolygonPoints) out.push_back(std::move(poly));
  }
  return out;
}

POLYLINE* make_polyline(const Polyline2f& poly, const float* scale) {
  auto out = std::make_unique<POLYLINE>();
  out->kind = poly.tag;
  const bool hifi = high_fidelity();
  for (const PbVec2f& p : poly.points) {
    DPOINT d;
    // Scale is used only in high fidelity: with scale 400 a coordinate of 1000 comes back as 2.5.
    // In the other mode the points are taken as slice units already and scale is ignored.
    if (hifi && scale) {
      d = DPOINT{p.x / *scale, p.y / *scale};
    } else if (hifi) {
      d = DPOINT{p.x, p.y};
    } else {
      d = DPOINT{to_slice_unit(p.x), to_slice_unit(p.y)};
    }
    out->append_vertex(new VERTEX(d, 0), 1);
  }
  // The ring is closed only after the last vertex is in, since the points carry no closing
  // duplicate.
  out->close_polyline();
  return out.release();
}

POLYLIST* make_polylist(const Polylist2f& list, const float* scale) {
  auto out = std::make_unique<POLYLIST>(0, 0.0, 0.0);
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].size() == 0) continue;  // an empty ring cannot be closed
    out->append_polyline(make_polyline(list[i], scale));
  }
  return out.release();
}

}  // namespace

Polyline2f from_old(const POLYLINE* polyline) { return ring_points(polyline, nullptr); }
Polyline2f from_old(const POLYLINE* polyline, float scale) { return ring_points(polyline, &scale); }
Polylist2f from_old(const POLYLIST* list) { return list_points(list, nullptr); }
Polylist2f from_old(const POLYLIST* list, float scale) { return list_points(list, &scale); }
Polylist2f from_old_reversed(const POLYLIST* list) { return list_points(list, nullptr, true); }
Polylist2f from_old_reversed(const POLYLIST* list, float scale) {
  return list_points(list, &scale, true);
}

Polylist2f from_old(const SEGLIST* list) {
  Polylist2f out;
  if (!list) return out;
  for (const SEGMENT* s = list->head; s; s = s->next) {
    Polyline2f poly;
    poly.points.push_back(PbVec2f(static_cast<float>(s->start.x), static_cast<float>(s->start.y)));
    poly.points.push_back(PbVec2f(static_cast<float>(s->end.x), static_cast<float>(s->end.y)));
    poly.tag = s->count;
    out.push_back(std::move(poly));
    // Ends a circular list after one round; a list ending in null stops at the loop condition.
    if (s->next == list->head) break;
  }
  return out;
}

POLYLINE* create_old(const Polyline2f& poly) { return make_polyline(poly, nullptr); }
POLYLINE* create_old(const Polyline2f& poly, float scale) { return make_polyline(poly, &scale); }
POLYLIST* create_old(const Polylist2f& list) { return make_polylist(list, nullptr); }
POLYLIST* create_old(const Polylist2f& list, float scale) { return make_polylist(list, &scale); }

float boolean_scale() {
  // Resolution 999 gives 400 and 1000 gives 10000; without user info the coarse scale applies.
  return (state().ui && state().ui->res >= kFineResolution) ? kFineScale : kCoarseScale;
}
