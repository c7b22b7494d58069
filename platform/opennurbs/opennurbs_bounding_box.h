// ON_BoundingBox: an axis-aligned box. The empty box has m_min (1, 0, 0) and
// m_max (-1, 0, 0), so its extents (max - min) measure (-2, 0, 0).
#pragma once

#include "platform/opennurbs/opennurbs_point.h"
#include "platform/opennurbs/opennurbs_xform.h"

class ON_BoundingBox {
 public:
  ON_3dPoint m_min{1, 0, 0};
  ON_3dPoint m_max{-1, 0, 0};

  static const ON_BoundingBox EmptyBoundingBox;

  ON_BoundingBox() = default;
  ON_BoundingBox(const ON_3dPoint& min, const ON_3dPoint& max) : m_min(min), m_max(max) {}

  // True when min <= max on every axis and all coordinates are finite.
  bool IsValid() const;
  void Destroy() { *this = ON_BoundingBox(); }

  const ON_3dPoint& Min() const { return m_min; }
  const ON_3dPoint& Max() const { return m_max; }
  ON_3dVector Diagonal() const { return m_max - m_min; }
  ON_3dPoint Center() const;

  // Adds a point; with grow false the box becomes that point.
  bool Set(const ON_3dPoint& point, bool grow_box);
  // Grows this box to hold other; an invalid box adds nothing.
  bool Union(const ON_BoundingBox& other);
  // True when other lies inside this box (faces may touch); with
  // proper_subset also not equal. An invalid other lies inside any valid box.
  bool Includes(const ON_BoundingBox& other, bool proper_subset = false) const;
  bool IsPointIn(const ON_3dPoint& point) const;
  // Replaces the box with the box of its eight transformed corners.
  bool Transform(const ON_Xform& xform);

  // Intersects the infinite line through `line` with the box. Only the part
  // in front of line.from counts: on success t0 is the first parameter > 0
  // at which the line is inside the box (its entry, or its exit when from
  // lies inside) and t1 the exit. False when the line misses the box or the
  // box lies behind from, and for a degenerate line.
  bool Intersection(const ON_Line& line, double* t0 = nullptr, double* t1 = nullptr) const;
};
