// Surface regions of region finding: connected sets of up-facing triangles on
// which supports may stand and connected sets of down-facing triangles that
// need support. A surface pass grows each set from a seed triangle across
// shared edges, chains the edges where growth stopped into outline polygons
// (exterior counter-clockwise seen from above, holes clockwise), drops what
// is too small, thin or a thin overhang, and writes the rest into the region
// definition file as UPFACING and SURFACE records.
//
// Working lists are LISTs of pointers: region triangles (N_TRIANGLE*),
// segment lists (N_SEGMENT*) and segment polygons (LIST* of N_SEGMENT*, each
// chained end to end, ends[0] to ends[1]).
#pragma once

#include "korvoit/base/linkedarray.h"

#include <cstdio>
#include <string_view>

class LIST;
class MASTER_GRID;
class N_TRIANGLE;
class O_POLYLIST;
class OverhangRgn;
struct N_SEGMENT;

// Seed and growth test of a surface pass (upfacing, downfacing).
using RegionTest = int (*)(const N_TRIANGLE*);

// One surface pass over the triangles: tag kOdfTagUpfacing with upfacing, or
// kOdfTagRegion with downfacing (which writes SURFACE records). min_area is
// the smallest region area (part units squared), height the height added to
// the lowest-perimeter tolerance (part units). Stops at once when
// abortCtl2odf is set, without writing the region under construction.
// 0; -1 when a record cannot be written (the pass stops).
int find_regions(std::FILE* file, std::string_view tag, LinkedArray<N_TRIANGLE>& triangles,
                 int count, RegionTest test, float min_area, MASTER_GRID& master, float height);

// 1 when the candidate's edge other than s (its first, or its second when
// the first is s) crosses no segment of the list in XY (touching ends,
// parallel segments and disjoint boxes do not count); always 1 with
// dont_check_overlap.
int doesnt_overlap(const N_TRIANGLE* candidate, const N_SEGMENT* s, LIST* list);

// Builds one region from its boundary segments and region triangles and
// writes it (unless it is dropped). The down-facing pass counts its regions
// in *region_counter. The boundary list is consumed. 0; -1 when the record
// cannot be written.
int construct_region(std::FILE* file, std::string_view tag, LIST* boundary, LIST* unused,
                     LIST* region_triangles, MASTER_GRID& master, float min_area,
                     int* region_counter);

// Small down-facing regions: 1 keep, 0 drop (the border is short and the
// part has lower vertices just outside it).
int TestAsmallRegion(LIST* polygons, float length);

// Chains the segments (consumed) into polygons appended to `polygons` (new
// LISTs, released by ClearListList); ends are swapped where a segment runs
// backwards. Chains of two segments or fewer are dropped.
void SeperateSegmentsIntoPolygons(LIST* segments, LIST* polygons);
// One closed float polygon per segment polygon, holding the first end of
// each segment in chain order (the vertices stay the mesh's). The polygons
// are new O_POLYLINEs, released by ClearPList.
void Segments2Polylist(LIST* polygons, O_POLYLIST* polylist);
// The outline of largest absolute area is the exterior: it is made
// counter-clockwise and moved to the front of the polygon list, every other
// one clockwise; the exterior's segment polygon gets flag 1, the others 0.
void FixPolygonDirection(LIST* polygons, O_POLYLIST* polylist);
// Swaps the ends of every segment of the polygon and reverses its order.
void ReverseSegs(LIST* polygon);
// Every region triangle with a vertex outside the outline's XY extents is
// added to the outline as a closed polygon of its vertices a, c, b.
void AddMissingTriangles(LIST* region_triangles, O_POLYLIST* polylist);
// Width of the outline across its longest chord, handed to the overhang
// object; 1 when it is at most ThinRegionFactor (or no chord exists).
int IsThinRegion(O_POLYLIST* polylist, OverhangRgn* overhang);
// Marks the vertices of every triangle supported and its segments taken.
void MarkFlags2(LIST* region_triangles);
// Release the segment polygons (not the segments) / the float polygons (not
// the mesh vertices) and empty the list.
void ClearListList(LIST* polygons);
void ClearPList(O_POLYLIST* polylist);

// Writes one record over the outline: an UPFACING record (tag
// kOdfTagUpfacing) or a SURFACE record with the region's vertical lines
// (GUSSET_BASE*), its grid filled from the master grid and the outline
// segments. 0, or -1 when a write fails.
int SetUpZGrid2(std::FILE* file, std::string_view tag, O_POLYLIST* polylist, LIST* vlines,
                LIST* region_triangles, LIST* polygons, MASTER_GRID& master);
