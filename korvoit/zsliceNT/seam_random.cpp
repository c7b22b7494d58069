// Seam randomizing of layer borders: every ring starts at a vertex drawn from
// the C library's pseudo-random generator, so the seams where a border path
// starts and ends do not line up from layer to layer. The generator is never
// seeded: every run draws the same sequence and slices the same way.
#include <cstdlib>
#include <memory>

#include "korvoit/zsliceNT/polylist.h"

POLYLINE* POLYLIST::randomizePolyline(const POLYLINE* polyline) {
  if (polyline == nullptr) return nullptr;
  const int n = polyline->vertex_count();
  if (n == 0) return new POLYLINE(polyline, 0);
  const int k = std::rand() % n;
  if (k == 0) return new POLYLINE(polyline, 0);

  const VERTEX* start = polyline->first;
  for (int i = 0; i < k; ++i) start = start->next;
  auto ring = std::make_unique<POLYLINE>();
  const VERTEX* v = start;
  for (int i = 0; i < n; ++i) {
    ring->append_vertex(new VERTEX(v->point(), 0), 1);
    // A chain (not expected here) is taken as the ring it describes.
    v = v->next != nullptr ? v->next : polyline->first;
  }
  ring->close_polyline();
  return ring.release();
}

POLYLIST* POLYLIST::randomizePolylist(POLYLIST* list) {
  if (list == nullptr) return nullptr;
  std::unique_ptr<POLYLIST> source(list);
  auto result = std::make_unique<POLYLIST>(list->layer, list->bottom_z, list->top_z);
  for (const POLYLINE* p = list->head; p != nullptr; p = p->next) {
    if (p->first == nullptr) continue;  // deleted with the input list
    std::unique_ptr<POLYLINE> moved(randomizePolyline(p));
    result->append_polyline(moved.get());
    moved.release();
  }
  return result.release();
}
