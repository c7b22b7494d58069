// Polygon booleans on top of the vertex-graph engine (booleanisor.h): union,
// intersection and difference of Polylist2f values and the clean-up of one
// list by the winding rule.
//
// One engine serves the whole process (polygon_state.h) and keeps no data
// between calls; booleans run on one thread at a time. Coordinates beyond the
// engine's range throw EngineRangeError.
#pragma once

#include "korvoit/zsliceNT/booleanisor.h"
#include "korvoit/zsliceNT/polyline2f.h"

// The process-wide engine (snap grid 1.0).
Booleanisor& booleanisor();

// The region of positive winding number of the list: self-intersections,
// overlaps and lone clockwise loops resolved.
Polylist2f booleanize(const Polylist2f& list);

// Union, difference (a minus b) and intersection.
Polylist2f operator+(const Polylist2f& a, const Polylist2f& b);
Polylist2f operator-(const Polylist2f& a, const Polylist2f& b);
Polylist2f operator&(const Polylist2f& a, const Polylist2f& b);

// Winding levels of Booleanisor::extract: the boundary above level 0 is the
// union, the one above level 1 the part covered twice, the intersection.
inline constexpr int kUnionLevel = 0;
inline constexpr int kIntersectionLevel = 1;
