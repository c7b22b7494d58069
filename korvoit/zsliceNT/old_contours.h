// Conversion between the slicer's linked contour lists (POLYLIST, POLYLINE,
// VERTEX, in doubles) and the planar polygon library's values (floats). The
// scaled forms multiply coordinates by scale on the way in and, in
// high-fidelity mode, divide by it on the way out; outside high-fidelity mode
// the way out rounds every coordinate to a whole slice unit.
#pragma once

#include "korvoit/zsliceNT/polyline2f.h"

class POLYLINE;
class POLYLIST;
class SEGLIST;

// The ring (or chain) from its first vertex, as floats; tag from the
// polyline's kind. A null polyline gives an empty one.
Polyline2f from_old(const POLYLINE* polyline);
Polyline2f from_old(const POLYLINE* polyline, float scale);

// Every polyline of at least 3 vertices, in list order. A null list gives an
// empty one.
Polylist2f from_old(const POLYLIST* list);
Polylist2f from_old(const POLYLIST* list, float scale);

// The same for the list's polylines turned round, point for point as
// from_old gives a copy made with POLYLIST(list, 1): each ring from its first
// vertex on through the previous ones.
Polylist2f from_old_reversed(const POLYLIST* list);
Polylist2f from_old_reversed(const POLYLIST* list, float scale);

// Every segment as a two-point polyline tagged with its count.
Polylist2f from_old(const SEGLIST* list);

// A new closed POLYLINE (kind = tag) of the points; the caller owns it.
POLYLINE* create_old(const Polyline2f& poly);
POLYLINE* create_old(const Polyline2f& poly, float scale);

// A new POLYLIST (layer 0, z range 0 to 0) of the converted polylines, in
// order; polylines without points are left out. The caller owns it.
POLYLIST* create_old(const Polylist2f& list);
POLYLIST* create_old(const Polylist2f& list, float scale);

// Scale between slice units and the booleans' units in high-fidelity mode:
// fine enough that snapping to whole units keeps the contours' precision.
float boolean_scale();
