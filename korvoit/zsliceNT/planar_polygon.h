// The planar polygon library of the booleans and the beam-width
// compensation: single-precision points, growable arrays, closed polylines
// and lists of them, segment predicates and polyline visitors, plus the
// clean-up of small holes after an integer-coordinate boolean. Conversion to
// and from the slicer's own contour lists is in old_contours.h.
#pragma once

#include "korvoit/zsliceNT/dyn_array.h"
#include "korvoit/zsliceNT/pb_vec.h"
#include "korvoit/zsliceNT/planar_predicates.h"
#include "korvoit/zsliceNT/poly_visitors.h"
#include "korvoit/zsliceNT/polyline2f.h"

// The address of the small-hole limit of the integer-coordinate booleans
// (min_hole of polygon_state.h), for callers that want another limit.
float* min_poly_hole();

// The polylines of list, in order, without the clockwise ones whose area
// magnitude is at most max_area (zero-area polylines go too).
Polylist2f remove_small_holes(const Polylist2f& list, float max_area);
