// Splitting a layer's segments at their crossings and the sweep that gives
// every piece the direction that puts material on its left (even-odd rule).
#include <algorithm>
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"

namespace {

bool is_end_of(const SEGMENT* s, const DPOINT& p) { return p == s->start || p == s->end; }

// Both ends of a strictly left of both ends of b.
bool strictly_left_of(const SEGMENT* a, const SEGMENT* b) {
  return std::max(a->start.x, a->end.x) < std::min(b->start.x, b->end.x);
}

// Where s and t meet: the overlap of collinear pieces first, then a proper
// crossing.
bool meeting_point(const SEGMENT* s, const SEGMENT* t, DPOINT& point) {
  if (parallel_intersection(s->start, s->end, t->start, t->end, &point, nullptr)) return true;
  return nonparallel_intersection(s->start, s->end, t->start, t->end, &point) != 0;
}

void retire(SEGMENT* s, SEGLIST* retired) {
  s->delink_segment();
  if (s->flags & SEGMENT_INTERIOR) {
    delete s;
    return;
  }
  s->sweep = s->start;
  retired->append_segment(s, 1);
}

// x of s at height y.
double x_at(const SEGMENT* s, double y) {
  if (y == s->start.y) return s->start.x;
  if (y == s->end.y) return s->end.x;
  return s->start.x + (s->end.x - s->start.x) * (y - s->start.y) / (s->end.y - s->start.y);
}

}  // namespace

void SEGLIST::split_seglist() {
  for (SEGMENT* s = head; s != nullptr; s = s->next) s->flags |= SEGMENT_UNTESTED;
  bool split_any = true;
  while (split_any) {
    split_any = false;
    SEGMENT* s = head;
    while (s != nullptr) {
      if (s->count == 0) {
        SEGMENT* following = s->next;
        delete s;
        s = following;
        continue;
      }
      if (!(s->flags & SEGMENT_UNTESTED)) {
        s = s->next;
        continue;
      }
      SEGMENT* resume = nullptr;  // where the pass goes on after s was split
      SEGMENT* t = head;
      while (t != nullptr && !(t->start.y > s->end.y)) {
        if (t == s || t->end.y < s->start.y || strictly_left_of(s, t) || strictly_left_of(t, s)) {
          t = t->next;
          continue;
        }
        DPOINT point;
        if (!meeting_point(s, t, point)) {
          t = t->next;
          continue;
        }
        bool t_split = false;
        if (!is_end_of(t, point)) {
          t = SEGMENT::split_segment(t, point);
          t_split = true;
          split_any = true;
        }
        if (!is_end_of(s, point)) {
          resume = SEGMENT::split_segment(s, point);
          split_any = true;
          break;
        }
        if (!t_split) t = t->next;
      }
      if (resume != nullptr) {
        s = resume;
      } else {
        s->flags &= ~SEGMENT_UNTESTED;
        s = s->next;
      }
    }
  }
}

SEGLIST* SEGLIST::resort_seglist(SEGLIST* active, SEGLIST* retired, SEGMENT*& cursor) {
  if (cursor == nullptr) {
    while (active->head != nullptr) retire(active->head, retired);
    delete active;
    return nullptr;
  }

  // The next sweep height: as high as the pieces starting from the cursor
  // allow before the lowest of their tops is passed.
  double y = cursor->start.y;
  double lowest_top = cursor->end.y;
  SEGMENT* n = cursor->next;
  cursor = nullptr;
  for (; n != nullptr; n = n->next) {
    if (n->start.y > lowest_top || (n->start.y == lowest_top && lowest_top > y)) {
      cursor = n;
      break;
    }
    y = n->start.y;
    lowest_top = std::min(lowest_top, n->end.y);
  }

  SEGMENT* s = active->head;
  while (s != nullptr && s != cursor) {
    SEGMENT* following = s->next;
    // A level piece lying on the sweep line stays while nothing ends there.
    if (s->end.y < y || (s->end.y == y && (lowest_top > y || s->start.y < y))) {
      retire(s, retired);
    } else {
      s->sweep = DPOINT{x_at(s, y), y};
      SEGMENT* p = s->prev;
      if (p != nullptr) {
        const double s_dx = s->end.x - s->start.x;
        const double s_dy = s->end.y - s->start.y;
        const double p_dx = p->end.x - p->start.x;
        const double p_dy = p->end.y - p->start.y;
        if (s->sweep.x < p->sweep.x ||
            (s->sweep.x == p->sweep.x && s_dy * p_dx - s_dx * p_dy > 0)) {
          s->delink_segment();
          SEGMENT::preorder_segment(s, p);
        }
      }
    }
    s = following;
  }
  return active;
}

SEGLIST* SEGLIST::reorient_seglist(SEGLIST* list, int* misoriented) {
  std::unique_ptr<SEGLIST> active(list);  // consumed
  auto retired = std::make_unique<SEGLIST>(list->layer, list->bottom_z, list->top_z);
  const int layer_number = static_cast<int>(list->layer);

  // Pieces that lie on top of each other an even number of times cancel,
  // an odd number leaves one.
  SEGMENT* s = active->head;
  while (s != nullptr) {
    SEGMENT* following = s->next;
    if (s->count >= 2 || s->count <= -2) {
      if (misoriented == nullptr)
        errexit("ERROR #4018:  Misoriented segment on layer %d\n", layer_number);
      *misoriented = 1;
      s->count %= 2;
      if (s->count == 0) delete s;
    }
    s = following;
  }

  SEGMENT* cursor = active->head;
  for (;;) {
    SEGLIST* still_active = resort_seglist(active.get(), retired.get(), cursor);
    if (still_active == nullptr) {
      active.release();  // deleted by the last step
      break;
    }
    int winding = 0;
    for (SEGMENT* a = active->head; a != nullptr && a != cursor; a = a->next) {
      if (a->count == 0 && winding != 0) {
        if (a->flags & SEGMENT_SETTLED) errexit("ERROR #4019:  Inconsistent segment status");
        a->flags |= SEGMENT_INTERIOR;
      } else {
        if (a->flags & SEGMENT_INTERIOR) errexit("ERROR #4020:  Inconsistent segment status");
        const int wanted = winding == 0 ? -1 : 1;
        if (a->count != 0 && a->count != wanted) {
          if (misoriented == nullptr) {
            errexit("ERROR #4021:  Misoriented segment on layer %d\n", layer_number);
          }
          *misoriented = 1;
          if (a->flags & SEGMENT_SETTLED) errexit("ERROR #4022:  Inconsistent segment status");
        }
        if (a->count == 0) errexit("ERROR #4023: Inconsistent segment orientation");
        a->flags |= SEGMENT_SETTLED;
        a->count = wanted;
      }
      if (a->start.y != a->end.y) winding -= a->count;
    }
  }

  for (SEGMENT* r = retired->head; r != nullptr; r = r->next) r->flags &= ~SEGMENT_SETTLED;
  retired->sort_seglist();
  return retired.release();
}
