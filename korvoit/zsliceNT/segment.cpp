/*
 * Stores segments bottom-up with a signed count, and orders, merges, splits and sorts them within
 * their list. Insertion, splitting and sorting share the order of compare_segments, which reads
 * sweep, so sweep must be current before they run. Insertion expects an unlinked segment and an
 * open list, while the sort works on rings and leaves the list's head and tail for the caller to
 * reset.
 */
#include "korvoit/zsliceNT/segment.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "korvoit/zsliceNT/contour_free_lists.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/transformation.h"

namespace {

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

bool is_lower_end(const DPOINT& a, const DPOINT& b) {
  return a.y < b.y || (a.y == b.y && a.x <= b.x);
}

double dx(const SEGMENT* s) { return s->end.x - s->start.x; }
double dy(const SEGMENT* s) { return s->end.y - s->start.y; }

int sign_of(double v) { return v < 0.0 ? -1 : (v > 0.0 ? 1 : 0); }

// Links s directly behind q (q in list), or as the new head when q is null.
void link_behind(SEGLIST* list, SEGMENT* q, SEGMENT* s) {
  s->parent = list;
  s->prev = q;
  // q->next is read before it is redirected to s; a null here makes s the new tail.
  s->next = q ? q->next : list->head;
  if (s->next != nullptr) {
    s->next->prev = s;
  } else {
    list->tail = s;
  }
  if (q != nullptr) {
    q->next = s;
  } else {
    list->head = s;
  }
}

}  // namespace

// From (0,5) to (0,2) with n = 1, start becomes (0,2), end (0,5) and count -1. Equal points count
// as forward and keep the sign of n.
SEGMENT::SEGMENT(const DPOINT& p1, const DPOINT& p2, int n, std::uint32_t f) : flags(f) {
  const bool forward = is_lower_end(p1, p2);
  start = forward ? p1 : p2;
  end = forward ? p2 : p1;
  count = forward ? n : -n;
  sweep = start;
}

SEGMENT::SEGMENT(const double* p1, const double* p2, int n, std::uint32_t f)
    : SEGMENT(DPOINT{p1[0], p1[1]}, DPOINT{p2[0], p2[1]}, n, f) {}

void* SEGMENT::operator new(std::size_t size) {
  if (size == sizeof(SEGMENT)) return segment_free_list().take();
  return ::operator new(size);
}

void SEGMENT::operator delete(void* p, std::size_t size) {
  if (size == sizeof(SEGMENT)) {
    segment_free_list().give(p);
  } else {
    ::operator delete(p);
  }
}

SEGMENT::~SEGMENT() {
  if (parent != nullptr) delink_segment();
}

int SEGMENT::compare_segments(const SEGMENT* a, const SEGMENT* b) {
  if (a->sweep.y != b->sweep.y) return a->sweep.y < b->sweep.y ? -1 : 1;
  if (a->sweep.x != b->sweep.x) return a->sweep.x < b->sweep.x ? -1 : 1;
  // From a shared sweep point, a running by (-1,1) and b by (1,1) give -1*1 - 1*1 = -2, so the
  // left-leaning one comes first. Collinear pieces tie here and the lower end decides.
  const int turn = sign_of(dx(a) * dy(b) - dy(a) * dx(b));
  if (turn != 0) return turn;
  if (a->end.y != b->end.y) return a->end.y < b->end.y ? -1 : 1;
  if (a->end.x != b->end.x) return a->end.x < b->end.x ? -1 : 1;
  return 0;
}

// A result of 0 does not mean coincident: (0,0)-(1,1) and (0,0)-(2,2) tie when their sweep x
// agrees.
int SEGMENT::compare_segments1(const SEGMENT* a, const SEGMENT* b) {
  if (a->sweep.x != b->sweep.x) return a->sweep.x < b->sweep.x ? -1 : 1;
  return sign_of(dx(a) * dy(b) - dy(a) * dx(b));
}

SEGMENT* SEGMENT::combine_segments(SEGMENT* keep, SEGMENT* gone) {
  // The sum may be 0; keep then stays linked until a caller such as condense_seglist deletes it.
  keep->count += gone->count;
  delete gone;
  return keep;
}

SEGMENT* SEGMENT::deplete_segment(SEGMENT* s, int n) {
  s->count -= n;
  if (s->count != 0) return s;
  delete s;
  return nullptr;
}

void SEGMENT::delink_segment() {
  SEGLIST* list = parent;
  if (list == nullptr) return;
  const bool ring = list->head != nullptr && list->head->prev != nullptr;
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
  // In a ring of one, next is this segment itself, so head and then tail become null.
  if (list->head == this) list->head = (next == this) ? nullptr : next;
  if (ring) {
    list->tail = list->head;  // a closed list keeps its tail on its head
  } else if (list->tail == this) {
    list->tail = prev;
  }
  parent = nullptr;
}

void SEGMENT::renew_segment() {
  if (end.y < start.y || (end.y == start.y && end.x <= start.x)) {
    std::swap(start, end);
    sweep = start;
    count = -count;
  }
}

SEGMENT* SEGMENT::preorder_segment(SEGMENT* s, SEGMENT* p) {
  SEGLIST* list = p->parent;
  // p itself is not compared: the caller must know that s belongs before it. s may be absorbed and
  // deleted, so only the returned pointer is valid afterwards.
  SEGMENT* q = p->prev;
  while (q != nullptr && compare_segments(q, s) > 0) q = q->prev;
  if (q != nullptr && compare_segments(q, s) == 0) return combine_segments(q, s);
  link_behind(list, q, s);
  return s;
}

