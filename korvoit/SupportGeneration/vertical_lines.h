// Vertical lines of region finding: where a down-facing surface meets the
// part's side wall, lines are traced down the wall from the surface's outline,
// one every grid_size along it, each inside the vertical plane that holds the
// outline edge's horizontal normal, for as long as the wall stays near
// vertical and the line close to vertical. Support design builds gussets
// along them (GUSSET_BASE).
//
// Positions are integers in grid units (thousandths of an inch); mesh
// vertices are converted (N2_VERTEX from O_VERTEX) as they are used.
#pragma once

#include <cstdint>

class LIST;
class N_POLYLINE;
class N_TRIANGLE;
struct N_SEGMENT;

// Length scale of the tracing: the grid size the tool starts with. It stays
// at that value when the support parameters change grid_size.
extern const std::int16_t skipvlen;
// Largest accepted ratio of a short line's sideways drift to its drop.
extern const double shallow_ratio;

// Deepest drop a line is followed to, grid units (2 inches).
inline constexpr int kVlineMaxDrop = 2000;

// Results of MakeAvLine.
inline constexpr int kVlineFull = 1;    // a full line
inline constexpr int kVlineShort = -1;  // a short, steep line
inline constexpr int kVlineNone = -2;   // no line

// Traces the lines of one region. polygons: LIST of LIST* of N_SEGMENT*, each
// chained end to end (ends[0] to ends[1]) as region construction oriented
// them. Every usable line is appended to vlines as a new GUSSET_BASE (owned
// by the caller) holding a copy of the line and the left-hand normal of the
// edge it starts from. Release the bases with delete.
void MakeVlines(LIST* polygons, LIST* vlines);

// Traces one line from the outline segment at the given distance along it
// (grid units), inside the plane of the edge normal, down to at most
// max_drop below the start. Appends the points to line (new N2_VERTEX
// records). kVlineFull, kVlineShort or kVlineNone.
int MakeAvLine(N_SEGMENT* segment, int position, const float normal[2], int max_drop,
               N_POLYLINE& line);

// The triangle on the outer side of an outline segment: null without a second
// triangle; the second when the first is down-facing or passes accept_anyway;
// else the first.
N_TRIANGLE* set_start_tri(const N_SEGMENT* segment);

// Start point at distance position along the segment (5 units in from an end
// at the ends, the midpoint past the end). 0, or kVlineNone for a segment
// without XY length.
int get_vline_start_point(const N_SEGMENT* segment, int position, int* x, int* y, int* z);

// The vertical plane through (x0, y0) that holds the normal: y = constant
// (slope 0) when the normal runs along x, else x = constant - slope * y.
// 1, or 0 when the normal has no horizontal direction.
int set_vpline_const(const float normal[2], int x0, int y0, double* slope, double* constant);

// Where the plane leaves triangle t entered through segment s: 0 through the
// inside of a segment, 1 or 2 through its first or second end, -1 when the
// crossing lies off the segment tested last, -2 for none. On 0, 1 and 2 the
// point goes to x, y, z (else they are left alone); segment_index receives
// the index in t of the exit segment (the one tested last for -1, -1 when no
// segment gave a result).
int get_next_vline_pt(const N_TRIANGLE* t, const N_SEGMENT* s, const float normal[2], double slope,
                      double constant, int* x, int* y, int* z, int* segment_index);

// The point (x, y) against the segment's integer ends a and b, compared after
// adding 0.1 and truncating: 1 at a, 2 at b, 0 inside the segment's XY box
// (edges included), else -1.
int intersect_is_on_seg(const N_SEGMENT* segment, double x, double y);

// Continues a line standing on end `end` (1 first, 2 second) of *s: turns
// around that vertex from *t until a triangle's opposite segment crosses the
// plane, which becomes *s with the triangle across it as *t. 0, or -1 when
// the turn meets an open edge, a missing segment or goes once round; an end
// of 0 or less gives end - 1.
int switch_to_the_right_tri_seg(int end, N_TRIANGLE** t, N_SEGMENT** s, double slope,
                                double constant, const float normal[2]);

// Among t's segments other than s: *position receives the index of the one
// that has s's end end_index (0 or 1) as an end, *other the index of the
// remaining one. Which end of the found segment the vertex is (0 or 1), or -1
// when either is missing.
int find_seg2n3(const N_TRIANGLE* t, const N_SEGMENT* s, int end_index, int* position, int* other);

// 1 when the segment's ends lie strictly on opposite sides of the plane or
// both exactly on it; else 0.
int seg3_cross_vplane(const N_SEGMENT* segment, double slope, double constant,
                      const float normal[2]);
