// Contour booleans of the slicer: union, intersection and difference of
// POLYLISTs (declared as class-level operations of POLYLIST in polylist.h,
// defined in contour_boolean.cpp), with the keep flags that say which
// operand survives the call.
//
// Without its keep flag an operand is consumed (deleted or used up); with it
// the operation works on a copy and the caller's list stays alive. Either
// operand may be null; an empty operand never reaches the engine.
#pragma once

#include "korvoit/zsliceNT/polylist.h"

// Keep flags of union_polylists, intersect_polylists and
// difference_polylists; they combine (KEEP_BOTH_OPERANDS keeps both).
inline constexpr int KEEP_NO_OPERAND = 0;
inline constexpr int KEEP_FIRST_OPERAND = 1;
inline constexpr int KEEP_SECOND_OPERAND = 2;
inline constexpr int KEEP_BOTH_OPERANDS = KEEP_FIRST_OPERAND | KEEP_SECOND_OPERAND;

// Operations of POLYLIST::boolean_polylists (the same numbers as the modes of
// boolean_polylists2).
inline constexpr int CONTOUR_UNION = 1;
inline constexpr int CONTOUR_INTERSECTION = 2;