SEGMENT* SEGMENT::postorder_segment(SEGMENT* p, SEGMENT* s) {
  SEGLIST* list = p->parent;
  SEGMENT* q = p->next;
  while (q != nullptr && compare_segments(s, q) > 0) q = q->next;
  if (q != nullptr && compare_segments(q, s) == 0) return combine_segments(q, s);
  link_behind(list, q ? q->prev : list->tail, s);
  return s;
}

SEGMENT* SEGMENT::split_segment(SEGMENT* s, const DPOINT& point) {
  s->flags |= SEGMENT_UNTESTED;
  // Built before s->end is overwritten. Splitting (0,0)-(0,4) with count -1 at (0,1) gives a piece
  // (0,1)-(0,4) and leaves s as (0,0)-(0,1), both with count -1.
  auto piece = std::make_unique<SEGMENT>(point, s->end, s->count, s->flags);
  s->end = point;
  s->renew_segment();

  // Shortening s may have moved it out of order.
  SEGMENT* r = s;
  // Among collinear pieces with one start the shorter sorts first: s cut from (0,0)-(0,4) to
  // (0,0)-(0,1) must move ahead of a neighbour (0,0)-(0,2).
  if (s->prev != nullptr && compare_segments(s->prev, s) >= 0) {
    SEGMENT* p = s->prev;
    const bool equal = compare_segments(p, s) == 0;
    s->delink_segment();
    r = equal ? combine_segments(p, s) : preorder_segment(s, p);
  } else if (s->next != nullptr && compare_segments(s->next, s) <= 0) {
    SEGMENT* q = s->next;
    const bool equal = compare_segments(q, s) == 0;
    s->delink_segment();
    r = equal ? combine_segments(q, s) : postorder_segment(q, s);
  }

  const int order = compare_segments(r, piece.get());
  if (order == 0) errexit("ERROR #4003:  Identical segments");
  // The earlier of the two parts is returned, so a scan resuming there also reaches the later one.
  if (order < 0) {
    postorder_segment(r, piece.release());
    return r;
  }
  return preorder_segment(piece.release(), r);
}

SEGMENT* SEGMENT::bisect_segments(SEGMENT* ring) {
  SEGMENT* a = ring;
  SEGMENT* b = ring->prev;
  if (a == b) return nullptr;
  // a steps forward and b backward until they meet, tested after each step so they cannot pass
  // each other. Four segments split 2 and 2, five split 2 and 3.
  for (;;) {
    a = a->next;
    if (a == b) break;
    b = b->prev;
    if (a == b) break;
  }
  SEGMENT* middle = a;
  SEGMENT* last = ring->prev;
  SEGMENT* before = middle->prev;
  before->next = ring;
  ring->prev = before;
  middle->prev = last;
  last->next = middle;
  return middle;
}

SEGMENT* SEGMENT::merge_segments(SEGMENT* a, SEGMENT* b) {
  // Open both rings, merge (a's element first on a tie), close again.
  a->prev->next = nullptr;
  b->prev->next = nullptr;
  SEGMENT* head = nullptr;
  SEGMENT* tail = nullptr;
  const auto take = [&head, &tail](SEGMENT*& from) {
    SEGMENT* s = from;
    // from advances before s is relinked; the stale s->next is overwritten by the next take or by
    // the final closing.
    from = s->next;
    s->prev = tail;
    if (tail != nullptr) {
      tail->next = s;
    } else {
      head = s;
    }
    tail = s;
  };
  while (a != nullptr && b != nullptr) {
    if (compare_segments(b, a) < 0) {
      take(b);
    } else {
      take(a);
    }
  }
  while (a != nullptr) take(a);
  while (b != nullptr) take(b);
  tail->next = head;
  head->prev = tail;
  return head;
}

SEGMENT* SEGMENT::sort_segments(SEGMENT* first) {
  if (first->next == first) return first;
  // Two segments are already linked both ways, so choosing the head is enough to order them.
  if (first->next->next == first) {
    return compare_segments(first->next, first) < 0 ? first->next : first;
  }
  SEGMENT* middle = bisect_segments(first);
  SEGMENT* a = sort_segments(first);
  SEGMENT* b = sort_segments(middle);
  return merge_segments(a, b);
}

void SEGMENT::transform_segment(DPOINT points[2], const TRANSFORMATION& t) {
  for (int i = 0; i < 2; ++i) {
    // Both coordinates are copied first because the new y still needs the old x.
    const double x = points[i].x;
    const double y = points[i].y;
    points[i].x = t.m[0][0] * x + t.m[0][1] * y + t.m[0][3];
    points[i].y = t.m[1][0] * x + t.m[1][1] * y + t.m[1][3];
  }
}

void SEGMENT::dump_segment() const {
  dump("SEGMENT %08lx: ", address(this));
  dump("%7.7lg %7.7lg %7.7lg %7.7lg %7.7lg %7.7lg\n", start.x, start.y, sweep.x, sweep.y, end.x,
       end.y);
  dump("parent=%lx orient=%d mark=%d\n", address(parent), count, static_cast<int>(flags));
  // Links are checked only while a parent is set, since an unlinked segment keeps its old next and
  // prev.
  if (parent != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this))) {
    errexit("ERROR #4002:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
}
