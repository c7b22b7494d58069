// Polygon booleans of the slicer on top of the vertex-graph engine
// (booleanisor.h): union, intersection and difference of Polylist2f values,
// the clean-up of one list by the winding rule, and the slicer's entry for
// its contour lists.
//
// One engine serves the whole process and keeps no data between calls;
// booleans run on one thread at a time (the slicer's worker thread).
#pragma once

#include "korvoit/zsliceNT/booleanisor.h"
#include "korvoit/zsliceNT/polyline2f.h"

class POLYLIST;

// The process-wide engine (snap grid 1.0).
extern Booleanisor boolobj;
Booleanisor& booleanisor();

// Messages about the engine's range speak of the caller's units while a
// boolean of the slicer runs; the engine's plain units come back afterwards,
// also on the abort path.
class EngineUnits {
 public:
  EngineUnits(double per_cad, double per_slice) {
    boolobj.units_per_cad = per_cad;
    boolobj.units_per_slice = per_slice;
  }
  ~EngineUnits() {
    boolobj.units_per_cad = 1.0;
    boolobj.units_per_slice = 1.0;
  }
  EngineUnits(const EngineUnits&) = delete;
  EngineUnits& operator=(const EngineUnits&) = delete;
};

// The region of positive winding number of the list: self-intersections,
// overlaps and lone clockwise loops resolved.
Polylist2f booleanize(const Polylist2f& list);

// Union, difference (a minus b) and intersection.
Polylist2f operator+(const Polylist2f& a, const Polylist2f& b);
Polylist2f operator-(const Polylist2f& a, const Polylist2f& b);
Polylist2f operator&(const Polylist2f& a, const Polylist2f& b);

// Modes of boolean_polylists2.
inline constexpr int BOOLEAN_UNION = 1;
inline constexpr int BOOLEAN_INTERSECTION = 2;

// The slicer's entry: union (mode 1) or intersection (mode 2) of two contour
// lists, either of which may be null. Consumes both lists and returns a new
// one owned by the caller. Coordinates beyond the engine's range end the run
// (#2000, #2001).
POLYLIST* boolean_polylists2(POLYLIST* first, POLYLIST* second, int mode);

// Empties the engine and restores its settings (tests).
void ResetPolyBooleanGlobalsForTest();
