/*
 * Weeds out the polylines of a layer's border lists by signed area and by overlap, and offsets a
 * list in small steps. Overlap is measured by intersecting a one-polyline copy with the other
 * list, so the source polylines stay intact. Some filters append copies of the survivors to an
 * output list, others delete polylines in place. The boolean and offset calls consume operands
 * that are not marked as kept, which is why copies are released into them.
 */
#include "korvoit/zsliceNT/border_filters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

using List = std::unique_ptr<POLYLIST>;

constexpr double kLargeHole = -1.0;
constexpr double kSliverArea = 1e-5;
constexpr double kMinOverlapShare = 0.3;
constexpr double kKeptArea = 100.0;
constexpr double kSmallOutlineArea = 10000.0;
constexpr double kCompensateStep = 0.1;
constexpr double kCompensateDone = 0.001;

// A list holding a copy of p, reversed if asked.
List list_of(const POLYLINE* p, int reverse) {
  auto list = std::make_unique<POLYLIST>(0u, 0.0, 0.0);
  std::unique_ptr<POLYLINE> copy(new POLYLINE(p, reverse));
  list->append_polyline(copy.get());
  copy.release();
  list->update_all_extents();
  return list;
}

// The area of p's overlap with list (0 when there is none).
double overlap_area(const POLYLINE* p, POLYLIST* list) {
  if (list == nullptr || list->empty()) return 0.0;
  // The temporary copy is used up by the call, while the keep flag spares list for the next
  // polyline's test.
  List overlap(POLYLIST::intersect_polylists(list_of(p, 0).release(), list, KEEP_SECOND_OPERAND));
  return overlap != nullptr ? overlap->calcPolyArea() : 0.0;
}

void append_copy(POLYLIST* out, const POLYLINE* p) {
  std::unique_ptr<POLYLINE> copy(new POLYLINE(p, 0));
  out->append_polyline(copy.get());
  copy.release();
}

}  // namespace

void filterShelledPolylistLargeSmallSpot(POLYLIST* list, POLYLIST* shell) {
  if (list == nullptr || shell == nullptr) return;
  for (POLYLINE* hole = list->head; hole != nullptr; hole = hole->next) {
    if (hole->calcPolyArea() >= kLargeHole) continue;
    // Reversing turns a hole of area -4 into an outline of area 4, so the intersection yields the
    // region inside the hole.
    List outline = list_of(hole, 1);
    for (POLYLINE* p = shell->head; p != nullptr;) {
      // Read before the possible deletion, after which p can no longer be followed.
      POLYLINE* next = p->next;
      if (p->calcPolyArea() > 0.0 && overlap_area(p, outline.get()) > 0.0) p->delete_polyline();
      p = next;
    }
  }
}

int filterPolylist(POLYLIST* list, POLYLIST* reference, POLYLIST* out) {
  if (list == nullptr || out == nullptr) return 0;
  int dropped = 0;
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    const double area = p->calcPolyArea();
    // The overlap is computed only for slivers: one of area 0.000008 needs at least 0.0000024 of
    // overlap. Zero area is dropped.
    const bool keep = area < 0.0 || area > kSliverArea ||
                      (area > 0.0 && overlap_area(p, reference) >= kMinOverlapShare * area);
    if (keep)
      append_copy(out, p);
    else
      dropped = 1;
  }
  out->update_all_extents();
  return dropped;
}

void filterPolylist2(POLYLIST* list, POLYLIST* reference, POLYLIST* out) {
  if (list == nullptr || out == nullptr) return;
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    const double area = p->calcPolyArea();
    // With a null or empty reference the overlap is 0, so only holes and areas above 100 pass.
    if (area < 0.0 || area > kKeptArea || overlap_area(p, reference) > 0.0) append_copy(out, p);
  }
  out->update_all_extents();
}

int cutThrowBoundary(POLYLIST* list, POLYLIST* cutter, POLYLIST* out) {
  if (list == nullptr) return 0;
  // Keeping both operands makes the result a separate list even when cutter is empty, so rest can
  // free it without touching list.
  List rest(POLYLIST::difference_polylists(list, cutter, KEEP_BOTH_OPERANDS));
  return filterPolylist(rest.get(), cutter, out);
}

void filterPolylistForSmallPolylines(POLYLIST* list, double distance) {
  if (list == nullptr) return;
  for (POLYLINE* p = list->head; p != nullptr;) {
    POLYLINE* next = p->next;
    const double area = p->calcPolyArea();
    bool remove = area < 0.0;
    // Larger outlines skip the costly trial offset, which runs on a copy because it consumes its
    // input.
    if (!remove && area <= kSmallOutlineArea) {
      List shrunk(POLYLIST::layer_compensate(list_of(p, 0).release(), distance, 1));
      remove = shrunk == nullptr || shrunk->empty();
    }
    if (remove) p->delete_polyline();
    p = next;
  }
  list->update_all_extents();
}

POLYLIST* doCompensate(POLYLIST* list, double distance) {
  const double sign = distance < 0.0 ? -1.0 : 1.0;
  double remaining = std::fabs(distance);
  // A distance of 0.25 runs as 0.1, 0.1 and 0.05; one below 0.001 returns list unchanged, and a
  // null result ends the loop.
  while (remaining >= kCompensateDone && list != nullptr) {
    const double step = std::min(remaining, kCompensateStep);
    list = POLYLIST::layer_compensate(list, sign * step, 1);
    remaining -= step;
  }
  return list;
}
