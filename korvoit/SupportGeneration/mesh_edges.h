// The part's mesh as region finding sees it: triangles (N_TRIANGLE) joined by
// shared edges (N_SEGMENT) over the vertex array of the triangle list, with
// the flags that classify every triangle, edge and vertex (down-facing,
// up-facing, near-vertical, narrow, supported, taken). The edge model is
// built once per run (set_up_stl_data, classify_triangles); the surface,
// edge and point passes, the vertical lines, the thin-overhang test and the
// grids read and add to its flags.
//
// Mesh coordinates are floats in part units (O_VERTEX).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/base/linkedarray.h"

#include <cstdint>

class COMPRESSED_STL;
struct N_SEGMENT;

// Triangle flags (n is the triangle's unit normal). The first five and 0x020
// are set only for triangles with a usable normal; 0x080 and 0x100 for all.
inline constexpr std::uint16_t kTriUpFacing = 0x001;          // n.z > 0.05
inline constexpr std::uint16_t kTriDownFacing = 0x002;        // n.z < -cos_of_angle
inline constexpr std::uint16_t kTriInUdRange = 0x004;         // |n.z| < ud_norm_range
inline constexpr std::uint16_t kTriNearVertical = 0x008;      // |n.z| < vtc_norm
inline constexpr std::uint16_t kTriInRegion = 0x010;          // grown into a region this pass
inline constexpr std::uint16_t kTriNearlyDownFacing = 0x020;  // n.z < -cos_of_angle2
inline constexpr std::uint16_t kTriNarrow = 0x040;            // no usable normal
inline constexpr std::uint16_t kTriFacesDown = 0x080;         // n.z < 0
inline constexpr std::uint16_t kTriVertical = 0x100;          // n.z exactly 0
inline constexpr std::uint16_t kTriNarrowShallow = 0x200;     // narrow, longest edge shallow
inline constexpr std::uint16_t kTriOnPlatform = 0x400;        // rests on the build platform

// Segment flags.
inline constexpr std::uint16_t kSegSupported = 0x002;  // needs no support of its own
inline constexpr std::uint16_t kSegTaken = 0x004;      // part of an edge or surface region
inline constexpr std::uint16_t kSegTested = 0x010;     // the supported test has run

// Vertex flags (Flags_array).
inline constexpr unsigned char kVtxSupported = 0x02;     // needs no point support
inline constexpr unsigned char kVtxInLine = 0x04;        // lies on an edge region
inline constexpr unsigned char kVtxOnDownFacing = 0x08;  // on a triangle with n.z < -1e-6

// The run's vertex array (Vertex_array: a view on the triangle list's vertex
// blocks, which the list owns; segment ends point into it) and one flag
// byte per vertex (Flags_array, indexed alike) live in the region-finding
// state record.

class N_TRIANGLE {
 public:
  // Its edges: (a, b), (a, c), (b, c) of its vertices a, b, c in the
  // triangle list.
  N_SEGMENT* segments[3] = {nullptr, nullptr, nullptr};
  std::uint16_t flags = 0;

  // 1 when any of the bits is set.
  int is_it(std::uint16_t bits) const { return (flags & bits) != 0 ? 1 : 0; }

  void SetMemberOfRegion(bool value) { member_of_region_ = value; }
  bool GetMemberOfRegion() const { return member_of_region_; }
  void SetDownwardSloping(bool value) { downward_sloping_ = value; }
  bool GetDownwardSloping() const { return downward_sloping_; }
  void SetNo(std::int32_t number) { number_ = number; }
  std::int32_t GetNo() const { return number_; }

  // Its vertices in the triangle list's order: a is shared by the first and
  // second segment, b is the first segment's other end, c the second's.
  // All null when a segment is missing.
  void vertices(O_VERTEX** a, O_VERTEX** b, O_VERTEX** c) const;

  // The normal used for classification: its own unit normal when the
  // triangle is wider than the minimum (squared width), else the normal of
  // its widest neighbour wider than the minimum. Returns 1 when the normal
  // is usable (final width above the minimum), else 0; width_sq (optional)
  // receives the final squared width.
  int GetNormal(O_VERTEX* normal, float min_width_sq, float* width_sq = nullptr) const;

  // Sets flags 0x001 .. 0x200 but 0x010 and marks the vertices (vertex
  // flags 0x02 and 0x08). Reads cos_of_angle, cos_of_angle2, ud_norm_range,
  // vtc_norm, tan_of_angle and min_triangle_width_sq.
  void set_flags();

  // set_flags without touching the vertex flags: marks receives the flags
  // that vertices() a, b and c take from the triangle (0 for none), so
  // that triangles can be classified side by side and their marks set
  // afterwards (set_vertex_marks).
  void set_own_flags(unsigned char marks[3]);
  void set_vertex_marks(const unsigned char marks[3]) const;

 private:
  bool member_of_region_ = false;
  bool downward_sloping_ = false;
  std::int32_t number_ = -1;
};

