/*
 * Keeps a layer's contours in a hand-linked list, where head, tail, the neighbour links and each
 * polyline's owner have to change together. Copies enter through append_polyline, which widens the
 * list's box by the box stored in the polyline, so that box must be current beforehand. Area and
 * box are stored figures that later edits to vertices leave stale until calcPolyArea or
 * update_all_extents runs again. Destruction takes the list out of its chain first and then frees
 * the contours.
 */
#include "korvoit/zsliceNT/polylist.h"

#include <cstdint>
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slice_numeric.h"

namespace {

// Start box of update_all_extents: wide enough that any vertex narrows it.
constexpr double kResetBoxMin = 1e30;
constexpr double kResetBoxMax = -1e30;

// Bottom z of the copy of a missing list: above any layer.
constexpr double kNoListBottomZ = 1e100;

// Matches the %lx conversions of the messages; where unsigned long is narrower than a pointer, the
// upper bits are cut off.
unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

POLYLIST::POLYLIST(std::uint32_t layer_, double bottom_z_, double top_z_)
    : top_z(top_z_), bottom_z(bottom_z_), layer(layer_) {}

POLYLIST::POLYLIST(const POLYLIST* source, int reverse)
    : top_z(0.0), bottom_z(kNoListBottomZ), layer(0) {
  if (source == nullptr) return;
  layer = source->layer;
  max = source->max;
  min = source->min;
  top_z = source->top_z;
  bottom_z = source->bottom_z;
  try {
    for (const POLYLINE* p = source->head; p != nullptr; p = p->next) {
      // The smart pointer holds the copy until it is linked, so a throw from append_polyline does
      // not leak it; after release the list is the sole owner.
      auto copy = std::make_unique<POLYLINE>(p, reverse);
      append_polyline(copy.get());
      copy.release();
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the copies made so
    // far are freed here.
    delete_all_polylines();
    throw;
  }
}

// Turns clockwise by the angle whose cosine is u and sine is v: with (0, 1) the point (2, 0)
// becomes (0, -2). A pair not of unit length would scale the contours as well.
POLYLIST::POLYLIST(const POLYLIST* source, const DPOINT& rotation) : POLYLIST(source, 0) {
  const double u = rotation.x;
  const double v = rotation.y;
  if (u == 1.0 && v == 0.0) return;
  for (POLYLINE* p = head; p != nullptr; p = p->next) {
    VERTEX* w = p->first;
    if (w == nullptr) continue;
    do {
      // Both coordinates are worked out before either is stored, because the new y still needs the
      // old x.
      const DPOINT turned = round2(DPOINT{w->x * u + w->y * v, w->y * u - w->x * v});
      w->x = turned.x;
      w->y = turned.y;
      w = w->next;
    } while (w != nullptr && w != p->first);
  }
}

POLYLIST::POLYLIST(SEGLIST* segments, int reorient, int* misoriented, int gaps_fatal)
    : top_z(0.0), bottom_z(0.0), layer(0) {
  try {
    build_from_segments(segments, reorient, misoriented, gaps_fatal);
  } catch (...) {
    delete_all_polylines();
    throw;
  }
}

POLYLIST::~POLYLIST() {
  if (owner != nullptr) {
    if (prev != nullptr) {
      prev->next = next;
    } else if (owner->first == this) {
      owner->first = next;
    }
    if (next != nullptr) {
      next->prev = prev;
    } else if (owner->last == this) {
      owner->last = prev;
    }
  }
  delete_all_polylines();
}

void POLYLIST::delete_all_polylines() {
  // In a circular list head->prev is the last polyline; cutting its next link lets the loop below
  // end at null instead of returning to freed memory.
  if (head != nullptr && head->prev != nullptr) head->prev->next = nullptr;  // a circular list
  while (head != nullptr) {
    POLYLINE* p = head;
    head = p->next;
    // With owner and links cleared, the polyline's destructor has no list to unlink itself from;
    // head has already moved on.
    p->owner = nullptr;
    p->next = nullptr;
    p->prev = nullptr;
    delete p;
  }
  tail = nullptr;
}

POLYLINE* POLYLIST::append_polyline(POLYLINE* p) {
  if (head != nullptr && head->prev != nullptr) errexit("ERROR #5051:  Circular polyline list");
  p->prev = tail;
  p->next = nullptr;
  if (tail != nullptr) {
    tail->next = p;
  } else {
    head = p;
  }
  tail = p;
  p->owner = this;
  update_extents(p->min, p->max);
  return p;
}

int POLYLIST::polyline_count() const {
  int n = 0;
  for (const POLYLINE* p = head; p != nullptr; p = p->next) ++n;
  return n;
}

double POLYLIST::calcPolyArea() {
  area = 0.0;
  POLYLINE* p = head;
  while (p != nullptr) {
    // Read before the delete, which frees p and also unlinks it from this list. Holes count
    // negative: an outer square of 100 with a hole of 4 gives 96.
    POLYLINE* following = p->next;
    if (p->first == nullptr) {
      delete p;
    } else {
      area += p->calcPolyArea();
    }
    p = following;
  }
  return area;
}

void POLYLIST::update_all_extents() {
  for (POLYLIST* list = this; list != nullptr; list = list->next) {
    // Starting from a negative maximum matters for contours at negative coordinates: with x from
    // -5 to -2 the maximum becomes -2, where the box of a new list would stay at 0.
    list->min = {kResetBoxMin, kResetBoxMin};
    list->max = {kResetBoxMax, kResetBoxMax};
    for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
      p->updateExtents();
      list->update_extents(p->min, p->max);
    }
  }
}

void POLYLIST::update_extents(const DPOINT& min_point, const DPOINT& max_point) {
  if (min_point.x < min.x) min.x = min_point.x;
  if (min_point.y < min.y) min.y = min_point.y;
  if (max_point.x > max.x) max.x = max_point.x;
  if (max_point.y > max.y) max.y = max_point.y;
}

void POLYLIST::close_polylist() {
  for (POLYLINE* p = head; p != nullptr; p = p->next) {
    if (p->first == nullptr || p->is_closed()) continue;
    // The repeated end vertex disappears on closing: the chain A B C A becomes the ring A B C. A
    // chain of one vertex passes the test too.
    if (p->last->same_point(p->first)) p->close_polyline();
  }
}

void POLYLIST::appendPolylist(const POLYLIST* other) {
  if (other == nullptr) return;
  // Counted first: other may be this list, which grows on the way.
  int remaining = other->polyline_count();
  for (const POLYLINE* p = other->head; p != nullptr && remaining > 0; p = p->next, --remaining) {
    auto copy = std::make_unique<POLYLINE>(p, 0);
    append_polyline(copy.get());
    copy.release();
  }
}

void POLYLIST::link_into_chain(POLYLIST_CHAIN* chain) {
  // A list already in a chain stays where it is, without notice to the caller. The chain must
  // outlive its lists, since the destructor writes through owner.
  if (chain == nullptr || owner != nullptr) return;
  prev = chain->last;
  next = nullptr;
  if (chain->last != nullptr) {
    chain->last->next = this;
  } else {
    chain->first = this;
  }
  chain->last = this;
  owner = chain;
}

POLYLIST* POLYLIST::read_ascii_polylist(STREAM*) { errexit("ERROR #0000: Invalid file format\n"); }

void POLYLIST::dump_polylist() const {
  dump("POLYLIST %08lx:\n", address(this));
  dump("min=%lg %lg %lg max=%lg %lg %lg\n", min.x, min.y, bottom_z, max.x, max.y, top_z);
  dump("layerno=%d area=%lg\n", static_cast<int>(layer), area);
  if (owner != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this))) {
    errexit("ERROR #5028:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
  if ((head == nullptr) != (tail == nullptr)) {
    errexit("ERROR #5025:  Corrupted list:  first=%lx last=%lx\n", address(head), address(tail));
  }
  if (head == nullptr) return;
  const bool closed = head->prev != nullptr;
  dump("first=%lx last=%lx %s\n", address(head), address(tail), closed ? "closed" : "open");
  // A circular list needs tail equal to head and a next link to follow; an open one must end at
  // its tail.
  if (closed ? (tail != head || head->next == nullptr) : (tail->next != nullptr)) {
    errexit("ERROR #5026:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(head->prev), address(head), address(tail), address(tail->next));
  }
  int position = 0;
  const POLYLINE* walked = nullptr;
  const POLYLINE* p = head;
  do {
    if (p->owner == nullptr) errexit("ERROR #5027:  Missing parent:  p=%lx\n", address(p));
    dump("#%2d ", position++);
    p->dump_polyline();
    walked = p;
    p = p->next;
  } while (p != nullptr && p != head);
  // Catches an open list whose next links stop before the tail or lead past it to another
  // polyline.
  if (!closed && walked != tail) {
    errexit("ERROR #5029:  Corrupted list:  p=%lx last=%lx\n", address(walked), address(tail));
  }
}
