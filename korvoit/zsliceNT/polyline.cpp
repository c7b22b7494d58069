/*
 * Manages a doubly linked chain of vertices that the polyline owns, either open or closed into a
 * ring. An open chain ends in null links on both sides; in a ring last equals first, and the real
 * last vertex is first->prev. Walks therefore stop on null or on returning to first. Vertices are
 * added while the chain is open, and closing comes afterwards. The box and area are stored values:
 * only some operations refresh them, so callers that move or remove vertices must recompute them.
 */
#include "korvoit/zsliceNT/polyline.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "korvoit/zsliceNT/contour_free_lists.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

// Start box of updateExtents: wide enough that any vertex narrows it.
constexpr double kResetBoxMin = 1e30;
constexpr double kResetBoxMax = -1e30;

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

POLYLINE::POLYLINE(const POLYLINE* source, int reverse) {
  if (source == nullptr) return;
  max = source->max;
  min = source->min;
  kind = source->kind;
  const VERTEX* start = source->first;
  if (start == nullptr) return;
  const VERTEX* v = start;
  do {
    // The unique_ptr owns the copy until it is linked; from then on the polyline's destructor
    // deletes it. The box was copied above, so it need not be widened.
    auto copy = std::make_unique<VERTEX>(v);
    append_vertex(copy.get(), 0);
    copy.release();
    // The start vertex stays first either way: a ring A B C copied in reverse gives A C B.
    v = reverse ? v->prev : v->next;
  } while (v != nullptr && v != start);
  if (source->is_closed()) {
    // Closed as the source is: no vertex is dropped from a copy.
    last->next = first;
    first->prev = last;
    last = first;
  }
}

POLYLINE::~POLYLINE() {
  if (owner != nullptr) delink_polyline();
  VERTEX* v = first;
  // Without this null the loop below would come round to the first vertex after deleting it.
  if (v != nullptr && v->prev != nullptr) v->prev->next = nullptr;  // open the ring
  first = nullptr;
  last = nullptr;
  while (v != nullptr) {
    VERTEX* following = v->next;
    v->owner = nullptr;
    delete v;
    v = following;
  }
}

// The free list holds blocks of exactly this size, so a larger derived object has to come from the
// heap.
void* POLYLINE::operator new(std::size_t size) {
  if (size == sizeof(POLYLINE)) return polyline_free_list().take();
  return ::operator new(size);
}

void POLYLINE::operator delete(void* p, std::size_t size) {
  // This test must mirror operator new, or a heap block would end up in the free list.
  if (size == sizeof(POLYLINE)) {
    polyline_free_list().give(p);
  } else {
    ::operator delete(p);
  }
}

void POLYLINE::widen(const DPOINT& p) {
  if (p.x < min.x) min.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.x > max.x) max.x = p.x;
  if (p.y > max.y) max.y = p.y;
}

// Takes ownership of v and overwrites its links without unlinking it, so v must not belong to
// another chain. With widen_box 0 the caller answers for the box.
VERTEX* POLYLINE::append_vertex(VERTEX* v, int widen_box) {
  if (is_closed()) errexit("ERROR #5005:  Appending to closed polyline");
  v->prev = last;
  v->next = nullptr;
  if (last != nullptr) {
    last->next = v;
  } else {
    first = v;
  }
  last = v;
  v->owner = this;
  if (widen_box) widen(v->point());
  return v;
}

VERTEX* POLYLINE::prepend_vertex(VERTEX* v, int widen_box) {
  if (is_closed()) errexit("ERROR #5004:  Prepending to closed polyline");
  v->next = first;
  v->prev = nullptr;
  if (first != nullptr) {
    first->prev = v;
  } else {
    last = v;
  }
  first = v;
  v->owner = this;
  if (widen_box) widen(v->point());
  return v;
}

void POLYLINE::close_polyline() {
  if (first == nullptr || is_closed()) return;
  // A chain that repeats its start point would give a zero-length closing edge: (0,0), (10,0),
  // (10,10), (0,0) becomes a ring of three vertices. A lone vertex is kept and linked to itself.
  if (last != first && last->same_point(first)) delete last;  // moves last back
  last->next = first;
  first->prev = last;
  // Must come last, as the two links above still need the real last vertex.
  last = first;
}

int POLYLINE::vertex_count() const {
  int n = 0;
  const VERTEX* v = first;
  if (v == nullptr) return 0;
  do {
    ++n;
    v = v->next;
  } while (v != nullptr && v != first);
  return n;
}

void POLYLINE::reverse_polyline() {
  if (first == nullptr) return;
  const bool ring = is_closed();
  // A kind belongs to the edge leaving its vertex. Reversed, the edge that
  // left a vertex's former predecessor leaves the vertex itself, so every
  // vertex takes its former predecessor's kind.
  std::int32_t carried = ring ? first->prev->kind : 0;
  VERTEX* v = first;
  do {
    // For a ring A B C with kinds 1 2 3, carried starts at 3, so A, B and C end up with 3, 1 and
    // 2. In an open chain the old first vertex gets 0 and the old last vertex's kind is discarded.
    std::swap(carried, v->kind);
    std::swap(v->next, v->prev);
    v = v->prev;  // the former successor
  } while (v != nullptr && v != first);
  // A ring keeps its start vertex, and its last already equals first.
  if (!ring) std::swap(first, last);
}

