// Free geometry helpers of region finding and support design: crossings and
// distances of integer polyline vertices, linear interpolation, float-vertex
// helpers and the height interpolation inside a square grid cell. Also the
// size-reporting write routine the tool's writers share.
#pragma once

#include <cstddef>
#include <cstdio>

struct N2_VERTEX;
class N_POLYLINE;
class N_POLYLIST;

// A float point in part units.
struct N_VERTEX {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Result bits of vertex_intersection2.
inline constexpr int kCrossingNone = 0;       // the lines cross outside a segment
inline constexpr int kCrossingInside = 1;     // the segments cross (or touch)
inline constexpr int kCrossingAtA1 = 2;       // ... exactly at a1
inline constexpr int kCrossingAtA2 = 4;       // ... at a2
inline constexpr int kCrossingAtB1 = 8;       // ... at b1
inline constexpr int kCrossingAtB2 = 16;      // ... at b2
inline constexpr int kCrossingParallel = 32;  // the lines do not cross

// XY distance of two integer vertices.
double dist2d(const N2_VERTEX* a, const N2_VERTEX* b);

// Crossing of the segments a1a2 and b1b2: kCrossingParallel (outputs
// untouched); otherwise the lines' crossing, rounded, goes to x, y and the
// result is kCrossingNone when it lies outside either segment's box, else
// kCrossingInside plus the bits of the end points it equals.
int vertex_intersection2(const N2_VERTEX* a1, const N2_VERTEX* a2, const N2_VERTEX* b1,
                         const N2_VERTEX* b2, int* x, int* y);

// 1 when segment pq meets the chord (first to last vertex) of a polyline of
// list other than skip; else 0.
int hatch_collision(const N2_VERTEX* p, const N2_VERTEX* q, N_POLYLIST* list,
                    const N_POLYLINE* skip);

// 1 when segment pq meets any segment of a polyline of list other than skip
// (the polylines taken as open); else 0.
int any_collisions(const N2_VERTEX* p, const N2_VERTEX* q, N_POLYLIST* list,
                   const N_POLYLINE* skip);

// The value at x on the line through (x1, y1) and (x2, y2); y1 when x1 and x2
// (nearly) coincide.
double interpolate(double x1, double y1, double x2, double y2, double x);

// Z at p on the line a-b, interpolated along its longer XY axis; a.z when a
// and b (nearly) coincide on that axis.
double z_interp(const N_VERTEX* a, const N_VERTEX* b, const N_VERTEX* p);

// The point a + t (b - a).
N_VERTEX interp_v(const N_VERTEX* a, const N_VERTEX* b, double t);

// 1 when the slopes of a-b and b-c differ by less than 1e-5; 0 when any
// pointer is null.
int colinear(const N_VERTEX* a, const N_VERTEX* b, const N_VERTEX* c);

// Height in one of the four triangles of a grid cell, in the triangle's own
// frame: the side runs from z1 at (0, 0) to z2 at (w, 0), the centre zc lies at
// (w/2, w/2); s runs along the side, t towards the centre.
int interplate_z_on_3d_triangle(int w, int s, int t, int zc, int z1, int z2);

// Height at point inside the square cell of the four corners: the corner's Z
// at a corner, else the plane through the nearest side and the cell centre
// (the corners' mean). A point outside the cell gives 0 (reported under
// debug output).
void set_z_on_3d_square_with_average_center(const N2_VERTEX* point, const N2_VERTEX* top_left,
                                            const N2_VERTEX* top_right,
                                            const N2_VERTEX* bottom_left,
                                            const N2_VERTEX* bottom_right, int* out);

// Writes like fwrite. A single write of more than 1000 bytes is reported as
// message 29 with the size first; it is written anyway.
std::size_t _fwrite(const void* data, int size, int count, FILE* stream);