struct N_SEGMENT {
  // End vertices; after set-up the first is the one compare_never_same ranks
  // higher. Region builders may swap them.
  O_VERTEX* ends[2] = {nullptr, nullptr};
  // First and second triangle; the second is null on an open edge.
  N_TRIANGLE* triangles[2] = {nullptr, nullptr};
  std::uint16_t flags = 0;
  // 1 while the segment has been on a region's front in this surface pass.
  std::int16_t mark = 0;

  void SetSupportedByTri(bool value) { supported_by_tri_ = value; }
  bool GetSupportedByTri() const { return supported_by_tri_; }

  // 1 when any of the bits is set.
  int is_it(std::uint16_t bits) const { return (flags & bits) != 0 ? 1 : 0; }
  // ORs the bits in; when the bits are exactly kSegSupported and the segment
  // is shallow, also marks both end vertices supported.
  void set(std::uint16_t bits);
  // 1 when the other has the same two ends in the same order.
  int same(const N_SEGMENT* other) const;
  // Hash key of the segment table: 3 x (sum of the two end vertices' record
  // positions).
  std::uint32_t index() const;
  // XY length, single precision.
  float Length2d() const;
  // 1 when |dz| / XY length < tan_of_angle (never for an XY length below
  // 1e-6).
  int shallow_enough() const;
  // The triangle across this segment from *triangle (the first unless that
  // is *triangle, then the second), and in it the first segment other than
  // this one that ends at vertex; that triangle becomes *triangle. Null when
  // there is none.
  N_SEGMENT* next_segment(const O_VERTEX* vertex, N_TRIANGLE** triangle) const;
  // 1 when the edge needs no support of its own; computed once and kept in
  // the flags. Defined with the edge and point regions.
  int supported();

 private:
  bool supported_by_tri_ = false;
};

// Vertex flags: ORs bits into / tests bits of the vertex's flag byte. The
// vertex must be an element of Vertex_array; others are ignored (is_it 0).
void set(const O_VERTEX* vertex, unsigned char bits);
int is_it(const O_VERTEX* vertex, unsigned char bits);

// Unit normal of (b - a) x (c - a) in double precision, stored as floats;
// (0, 0, 0) when the squared length is below 1e-20.
void ComputeNormal(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* c, O_VERTEX* normal);

// Squared width of the triangle: a short side's squared length when that is
// below the minimum, else the squared distance of the vertex opposite the
// longest side from the line through it.
float triangle_width_sq(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* c, float minimum);

// Height of the line a-b at p: interpolated along x when |a.x - b.x| >
// |a.y - b.y|, else along y.
double z_interp(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* p);

// The seed tests of the surface passes: flag 0x001 / flag 0x002.
int upfacing(const N_TRIANGLE* triangle);
int downfacing(const N_TRIANGLE* triangle);

// 1 when a nearly down-facing (0x020) or narrow-and-shallow (0x040 and
// 0x200) triangle has at least two down-facing or narrow neighbours.
int accept_anyway(const N_TRIANGLE* triangle);

// The triangle's vertex that is not an end of the segment, taken from the
// first other segment of the triangle. Null when there is none.
O_VERTEX* other_vertex(const N_TRIANGLE* triangle, const N_SEGMENT* segment);

// Builds the edge model of the triangle list: points Vertex_array at the
// list's vertices, fills the triangle array (numbered in list order) and
// the segment array, each segment shared by the triangles on its edge (a
// third triangle on an edge starts a new segment that the fourth joins).
// Returns 0; 1 after message 33 ("Fix file using trevisk.") when no edge of
// the mesh is shared. Triangles with a vertex index outside the vertex
// array are left without segments.
int set_up_stl_data(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int* triangle_count,
                    LinkedArray<N_SEGMENT>& segments, int* segment_count);

// The addresses of the first count triangles: the array's element cache is
// not for sharing between threads.
std::vector<N_TRIANGLE*> triangle_addresses(LinkedArray<N_TRIANGLE>& triangles, int count);

// Runs work(first, last) on the task pool for pieces [first, last) of
// [0, count) (on one thread when called from a pool's own thread), each
// piece with the calling thread's region-finding and mesh records.
void for_triangle_pieces(std::size_t count,
                         const std::function<void(std::size_t, std::size_t)>& work);

// Sizes Flags_array to the vertex count, clears it and classifies every
// triangle (N_TRIANGLE::set_flags): on the task pool, the vertex flags set
// afterwards in triangle order, so the flags are those of a plain loop.
void classify_triangles(LinkedArray<N_TRIANGLE>& triangles, int triangle_count, int vertex_count);

// What rests on the build platform needs no support: every vertex at or
// below height (part units) is marked supported, every edge with both ends
// there supported, and every triangle with all three corners there gets
// kTriOnPlatform, which keeps it out of the down-facing regions.
void mark_platform_contact(LinkedArray<N_TRIANGLE>& triangles, int triangle_count, int vertex_count,
                           float height);

// Empties Vertex_array (the view only) and Flags_array.
void release_edge_model_globals();
