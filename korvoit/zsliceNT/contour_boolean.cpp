#include "korvoit/zsliceNT/contour_boolean.h"

#include <cmath>
#include <memory>

#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/minmax.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

bool is_empty(const POLYLIST* list) { return list == nullptr || list->head == nullptr; }

// The run asks for the scan-line engine instead of the vertex-graph one.
bool scanline_booleans() { return state().ui != nullptr && state().ui->newBool == 0; }

// The operand itself, or a copy of it (a copy of a null list is an empty
// list) when the caller keeps it.
POLYLIST* operand(POLYLIST* list, bool keep) { return keep ? new POLYLIST(list, 0) : list; }

// The boolean of a and b, b turned round when reverse_b; each list is
// consumed unless kept. The vertex-graph engine reads kept lists where they
// are; the scan-line engine consumes its operands, so it gets copies.
POLYLIST* boolean_keeping(POLYLIST* a, bool keep_a, POLYLIST* b, bool keep_b, bool reverse_b,
                          int operation) {
  if (!scanline_booleans())
    return boolean_polylists_keeping(a, keep_a, b, keep_b, reverse_b, operation);
  std::unique_ptr<POLYLIST> second(reverse_b ? new POLYLIST(b, 1) : operand(b, keep_b));
  if (reverse_b && !keep_b) delete b;
  std::unique_ptr<POLYLIST> first(operand(a, keep_a));
  return scanline_boolean_polylists(first.release(), second.release(), operation);
}

// A new list with list's layer and z range holding a copy of polyline.
std::unique_ptr<POLYLIST> alone_in_list(const POLYLIST& list, const POLYLINE* polyline) {
  auto single = std::make_unique<POLYLIST>(list.layer, list.bottom_z, list.top_z);
  auto copy = std::make_unique<POLYLINE>(polyline, 0);
  single->append_polyline(copy.get());
  copy.release();
  return single;
}

// Removal limits of remove_small_areas: holes under 0.9 of the limit (0.9 in
// single precision) and under 4000 square units are slivers left by the
// booleans.
const double kSmallHoleFactor = static_cast<double>(0.9f);
constexpr double kSmallHoleCeiling = 4000.0;

// Start of the smallest-hole search and the answer for a missing list.
constexpr double kNoHoleArea = 1e8;

// Mode values of removeInteriorBoundaries.
constexpr int kRemoveHoles = 1;
constexpr int kRemoveKindOne = 2;
constexpr int kInteriorKind = 1;

// Walks the polylines of list, deleting those without vertices and those for
// which drop(polyline) holds.
template <class Drop>
void delete_polylines_where(POLYLIST* list, Drop drop) {
  POLYLINE* p = list->head;
  while (p != nullptr) {
    POLYLINE* next = p->next;
    if (p->first == nullptr || drop(p)) delete p;
    p = next;
  }
}

}  // namespace

POLYLIST* POLYLIST::boolean_polylists(POLYLIST* a, POLYLIST* b, int operation) {
  if (scanline_booleans()) return scanline_boolean_polylists(a, b, operation);
  return boolean_polylists2(a, b, operation);
}

POLYLIST* POLYLIST::union_polylists(POLYLIST* a, POLYLIST* b, int keep) {
  const bool keep_a = (keep & KEEP_FIRST_OPERAND) != 0;
  const bool keep_b = (keep & KEEP_SECOND_OPERAND) != 0;
  if (!is_empty(a) && is_empty(b)) {
    if (!keep_b) delete b;
    return operand(a, keep_a);
  }
  if (is_empty(a)) {
    if (!keep_a) delete a;
    return operand(b, keep_b);
  }
  return boolean_keeping(a, keep_a, b, keep_b, false, CONTOUR_UNION);
}

POLYLIST* POLYLIST::intersect_polylists(POLYLIST* a, POLYLIST* b, int keep) {
  const bool keep_a = (keep & KEEP_FIRST_OPERAND) != 0;
  const bool keep_b = (keep & KEEP_SECOND_OPERAND) != 0;
  if (is_empty(a)) {
    if (!keep_b) delete b;
    return operand(a, keep_a);
  }
  if (is_empty(b)) {
    if (!keep_a) delete a;
    return operand(b, keep_b);
  }
  return boolean_keeping(a, keep_a, b, keep_b, false, CONTOUR_INTERSECTION);
}

POLYLIST* POLYLIST::difference_polylists(POLYLIST* a, POLYLIST* b, int keep) {
  const bool keep_a = (keep & KEEP_FIRST_OPERAND) != 0;
  const bool keep_b = (keep & KEEP_SECOND_OPERAND) != 0;
  if (is_empty(a) || is_empty(b)) {
    if (!keep_b) delete b;
    return operand(a, keep_a);
  }
  // a minus b is the union of a with b turned round: b's outlines become
  // holes that cut into a, and b's holes outlines that keep a's material.
  return boolean_keeping(a, keep_a, b, keep_b, true, CONTOUR_UNION);
}

POLYLIST* POLYLIST::intersectPolylineWithPolylist(const POLYLINE* polyline) {
  split = 0;
  if (polyline == nullptr) return nullptr;
  std::unique_ptr<POLYLIST> common(
      intersect_polylists(this, alone_in_list(*this, polyline).release(), KEEP_FIRST_OPERAND));
  const int count = common ? common->polyline_count() : 0;
  if (count == 1) return common.release();
  if (count > 1) split = 1;
  return nullptr;
}

POLYLINE* POLYLIST::findIntersectingPolyline(const POLYLINE* polyline) const {
  if (polyline == nullptr) return nullptr;
  const std::unique_ptr<POLYLIST> probe = alone_in_list(*this, polyline);
  for (const POLYLINE* p = head; p != nullptr; p = p->next) {
    const std::unique_ptr<POLYLIST> common(
        intersect_polylists(alone_in_list(*this, p).release(), probe.get(), KEEP_SECOND_OPERAND));
    if (!is_empty(common.get())) return new POLYLINE(p, 0);
  }
  return nullptr;
}

double POLYLIST::smallestHole(POLYLIST* list) {
  if (list == nullptr) return kNoHoleArea;
  double smallest = kNoHoleArea;
  bool found = false;
  delete_polylines_where(list, [&](POLYLINE* p) {
    if (p->area < 0.0 && -p->area < smallest) {
      smallest = -p->area;
      found = true;
    }
    return false;
  });
  return found ? -smallest : 0.0;
}

void POLYLIST::remove_all_small_areas(POLYLIST* list, double limit) {
  if (list == nullptr) return;
  const double floor_area = std::fabs(limit);
  delete_polylines_where(list,
                         [&](POLYLINE* p) { return std::fabs(p->calcPolyArea()) < floor_area; });
}

void POLYLIST::remove_small_areas(POLYLIST* list, double limit) {
  if (list == nullptr) return;
  const double hole_limit = kSmallHoleFactor * std::fabs(limit);
  delete_polylines_where(list, [&](POLYLINE* p) {
    const double area = p->calcPolyArea();
    if (area >= 0.0) return false;
    if (limit == 0.0) return true;
    return -area < hole_limit && -area < kSmallHoleCeiling;
  });
}

void POLYLIST::removeInteriorBoundaries(POLYLIST* list, int mode) {
  if (list == nullptr) return;
  list->area = 0.0;
  delete_polylines_where(list, [&](POLYLINE* p) {
    const double area = p->calcPolyArea();
    if (mode == kRemoveHoles) return area < 0.0;
    if (mode == kRemoveKindOne) return p->kind == kInteriorKind;
    return false;
  });
}
