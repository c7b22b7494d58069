// Segment predicates of the planar polygon library, with explicit tolerances.
// Degenerate input never matches: parallel or zero-length segments do not
// intersect, a zero-length segment touches nothing, a zero-length arm gives
// the angle pi.
#pragma once

#include "korvoit/zsliceNT/pb_vec.h"

struct Polylist2f;

// Intersects the lines through p, q and through r, s; 1 when the crossing
// (stored in out) lies on both segments within tol, else 0.
int nonparallel_intersection(const PbVec2f& p, const PbVec2f& q, const PbVec2f& r, const PbVec2f& s,
                             PbVec2f& out, float tol);

// 1 when point c lies within tol of the segment a-b (its projection inside
// the segment), else 0.
int touches(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c, float tol);

// Squared distance from c to the infinite line through a and b.
float dist_sq(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c);

// Angle at b swept clockwise from the ray b->a to the ray b->c, in [0, 2 pi).
float angle_between(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c);

// Whether the segment from point col of polyline row to point crosses any
// edge of the list other than the two edges at that vertex (every edge is
// tested; see PlistMap for the indexed form).
int intersects(const Polylist2f& list, int row, int col, const PbVec2f& point);
