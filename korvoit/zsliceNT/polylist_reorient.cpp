// Re-orientation of a layer's contours: the rings are taken apart into
// segments, the segment sweep gives every piece the direction that puts
// material on its left (even-odd), and the contours are built again; rings
// that pass twice through one point are then split in two.
#include <memory>

#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/seglist.h"

namespace {

// Cuts ring p at the vertices v and w, which lie on one point, w later
// than v: the loop from v up to the vertex before w becomes a new ring,
// inserted into list directly after p; p keeps the loop from w on.
void split_ring(POLYLIST* list, POLYLINE* p, VERTEX* v, VERTEX* w) {
  VERTEX* before_v = v->prev;
  VERTEX* before_w = w->prev;
  // Exchange v's and w's predecessors: two loops.
  before_w->next = v;
  v->prev = before_w;
  before_v->next = w;
  w->prev = before_v;
  if (p->first == v) p->first = w;
  if (p->last == v) p->last = w;

  auto q = std::make_unique<POLYLINE>();
  q->first = v;
  q->last = v;
  VERTEX* x = v;
  do {
    x->owner = q.get();
    x = x->next;
  } while (x != v);
  q->minmax_polygon();

  POLYLINE* loop = q.release();  // owned by list from here on
  loop->owner = list;
  loop->prev = p;
  loop->next = p->next;
  if (p->next != nullptr) {
    p->next->prev = loop;
  } else {
    list->tail = loop;
  }
  p->next = loop;
}

}  // namespace

POLYLIST* POLYLIST::reorient_polylist(POLYLIST* list, int* misoriented) {
  if (list == nullptr || list->head == nullptr) return nullptr;
  std::unique_ptr<SEGLIST> segments;
  {
    const std::unique_ptr<POLYLIST> contours(list);  // consumed
    segments = std::make_unique<SEGLIST>(contours.get(), 1);
  }
  segments->sort_seglist();
  segments->condense_seglist();
  segments->split_seglist();
  SEGLIST* oriented = SEGLIST::reorient_seglist(segments.release(), misoriented);
  // Every piece now has its direction: contours must close, none is reversed.
  auto result = std::make_unique<POLYLIST>(oriented, 0, nullptr, 1);
  result->breakup_polylist();
  return result.release();
}

void POLYLIST::breakup_polylist() {
  for (POLYLINE* p = head; p != nullptr; p = p->next) {
    if (!p->is_closed()) continue;
    bool split = false;
    VERTEX* v = p->first;
    for (;;) {
      VERTEX* touch = nullptr;
      for (VERTEX* w = v->next; w != p->first; w = w->next) {
        if (w->same_point(v)) {
          touch = w;
          break;
        }
      }
      if (touch != nullptr) {
        split_ring(this, p, v, touch);
        split = true;
        v = touch;  // the scan goes on at w, which may now be p's first vertex
        continue;
      }
      v = v->next;
      if (v == p->first) break;
    }
    if (split) p->minmax_polygon();
  }
}
