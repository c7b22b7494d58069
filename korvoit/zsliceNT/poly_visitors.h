// Visitors over the polylines of a Polylist2f: extents, signed area, merging
// of clusters of close points, reversal and removal of back-tracking points.
#pragma once

#include "korvoit/zsliceNT/polyline2f.h"

// Widens the four extents by every point; returns empty polylines.
class ExtentsPoly : public PolylineAlg {
 public:
  float min_x = 1e30f;
  float min_y = 1e30f;
  float max_x = -1e30f;
  float max_y = -1e30f;

  Polyline2f operator()(const Polyline2f& poly) override;
};

// Adds the signed area of every polyline (counter-clockwise positive) to
// total; returns empty polylines.
class AreaPoly : public PolylineAlg {
 public:
  float total = 0.0f;

  Polyline2f operator()(const Polyline2f& poly) override;
};

// Returns the polyline with each run of points closer than distance to the
// run's first point replaced by their average; a polyline that would keep
// two points or fewer comes back unchanged.
class AverageClose : public PolylineAlg {
 public:
  float distance;

  explicit AverageClose(float d) : distance(d) {}
  Polyline2f operator()(const Polyline2f& poly) override;
};

// Returns a copy with the points in reverse order and the same tag.
class ReversePoly : public PolylineAlg {
 public:
  Polyline2f operator()(const Polyline2f& poly) override;
};

// Returns the polyline without the points after which the path runs back
// along the segment it came by (within tolerance).
class RemoveStraight : public PolylineAlg {
 public:
  float tolerance;

  explicit RemoveStraight(float t) : tolerance(t) {}
  Polyline2f operator()(const Polyline2f& poly) override;
};

// Signed area of one polyline, counter-clockwise positive.
float signed_area(const Polyline2f& poly);
