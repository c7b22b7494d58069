// Removal of repeated and collinear vertices: smooth_polylist for the closed
// rings of a layer, smooth_raw_polylist for the raw-output path, which keeps
// chains as they are and orders them by nearest ends (vert_track.h).
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/vert_track.h"

using korvoit::slicer::state;

namespace {

// How far (mm) a vertex may lie off the line of its neighbours and still be
// dropped as collinear in high-fidelity mode: a tenth of a thousandth of an
// inch, far below what the printer resolves.
constexpr double kHiFiCollinearTolerance = 0.00254;
// The same for the raw path, which keeps its chains' shape more tightly.
constexpr double kHiFiRawCollinearTolerance = 1e-5;

// Rings need three corners to enclose anything.
constexpr int kMinRingVertices = 3;

// Removes, walking once round the ring, every vertex that repeats its
// predecessor's position or lies on the line from its predecessor to its
// successor. Returns false when the ring is left too small to keep.
bool smooth_ring(POLYLINE* p, double tolerance) {
  if (p->first == nullptr) return false;
  int kept = 0;
  bool first_removed = false;
  VERTEX* v = p->first;
  for (;;) {
    VERTEX* w = v->next;
    // w == v: the ring is down to one vertex; nothing more to remove.
    while (w != nullptr && w != v && w->next != nullptr &&
           (w->same_point(v) || between(v->point(), w->point(), w->next->point(), tolerance))) {
      if (w == p->first) first_removed = true;  // the VERTEX destructor moves first on
      VERTEX* following = w->next;
      delete w;
      w = following;
    }
    if (w == nullptr || w == v) break;
    ++kept;
    v = w;
    if (v == p->first) break;
  }
  if (kept < kMinRingVertices) return false;
  return !(first_removed && p->vertex_count() < kMinRingVertices);
}

// Unlinks a vertex of a detached chain (no owner) and frees it.
void unlink_free(VERTEX* w) {
  if (w->prev != nullptr) w->prev->next = w->next;
  if (w->next != nullptr) w->next->prev = w->prev;
  w->owner = nullptr;
  delete w;
}

bool straight_bit(const VERTEX* w, double tolerance) {
  return w->next != w->prev && between(w->prev->point(), w->point(), w->next->point(), tolerance);
}

// Drops the straight interior vertices of the chain (or ring) a track ends.
// Tracked vertices are chain ends or a ring's start and are never dropped.
void straighten_chain(const VERT_TRACK* t, double tolerance) {
  VERTEX* start = t->vertex;
  if (start->next != nullptr) {
    VERTEX* w = start->next;
    while (w != start && w->next != nullptr) {
      VERTEX* following = w->next;
      if (straight_bit(w, tolerance)) unlink_free(w);
      w = following;
    }
    return;
  }
  VERTEX* w = start->prev;
  while (w != nullptr && w->prev != nullptr) {
    if (w->next == w) errexit("ERROR #3000, trouble in smooth_raw_polylist\n");
    VERTEX* preceding = w->prev;
    if (straight_bit(w, tolerance)) unlink_free(w);
    w = preceding;
  }
}

// Moves every polyline's chain into the grid, freeing the polyline objects.
void place_chains(POLYLIST* list, GRID& grid) {
  while (POLYLINE* p = list->head) {
    if (p->first != nullptr) {
      VERTEX* last = p->last;
      VERTEX* first = p->detach_vertices();
      VERT_TRACK* head_track = grid.push_vert_track(first);
      if (last != first) {
        VERT_TRACK* tail_track = grid.push_vert_track(last);
        head_track->partner = tail_track;
        tail_track->partner = head_track;
      }
    }
    delete p;  // takes it out of the list; its vertices now belong to the grid
  }
}

// Turns the chain that track t ends into a polyline of list (t's vertex
// first), removing both of its tracks. Returns the chain's end point.
DPOINT extract_chain(VERT_TRACK* t, GRID& grid, POLYLIST* list) {
  if (t->vertex->next == nullptr) t->reverse();
  auto p = std::make_unique<POLYLINE>();
  p->first = t->vertex;
  p->last = t->partner->vertex;
  VERTEX* v = p->first;
  do {
    v->owner = p.get();
    v = v->next;
  } while (v != nullptr && v != p->first);
  p->minmax_polygon();
  const DPOINT end = p->last->point();
  VERT_TRACK* partner = t->partner;
  if (partner != t) grid.remove_vert_track(partner);
  grid.remove_vert_track(t);
  list->append_polyline(p.release());
  return end;
}

VERT_TRACK* nearest_track(VERT_TRACK* head, const DPOINT& p) {
  VERT_TRACK* best = head;
  double best_distance = sq(head->vertex->x - p.x) + sq(head->vertex->y - p.y);
  for (VERT_TRACK* t = head->next; t != nullptr; t = t->next) {
    const double d = sq(t->vertex->x - p.x) + sq(t->vertex->y - p.y);
    if (d < best_distance) {
      best = t;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

POLYLIST* POLYLIST::smooth_polylist(POLYLIST* list) {
  if (list == nullptr) return nullptr;
  const double tolerance = state().ui->HiFi ? kHiFiCollinearTolerance : state().ui->epsSquared;
  POLYLINE* p = list->head;
  while (p != nullptr) {
    POLYLINE* following = p->next;
    if (!smooth_ring(p, tolerance)) delete p;
    p = following;
  }
  if (list->head == nullptr) {
    delete list;
    return nullptr;
  }
  return list;
}

POLYLIST* POLYLIST::smooth_raw_polylist(POLYLIST* list) {
  if (list == nullptr || list->head == nullptr) return list;
  list->update_all_extents();
  GRID grid;
  grid.setup(list->min, list->max);
  place_chains(list, grid);

  const double tolerance = state().ui->HiFi ? kHiFiRawCollinearTolerance : state().ui->epsSquared;
  for (auto& column : grid.cell) {
    for (VERT_TRACK* head : column) {
      for (const VERT_TRACK* t = head; t != nullptr; t = t->next) straighten_chain(t, tolerance);
    }
  }

  for (int col = 0; col < kGridCells; ++col) {
    for (int row = 0; row < kGridCells; ++row) {
      while (VERT_TRACK* t = grid.cell[col][row]) {
        // Follow chain after chain while one starts in the cell where the
        // last one ended.
        for (;;) {
          const DPOINT end = extract_chain(t, grid, list);
          VERT_TRACK* here = grid.cell[grid.column_of(end.x)][grid.row_of(end.y)];
          if (here == nullptr) break;
          t = nearest_track(here, end);
        }
      }
    }
  }
  return list;
}
