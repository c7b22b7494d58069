/*
 * Builds, links, sorts and thins the doubly linked list of one layer's segments. The list has two
 * shapes told apart by head->prev: null while it is open and tail is the last segment, set once it
 * is closed into a ring and tail equals head. Appending needs the open shape; sorting closes the
 * list, lets SEGMENT::sort_segments relink it and opens it again. Condensing compares neighbours
 * alone, so it has to follow a sort.
 */
#include "korvoit/zsliceNT/seglist.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

SEGLIST::SEGLIST(std::uint32_t layer_, double bottom_z_, double top_z_)
    : layer(layer_),
      max{kEmptyBoxMax, kEmptyBoxMax},
      top_z(top_z_),
      min{kEmptyBoxMin, kEmptyBoxMin},
      bottom_z(bottom_z_) {}

SEGLIST::SEGLIST(const POLYLIST* contours, int n) : SEGLIST(0u, 0.0, 0.0) {
  if (contours == nullptr) return;
  layer = contours->layer;
  max = contours->max;
  min = contours->min;
  top_z = contours->top_z;
  bottom_z = contours->bottom_z;
  for (const POLYLINE* p = contours->head; p != nullptr; p = p->next) {
    const VERTEX* v = p->first;
    if (v == nullptr) continue;
    // A polyline may be a ring or a chain ending in null: the walk stops on returning to first or
    // at a missing next vertex.
    do {
      const VERTEX* w = v->next;
      if (w == nullptr) break;
      if (!v->same_point(w)) {
        auto s = std::make_unique<SEGMENT>(v->point(), w->point(), n, 0u);
        append_segment(s.get(), 0);
        s.release();
      }
      v = w;
    } while (v != p->first);
  }
}

SEGLIST::~SEGLIST() {
  // A ring has no null next, so it is opened to let the loop end. Clearing parent spares the
  // destructor the unlinking, since head has already moved on.
  open_seglist();
  while (head != nullptr) {
    SEGMENT* s = head;
    head = s->next;
    s->parent = nullptr;
    delete s;
  }
  tail = nullptr;
}

void SEGLIST::widen(const DPOINT& p) {
  if (p.x < min.x) min.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.x > max.x) max.x = p.x;
  if (p.y > max.y) max.y = p.y;
}

SEGLIST* SEGLIST::append_segment(SEGMENT* s, int widen_box) {
  if (head != nullptr && head->prev != nullptr) {
    errexit("ERROR #4015:  Appending to closed segment list");
  }
  // Unlinking reads s->prev and s->next, so it comes before they are overwritten; it also moves
  // tail back when s was this list's own last segment.
  if (s->parent != nullptr) s->delink_segment();
  s->prev = tail;
  s->next = nullptr;
  if (tail != nullptr) {
    tail->next = s;
  } else {
    head = s;
  }
  tail = s;
  s->parent = this;
  if (widen_box) {
    widen(s->start);
    widen(s->end);
  }
  return this;
}

SEGMENT* SEGLIST::close_seglist() {
  if (head == nullptr || head->prev != nullptr) return head;
  // A single segment ends up linked to itself both ways, so head->prev still marks the ring.
  tail->next = head;
  head->prev = tail;
  tail = head;
  return head;
}

SEGMENT* SEGLIST::open_seglist() {
  if (head == nullptr || head->prev == nullptr) return head;
  tail = head->prev;
  tail->next = nullptr;
  head->prev = nullptr;
  return head;
}

void SEGLIST::sort_seglist() {
  if (head == nullptr || head == tail) return;  // fewer than two segments
  close_seglist();
  head = SEGMENT::sort_segments(head);
  tail = head;  // still a ring; opened at its smallest element
  open_seglist();
}

void SEGLIST::condense_seglist() {
  SEGMENT* s = head;
  while (s != nullptr) {
    // combine_segments deletes s->next, so the next neighbour is read afresh each time. Copies
    // with counts 1, 1 and -1 leave 1; 1 and -1 leave 0.
    while (s->next != nullptr && s->next->start == s->start && s->next->end == s->end) {
      SEGMENT::combine_segments(s, s->next);
    }
    SEGMENT* following = s->next;
    if (s->count == 0) delete s;  // opposite pieces cancel
    s = following;
  }
}

SEGLIST* SEGLIST::append_polygon(SEGLIST* list, std::initializer_list<const DPOINT*> points) {
  std::vector<const DPOINT*> run;
  for (const DPOINT* p : points) {
    if (p == nullptr) break;
    run.push_back(p);
  }
  if (run.empty()) return list;
  const auto add = [list](const DPOINT& a, const DPOINT& b) {
    if (a == b) return;
    auto s = std::make_unique<SEGMENT>(a, b, 1, 0u);
    list->append_segment(s.get(), 1);
    s.release();
  };
  for (std::size_t i = 1; i < run.size(); ++i) add(*run[i - 1], *run[i]);
  // One point adds nothing here. With two points a and b this is b to a, stored with the same ends
  // as a to b but the opposite count.
  add(*run.back(), *run.front());
  return list;
}

void SEGLIST::dump_seglist() const {
  dump("SEGLIST %08lx:\n", address(this));
  dump("min=%lg %lg %lg max=%lg %lg %lg\n", min.x, min.y, bottom_z, max.x, max.y, top_z);
  dump("layerno=%d\n", static_cast<int>(layer));
  if ((head == nullptr) != (tail == nullptr)) {
    errexit("ERROR #4006:  Corrupted list:  first=%lx last=%lx\n", address(head), address(tail));
  }
  if (head == nullptr) return;
  const bool closed = head->prev != nullptr;
  dump("first=%lx last=%lx %s\n", address(head), address(tail), closed ? "closed" : "open");
  if (closed ? (tail != head || head->next == nullptr) : (tail->next != nullptr)) {
    errexit("ERROR #4007:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(head->prev), address(head), address(tail), address(tail->next));
  }
  int position = 0;
  // Holds the last segment visited, which in an open list must turn out to be tail.
  const SEGMENT* walked = nullptr;
  const SEGMENT* s = head;
  do {
    if (s->parent == nullptr) errexit("ERROR #4008:  Missing parent:  s=%lx\n", address(s));
    dump("#%2d ", position++);
    s->dump_segment();
    walked = s;
    s = s->next;
  } while (s != nullptr && s != head);
  if (!closed && walked != tail) {
    errexit("ERROR #4009:  Corrupted list:  s=%lx last=%lx\n", address(walked), address(tail));
  }
}
