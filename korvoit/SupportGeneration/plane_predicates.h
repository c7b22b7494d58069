// Double-precision plane predicates on point2D (the surface region's
// point-in-outline test leans on them), the tolerance test `between` of region
// finding's segment checks, and the ray jitter used when a ray hits a vertex.
// Every predicate treats twice-areas within 1e-5 of zero as collinear.
#pragma once

struct point2D {
  double x = 0.0;
  double y = 0.0;

  point2D() = default;
  point2D(double px, double py) : x(px), y(py) {}

  // X and Y each differ by at most 1e-5.
  bool operator==(const point2D& other) const;
};

// Twice the signed area of the triangle a, b, c: positive when c lies left of
// the direction a to b.
double Area_Tri(const point2D& a, const point2D& b, const point2D& c);

// -1e-5 < Area_Tri <= 1e-5.
bool Collinear(const point2D& a, const point2D& b, const point2D& c);

// Area_Tri > 1e-5: c strictly left of a -> b.
bool Left(const point2D& a, const point2D& b, const point2D& c);

// Exactly one of the two is true.
bool Xor(bool x, bool y);

// Segments ab and cd cross properly: no three of the end points are
// collinear, and each segment has the other's ends on different sides.
bool IntersectProp(const point2D& a, const point2D& b, const point2D& c, const point2D& d);

// c lies on segment ab: collinear, and c's X between a's and b's X (inclusive,
// either order); Y is compared instead when a and b have equal X.
bool Between(const point2D& a, const point2D& b, const point2D& c);

// 1 for a proper crossing; 2 when an end point of one segment lies on the
// other; 0 otherwise.
int CalculateIntersection(const point2D& a, const point2D& b, const point2D& c, const point2D& d);

// A direction near `direction`, mixed with `other` by a draw of rand() (the
// tool never seeds it, so runs repeat): out = (1 - r) other + (r + 0.01)
// direction, normalised; `direction` itself when the mix is (nearly) zero.
void noise_hit_vector(const point2D& direction, const point2D& other, point2D& out);

// v lies between p and q, in either order, with a tolerance of 1e-5.
bool between(double v, double p, double q);
