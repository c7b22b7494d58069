// Filters over a layer's border contours: dropping slivers, spots that a
// shell or a cut leaves behind and outlines too small to survive an inset,
// and a stepped offset. Areas are signed (holes negative) in square slice
// units.
#pragma once

class POLYLIST;

// Deletes every outer polyline of shell that overlaps one of the holes of
// list larger than 1 (taken as an outline). list is left as it is.
void filterShelledPolylistLargeSmallSpot(POLYLIST* list, POLYLIST* shell);

// Appends to out copies of the polylines of list that are holes or larger
// than 1e-5, and of the others those whose overlap with reference covers at
// least 0.3 of their area. Returns 1 when any polyline was left out, else 0.
// list and reference are left as they are.
int filterPolylist(POLYLIST* list, POLYLIST* reference, POLYLIST* out);

// Appends to out copies of the polylines of list that are holes, larger
// than 100 or overlapping reference. list and reference are left as they
// are.
void filterPolylist2(POLYLIST* list, POLYLIST* reference, POLYLIST* out);

// list without its overlap with cutter, filtered into out by filterPolylist
// with the cutter as reference (slivers along the cut that hardly touch it
// are dropped). Returns filterPolylist's answer; list and cutter are kept.
int cutThrowBoundary(POLYLIST* list, POLYLIST* cutter, POLYLIST* out);

// Deletes from list every hole and every outer polyline of area at most
// 10,000 that vanishes when shrunk by distance.
void filterPolylistForSmallPolylines(POLYLIST* list, double distance);

// list offset by distance (positive inward) in steps of at most 0.1 until
// less than 0.001 is left. Consumes list and returns the result.
POLYLIST* doCompensate(POLYLIST* list, double distance);
