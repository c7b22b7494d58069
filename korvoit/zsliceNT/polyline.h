// A contour of one layer: a doubly linked open chain or closed ring of
// VERTEX records (vertex.h). Closed means the first vertex has a
// predecessor; a ring's last pointer then equals its first pointer.
//
// Orientation: material lies to the left; outer contours run counter-
// clockwise (positive signed area), holes clockwise.
//
// Ownership: a polyline owns its vertices and is owned by the POLYLIST it is
// linked into. Deleting a polyline unlinks it from its list and frees its
// vertices; detach_vertices() hands the chain over first where the caller
// wants to keep it. Polylines come from a process-wide free list
// (contour_free_lists.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvoit/zsliceNT/vertex.h"

class POLYLIST;

// Box of a polyline or list that holds nothing yet.
inline constexpr double kEmptyBoxMin = 1e100;
inline constexpr double kEmptyBoxMax = 0.0;

class POLYLINE {
 public:
  VERTEX* first = nullptr;
  VERTEX* last = nullptr;  // last vertex of a chain; the first vertex for a ring
  POLYLINE* next = nullptr;
  POLYLIST* owner = nullptr;  // owning list, null while in none
  POLYLINE* prev = nullptr;
  DPOINT max = {kEmptyBoxMax, kEmptyBoxMax};
  DPOINT min = {kEmptyBoxMin, kEmptyBoxMin};
  double area = 0.0;      // signed area, valid after calcPolyArea
  std::int32_t kind = 0;  // tag set by the shell processing, kept by copies

  // Empty polyline with the empty box.
  POLYLINE() = default;
  // Copy of source (box, kind, vertices with their kinds), following next
  // links, or prev links when reverse is non-zero, from the first vertex to
  // the end of the chain or back to the first; a ring's copy is closed. The
  // area is not copied. A null source gives an empty polyline.
  POLYLINE(const POLYLINE* source, int reverse);
  // Unlinks from the owning list and frees every vertex still held.
  ~POLYLINE();
  POLYLINE(const POLYLINE&) = delete;
  POLYLINE& operator=(const POLYLINE&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  bool is_closed() const { return first != nullptr && first->prev != nullptr; }

  // Links v after the last vertex; the polyline owns it from then on. With
  // widen non-zero the box grows to hold it. Fails the run with #5005 on a
  // ring; v then stays the caller's. Returns v.
  VERTEX* append_vertex(VERTEX* v, int widen);
  // The same at the front; #5004 on a ring.
  VERTEX* prepend_vertex(VERTEX* v, int widen);
  // Closes the chain; a last vertex lying exactly on the first is dropped.
  // A single vertex becomes a ring of one.
  void close_polyline();
  int vertex_count() const;
  // Reverses in place; each kind moves with its edge.
  void reverse_polyline();
  // Appends other's vertices behind the last one and deletes other (also
  // taking it out of its list).
  void join_polylines(POLYLINE* other);
  // Stores and returns the signed area of the ring (counter-clockwise > 0);
  // 0 for fewer than two vertices.
  double calcPolyArea();
  // Recomputes the box from every vertex (min from 1e100, max from 0).
  void minmax_polygon();
  // Recomputes the box from every vertex, starting from min 1e30, max -1e30.
  void updateExtents();
  // Takes the polyline out of its list and deletes it with its vertices.
  // The polyline is gone afterwards.
  void delete_polyline();
  // Unlinks v from this polyline and frees it; null is ignored.
  void deleteVertex(VERTEX* v);
  // Takes the polyline out of its list; clears next, prev and owner.
  void delink_polyline();
  // Hands the vertex chain over to the caller: owners are cleared, first and
  // last become null. Returns the former first vertex.
  VERTEX* detach_vertices();

  // Debug text through dump(); fails the run on broken links.
  void dump_polyline() const;

  // Grows the box to hold p.
  void widen(const DPOINT& p);
};
