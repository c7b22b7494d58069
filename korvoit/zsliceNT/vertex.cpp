/*
 * Keeps vertices linked to their neighbours and to the polyline that owns them, whose last equals
 * its first when it is a ring. Insertion and destruction repair the neighbours' links and the
 * owner's ends together, while storage is drawn from and returned to a shared free list. A vertex
 * without an owner is destroyed without any unlinking, so code that frees one has to deal with the
 * neighbours itself.
 */
#include "korvoit/zsliceNT/vertex.h"

#include <cstdint>
#include <new>

#include "korvoit/zsliceNT/contour_free_lists.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/transformation.h"

namespace {

// Slice coordinates are never negative; computed ones are clamped.
double clamp_to_plate(double v) { return v < 0.0 ? 0.0 : v; }

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

VERTEX::VERTEX(double x_, double y_, std::int32_t kind_)
    : kind(kind_), x(clamp_to_plate(x_)), y(clamp_to_plate(y_)) {}

VERTEX::VERTEX(const VERTEX* source)
    : kind(source ? source->kind : 0), x(source ? source->x : 0.0), y(source ? source->y : 0.0) {}

VERTEX::VERTEX(const DPOINT& p, std::int32_t kind_) : kind(kind_), x(p.x), y(p.y) {}

VERTEX::~VERTEX() {
  POLYLINE* o = owner;
  if (o == nullptr) return;
  // Asked before any link or end moves, because the answer decides below how last is set.
  const bool ring = o->is_closed();
  // Deleting a from a ring of a and b leaves b linked to itself; deleting b then ends here.
  if (next == this) {  // the only vertex of a ring
    o->first = nullptr;
    o->last = nullptr;
    return;
  }
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
  if (o->first == this) o->first = next;
  if (ring) {
    o->last = o->first;
  } else if (o->last == this) {
    o->last = prev;
  }
}

void* VERTEX::operator new(std::size_t size) {
  if (size == sizeof(VERTEX)) return vertex_free_list().take();
  return ::operator new(size);
}

void VERTEX::operator delete(void* p, std::size_t size) {
  if (size == sizeof(VERTEX)) {
    vertex_free_list().give(p);
  } else {
    ::operator delete(p);
  }
}

VERTEX* VERTEX::insert_vertex(const DPOINT& p) {
  VERTEX* v = new VERTEX(p.x, p.y, 0);
  v->owner = owner;
  v->prev = this;
  v->next = next;
  if (next != nullptr) next->prev = v;
  next = v;
  // In a ring last has to stay on first, so only an open chain's end moves.
  if (owner != nullptr && !owner->is_closed() && owner->last == this) owner->last = v;
  return v;
}

void VERTEX::transform_vertex(DPOINT& p, const TRANSFORMATION& t) {
  // Both inputs are saved first, since p.x is overwritten before p.y is computed.
  const double x0 = p.x;
  const double y0 = p.y;
  p.x = t.m[0][0] * x0 + t.m[0][1] * y0 + t.m[0][3];
  p.y = t.m[1][0] * x0 + t.m[1][1] * y0 + t.m[1][3];
}

void VERTEX::dump_vertex() const {
  dump("VERTEX %08lx: ", address(this));
  dump("%7.7lg %7.7lg kind=%d owner=%lx\n", x, y, kind, address(owner));
  if (owner != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this))) {
    errexit("ERROR #5003:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
}