// Moves the vertices of other to the end of this chain and deletes other, even when it is empty,
// so the caller's pointer is dead afterwards. The stored area is not updated.
void POLYLINE::join_polylines(POLYLINE* other) {
  if (other == nullptr || other == this) return;
  if (other->first != nullptr) {
    if (is_closed()) errexit("ERROR #5005:  Appending to closed polyline");
    VERTEX* head = other->first;
    // The tail has to be found before head->prev is cleared, since in a ring that link is the only
    // direct way to it.
    VERTEX* tail = other->is_closed() ? head->prev : other->last;
    head->prev = nullptr;  // a ring is opened where it starts
    tail->next = nullptr;
    for (VERTEX* v = head; v != nullptr; v = v->next) v->owner = this;
    // Emptied so that deleting other below does not delete the vertices just moved.
    other->first = nullptr;
    other->last = nullptr;
    head->prev = last;
    if (last != nullptr) {
      last->next = head;
    } else {
      first = head;
    }
    last = tail;
    if (other->min.x < min.x) min.x = other->min.x;
    if (other->min.y < min.y) min.y = other->min.y;
    if (other->max.x > max.x) max.x = other->max.x;
    if (other->max.y > max.y) max.y = other->max.y;
  }
  delete other;
}

// Sums the cross products of successive vertices, positive for counter-clockwise order, and stores
// half the sum. The square (0,0), (10,0), (10,10), (0,10) adds 0 + 100 + 100 + 0 = 200, giving
// 100.
double POLYLINE::calcPolyArea() {
  area = 0.0;
  if (first == nullptr || first->next == nullptr || first->next == first) return 0.0;
  double twice = 0.0;
  const VERTEX* v = first;
  do {
    const VERTEX* w = (v->next != nullptr) ? v->next : first;  // closing edge of a chain too
    twice += v->x * w->y - v->y * w->x;
    v = v->next;
  } while (v != nullptr && v != first);
  area = 0.5 * twice;
  return area;
}

void POLYLINE::minmax_polygon() {
  min = {kEmptyBoxMin, kEmptyBoxMin};
  max = {kEmptyBoxMax, kEmptyBoxMax};
  const VERTEX* v = first;
  if (v == nullptr) return;
  do {
    widen(v->point());
    v = v->next;
  } while (v != nullptr && v != first);
}

// Differs from minmax_polygon in the start values. With no vertices the box stays inverted, min at
// 1e30 and max at -1e30.
void POLYLINE::updateExtents() {
  min = {kResetBoxMin, kResetBoxMin};
  max = {kResetBoxMax, kResetBoxMax};
  const VERTEX* v = first;
  if (v == nullptr) return;
  do {
    widen(v->point());
    v = v->next;
  } while (v != nullptr && v != first);
}

void POLYLINE::delete_polyline() { delete this; }

void POLYLINE::deleteVertex(VERTEX* v) {
  // A vertex of another polyline is left alone, so that only this chain can change.
  if (v == nullptr || v->owner != this) return;
  delete v;
}

// Takes the polyline out of its list without deleting it. Head and tail move only if they point
// here, and the neighbours are joined before the own links are cleared.
void POLYLINE::delink_polyline() {
  POLYLIST* list = owner;
  if (list == nullptr) return;
  if (prev != nullptr) {
    prev->next = next;
  } else if (list->head == this) {
    list->head = next;
  }
  if (next != nullptr) {
    next->prev = prev;
  } else if (list->tail == this) {
    list->tail = prev;
  }
  next = nullptr;
  prev = nullptr;
  owner = nullptr;
}

// Hands the vertices to the caller, still linked as a chain or ring, and leaves the polyline empty
// with its old box.
VERTEX* POLYLINE::detach_vertices() {
  VERTEX* start = first;
  VERTEX* v = start;
  if (v != nullptr) {
    do {
      v->owner = nullptr;
      v = v->next;
    } while (v != nullptr && v != start);
  }
  first = nullptr;
  last = nullptr;
  return start;
}

void POLYLINE::dump_polyline() const {
  dump("POLYLINE %08lx: ", address(this));
  dump("owner=%lx kind=%d area=%lg\n", address(owner), kind, area);
  dump("min=%lg %lg max=%lg %lg\n", min.x, min.y, max.x, max.y);
  if (owner != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this))) {
    errexit("ERROR #5015:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
  if ((first == nullptr) != (last == nullptr)) {
    errexit("ERROR #5011:  Corrupted list:  first=%lx last=%lx\n", address(first), address(last));
  }
  if (first == nullptr) return;
  const bool closed = first->prev != nullptr;
  dump("first=%lx last=%lx %s\n", address(first), address(last), closed ? "closed" : "open");
  // A ring needs last equal to first and a successor; a chain needs a null after last.
  if (closed ? (last != first || first->next == nullptr) : (last->next != nullptr)) {
    errexit("ERROR #5012:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(first->prev), address(first), address(last), address(last->next));
  }
  int position = 0;
  const VERTEX* walked = nullptr;
  const VERTEX* v = first;
  do {
    if (v->owner == nullptr) errexit("ERROR #5013:  Missing parent:  v=%lx\n", address(v));
    dump("#%2d ", position++);
    v->dump_vertex();
    walked = v;
    v = v->next;
  } while (v != nullptr && v != first);
  // Catches a chain whose next links end somewhere other than last.
  if (!closed && walked != last) {
    errexit("ERROR #5014:  Corrupted list:  v=%lx last=%lx\n", address(walked), address(last));
  }
}
