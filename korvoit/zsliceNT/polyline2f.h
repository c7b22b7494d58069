// Closed planar polygons as value types: a polyline of n points has the edges
// from point i to point (i + 1) mod n, the first point never repeated at the
// end. Outer contours run counter-clockwise, holes clockwise. A list owns its
// polylines; visitors (PolylineAlg) measure or rewrite every polyline of it.
#pragma once

#include "korvoit/zsliceNT/dyn_array.h"
#include "korvoit/zsliceNT/pb_vec.h"

struct Polyline2f {
  DynArray<PbVec2f> points;
  int tag = 0;  // carried unchanged to and from the slicer's contours

  // Interior angle at point i (neighbours taken cyclically): below pi at the
  // convex corners of a counter-clockwise polygon, above pi at reflex ones.
  float angle(int i) const;

  int size() const { return points.count; }
  const PbVec2f& operator[](int i) const { return points[i]; }
  PbVec2f& operator[](int i) { return points[i]; }
};

// A visitor over the polylines of a list: returns a (possibly empty) polyline
// per polyline visited and may gather figures of its own.
class PolylineAlg {
 public:
  virtual Polyline2f operator()(const Polyline2f& poly) = 0;
  virtual ~PolylineAlg() = default;
};

struct Polylist2f {
  DynArray<Polyline2f> polys;

  int size() const { return polys.count; }
  const Polyline2f& operator[](int i) const { return polys[i]; }
  Polyline2f& operator[](int i) { return polys[i]; }
  void push_back(const Polyline2f& p) { polys.push_back(p); }
  void push_back(Polyline2f&& p) { polys.push_back(std::move(p)); }

  // Calls the visitor on every polyline in order, discarding its results.
  void visit(PolylineAlg& alg) const;
  // Replaces every polyline by the visitor's result, in order, dropping the
  // results without points.
  Polylist2f& modify(PolylineAlg& alg);
  // A copy of the list passed through modify.
  Polylist2f create(PolylineAlg& alg) const;
};
