// One point of a contour chain or ring (POLYLINE, polyline.h), in double
// precision slice units.
//
// Vertices come from a process-wide free list (contour_free_lists.h): every
// layer makes and drops many thousands of them, so a freed vertex is kept for
// the next allocation instead of going back to the heap during a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvoit/zsliceNT/slice_numeric.h"

class POLYLINE;
class TRANSFORMATION;

class VERTEX {
 public:
  std::int32_t kind = 0;  // tag of the edge leaving the vertex (triangle attribute or shell tag)
  VERTEX* next = nullptr;
  POLYLINE* owner = nullptr;  // null while the vertex is in no polyline
  VERTEX* prev = nullptr;
  double x;
  double y;

  // At (x, y); a negative coordinate is stored as 0 (slice units are never
  // negative), as for every vertex made from computed coordinates.
  VERTEX(double x, double y, std::int32_t kind);
  // Position and kind of source; all zero when source is null.
  explicit VERTEX(const VERTEX* source);
  // At point, stored as given.
  VERTEX(const DPOINT& point, std::int32_t kind);
  // Unlinks the vertex from its owner (first and last moved on as needed).
  ~VERTEX();
  VERTEX(const VERTEX&) = delete;
  VERTEX& operator=(const VERTEX&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  DPOINT point() const { return DPOINT{x, y}; }
  // Exactly the same position.
  bool same_point(const VERTEX* other) const { return x == other->x && y == other->y; }
  bool same_point(const DPOINT& p) const { return x == p.x && y == p.y; }

  // New vertex at point (clamped, kind 0) linked between this vertex and its
  // successor, in this vertex's polyline. Returns the new vertex.
  VERTEX* insert_vertex(const DPOINT& point);

  // Maps a point in place by the plane part of t.
  static void transform_vertex(DPOINT& point, const TRANSFORMATION& t);

  // Debug text through dump(); fails the run (#5003) on broken links.
  void dump_vertex() const;
};
