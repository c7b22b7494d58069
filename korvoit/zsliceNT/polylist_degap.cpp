// Gap repair: the chains the contour builder could not close are joined end
// to nearest end until every contour of the layer is a closed ring.
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

// Start of the nearest-ends search: no gap is this wide, so a pair that
// does not beat it means there was nothing to compare.
constexpr double kNoGap = 1e100;

enum class Joint { LastToFirst, FirstToFirst, LastToLast };

struct Gap {
  POLYLINE* a = nullptr;
  POLYLINE* b = nullptr;
  Joint joint = Joint::LastToFirst;
  double distance = kNoGap;

  void offer(POLYLINE* from, const VERTEX* from_end, POLYLINE* to, const VERTEX* to_end,
             Joint how) {
    const double d = sq(from_end->x - to_end->x) + sq(from_end->y - to_end->y);
    if (!(d < distance)) return;  // only a strictly nearer pair replaces the best
    a = from;
    b = to;
    joint = how;
    distance = d;
  }
};

// The nearest pair of ends among the open chains, in list order: A's last
// vertex to B's first (A = B allowed: a chain's own closing gap); with
// reorient also first to first and last to last for B after A.
Gap nearest_gap(const POLYLIST& chains, int reorient) {
  Gap gap;
  for (POLYLINE* a = chains.head; a != nullptr; a = a->next) {
    bool after_a = false;
    for (POLYLINE* b = chains.head; b != nullptr; b = b->next) {
      gap.offer(a, a->last, b, b->first, Joint::LastToFirst);
      if (reorient && after_a) {
        gap.offer(a, a->first, b, b->first, Joint::FirstToFirst);
        gap.offer(a, a->last, b, b->last, Joint::LastToLast);
      }
      if (b == a) after_a = true;
    }
  }
  return gap;
}

}  // namespace

POLYLIST* POLYLIST::degap_polylist(POLYLIST* list, int reorient, int* missing, int* misoriented) {
  if (list == nullptr) return nullptr;
  std::unique_ptr<POLYLIST> chains(list);  // consumed
  const int n = static_cast<int>(chains->layer);
  auto result = std::make_unique<POLYLIST>(chains->layer, chains->bottom_z, chains->top_z);

  for (POLYLINE* p = chains->head; p != nullptr;) {
    POLYLINE* following = p->next;
    if (p->first == nullptr) {
      delete p;  // nothing to close
    } else if (p->is_closed()) {
      p->delink_polyline();
      result->append_polyline(p);
    }
    p = following;
  }

  while (chains->head != nullptr) {
    const Gap gap = nearest_gap(*chains, reorient);
    if (gap.distance == kNoGap) {
      errexit("ERROR #5055:  Degap routine failed to close all gaps on layer %d\n", n);
    }
    if (missing == nullptr) errexit("ERROR #5052:  Missing segment on layer %d\n", n);
    *missing = 1;

    if (gap.a == gap.b) {
      POLYLINE* ring = gap.a;
      ring->delink_polyline();
      ring->close_polyline();  // the gap becomes the closing edge
      result->append_polyline(ring);
      continue;
    }
    if (gap.joint == Joint::FirstToFirst) {
      if (misoriented == nullptr) errexit("ERROR #5053:  Misoriented segment on layer %d\n", n);
      *misoriented = 1;
      gap.a->reverse_polyline();
    } else if (gap.joint == Joint::LastToLast) {
      if (misoriented == nullptr) errexit("ERROR #5054:  Misoriented segment on layer %d\n", n);
      *misoriented = 1;
      gap.b->reverse_polyline();
    }
    gap.a->join_polylines(gap.b);  // the gap becomes an edge; b leaves the list
  }
  chains.reset();

  for (const POLYLINE* p = result->head; p != nullptr; p = p->next) {
    if (!p->is_closed()) errexit("ERROR #5056:  Fails to close gaps");
  }
  return result.release();
}
