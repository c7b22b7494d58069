// Line2D: a 2-D segment or unbounded line with its implicit equation
// a x + b y + c = 0 (only X and Y of its points are used). End coordinates at
// the sentinels DBL_MIN (p1) and DBL_MAX (p2) mark an axis along which the
// line has no end.
#pragma once

#include "korvoit/SupportGeneration/dpoint.h"

struct O_VERTEX;

class Line2D {
 public:
  dPOINT p1;  // the end with the smaller X
  dPOINT p2;
  double a = 0.0;      // p1.y - p2.y
  double b = 0.0;      // p2.x - p1.x
  double c = 0.0;      // p1.x p2.y - p2.x p1.y
  double slope = 0.0;  // dy / dx; infinite or NaN for a vertical line
  bool unbounded = true;

  // An unbounded line with sentinel ends (DBL_MIN, DBL_MIN) - (DBL_MAX,
  // DBL_MAX) and zero coefficients.
  Line2D();

  // p1 gets the point with the smaller X (on equal X the second argument).
  void CreateSegmnt(const dPOINT& first, const dPOINT& second, bool is_unbounded);
  // The same from float vertices, bounded; nothing when either is null.
  void CreateSegmnt(const O_VERTEX* first, const O_VERTEX* second);
  // The same from coordinates, bounded.
  void CreateSegmnt(double x1, double y1, double x2, double y2);
  // The horizontal line at y, unbounded along X.
  void CreateInfiniteHorizontalLine(double y);

  // Crossing of this line with other. Returns 1 and writes the point (X, Y)
  // when it lies within both segments (tolerance along each; this line's
  // `unbounded` governs both tests) and, with reject_collinear, the lines are
  // not Parallel within collinear_tolerance; otherwise writes (0, 0) and
  // returns 0. Lines that are both vertical or of equal slope give 0 and leave
  // the point unchanged.
  int IntersectSegment(const Line2D& other, double tolerance, bool reject_collinear,
                       double collinear_tolerance, dPOINT& crossing) const;

  // True when this line is unbounded, when line has a sentinel pair on X or Y,
  // or when q's projection on line lies within [-tolerance, length +
  // tolerance] of line.p1 (the distance from the line is not tested).
  bool PntInSegment(const Line2D& line, const dPOINT& q, double tolerance) const;

  // Both ends of other lie within tolerance of this line; false when any end
  // coordinate of either line is a sentinel.
  bool Parallel(const Line2D& other, double tolerance) const;

 private:
  void SetEnds(const dPOINT& first, const dPOINT& second);
};
