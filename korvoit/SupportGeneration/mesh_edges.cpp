/*
 * Turns an indexed triangle list into triangles joined by shared edges, then classifies them by
 * how steeply their normals tilt. set_up_stl_data comes first, since the normals and the vertex
 * lookups need its segments and Vertex_array. classify_triangles then clears the vertex flags,
 * sets triangle flags in parallel pieces and merges the vertex marks on the calling thread.
 * mark_platform_contact has to follow, because that clearing would wipe its vertex marks. The
 * thresholds, the vertex view and the vertex flag bytes are shared through the region-finding
 * state record, which pool tasks borrow from the calling thread.
 */
#include "korvoit/SupportGeneration/mesh_edges.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/segment_table.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/supports_hash_table.h"

#include "korvoit/base/task_pool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Triangles per task of a pass over the triangles.
constexpr std::size_t kTrianglePiece = 4096;

// Message 33: no edge of the mesh is shared by two triangles.
constexpr AsgError kTooManySegments = 33;
// Up-facing triangles are clearly tilted upward; flat-ish sides are not.
constexpr float kUpFacingNormalZ = 0.05f;
// A triangle whose normal z lies below this touches its vertices as lying on
// a down-facing triangle.
constexpr float kDownFacingVertexNormalZ = -1e-6f;
// Below this squared length a cross product gives no direction.
constexpr double kNoNormalLengthSq = 1e-20;
// Shorter XY lengths have no slope.
constexpr float kNoXyLength = 1e-6f;

// Gives null across an open edge when from is its first triangle. A triangle with two coinciding
// edges can fill both places of one segment, and then the result is from itself, so callers that
// care must test for it.
N_TRIANGLE* across(const N_SEGMENT* segment, const N_TRIANGLE* from) {
  if (segment == nullptr) return nullptr;
  return segment->triangles[0] != from ? segment->triangles[0] : segment->triangles[1];
}

float length_sq(const O_VERTEX* a, const O_VERTEX* b) {
  const float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
  return dx * dx + dy * dy + dz * dz;
}

// Squared distance of p from the line through a and b (0 when a and b
// coincide).
float distance_sq_from_line(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* p) {
  // The coordinates are widened before the subtraction, so the differences of nearby floats are
  // not rounded again in single precision.
  const double ux = double{b->x} - a->x, uy = double{b->y} - a->y, uz = double{b->z} - a->z;
  const double vx = double{p->x} - a->x, vy = double{p->y} - a->y, vz = double{p->z} - a->z;
  const double base = ux * ux + uy * uy + uz * uz;
  if (base <= 0.0) return 0.0f;
  const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  // The cross product's length is base length times height, so dividing the squares leaves the
  // squared height. For a = (0,0,0), b = (4,0,0), p = (1,3,0) the cross product is (0,0,12) and
  // 144 / 16 = 9, a distance of 3.
  return static_cast<float>((cx * cx + cy * cy + cz * cz) / base);
}

// Marks the triangle's vertices after its normal z: on a down-facing
// triangle; and, unless the triangle is down-facing, supported when higher
// than another of its vertices (only the lowest keep needing support).
void vertex_marks(O_VERTEX* const v[3], float normal_z, unsigned char marks[3]) {
  // The two tests overlap: with cos_of_angle 0.7, a normal z of -0.3 passes both, so all three
  // vertices are marked as on a down-facing triangle and the higher ones also as supported. At
  // -0.8 only the first mark is given.
  if (normal_z < kDownFacingVertexNormalZ) {
    for (int k = 0; k < 3; ++k) marks[k] |= kVtxOnDownFacing;
  }
  if (normal_z >= -korvoit::regionfinding::state().cos_of_angle) {
    for (int k = 0; k < 3; ++k) {
      // The comparison is strict, so vertices level with each other at the bottom all stay
      // unmarked: heights 0, 0, 5 mark only the third, heights 0, 2, 5 mark the second and third.
      if (v[k]->z > v[(k + 1) % 3]->z || v[k]->z > v[(k + 2) % 3]->z) marks[k] |= kVtxSupported;
    }
  }
}

// The hash is the same for either order of the ends, but the match below is not, so a key must
// have its ends in ranked order before it is looked up.
std::uint32_t segment_hash(void* key) { return static_cast<N_SEGMENT*>(key)->index(); }

int segment_match(void* stored, void* key) {
  return static_cast<N_SEGMENT*>(stored)->same(static_cast<N_SEGMENT*>(key));
}

// The vertex record positions that the segment hash adds up.
std::uint32_t record_position(const O_VERTEX* vertex) {
  // Dividing by the record size makes adjacent records of one block differ by exactly 1, where raw
  // addresses would differ by the whole record size.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex) / sizeof(O_VERTEX));
}

// Builds the segments of the triangles one edge at a time.
class SegmentBuilder {
 public:
  SegmentBuilder(LinkedArray<N_SEGMENT>& segments, int* count, int buckets)
      : segments_(segments), count_(count), table_(buckets, segment_hash, segment_match) {}

  // The segment of the edge p-q for the triangle: the edge's open segment
  // when there is one, else a new one.
  N_SEGMENT* get_seg(O_VERTEX* p, O_VERTEX* q, N_TRIANGLE* triangle) {
    // The probe serves only as a lookup key, so its ends are all that is filled in.
    N_SEGMENT probe;
    // Two triangles usually run along their common edge in opposite directions. Ranking the ends
    // makes p-q and q-p the same key, without which the edge would get two segments.
    if (p->compare_never_same(q)) {
      probe.ends[0] = p;
      probe.ends[1] = q;
    } else {
      probe.ends[0] = q;
      probe.ends[1] = p;
    }
    auto* found = static_cast<N_SEGMENT*>(table_.find(&probe));
    // A segment whose second place is taken cannot be joined. With triangles T1 to T4 on one edge,
    // T1 and T2 share the first segment, T3 opens a second one and T4 completes it.
    if (found != nullptr && found->triangles[1] == nullptr) {
      found->triangles[1] = triangle;
      return found;
    }
    // The old count is the new segment's index. Each triangle asks for three edges, so the count
    // never passes three times the number of triangles, which the array is sized for.
    N_SEGMENT* segment = segments_.getPointer(static_cast<std::uint32_t>((*count_)++));
    segment->ends[0] = probe.ends[0];
    segment->ends[1] = probe.ends[1];
    segment->triangles[0] = triangle;
    segment->triangles[1] = nullptr;
    // A third triangle on an edge goes in front, so a fourth pairs with it.
    if (found == nullptr) {
      table_.add(segment, segment);
    } else {
      table_.add_first(segment, segment);
    }
    return segment;
  }

 private:
  LinkedArray<N_SEGMENT>& segments_;
  int* count_;
  SUPPORTS_HASH_TABLE table_;
};

}  // namespace

// ------------------------------------------------------------------ triangle

void N_TRIANGLE::vertices(O_VERTEX** a, O_VERTEX** b, O_VERTEX** c) const {
  *a = *b = *c = nullptr;
  // The ends of a segment are stored by rank, not in the triangle's order, so a is recovered as
  // the end that the first two segments share. With first = (b, a) and second = (a, c), b is not
  // in the second segment, so a is the first segment's ends[1], b its ends[0] and c the end left
  // over.
  const N_SEGMENT* first = segments[0];
  const N_SEGMENT* second = segments[1];
  // Callers recognise a triangle without segments by a null a, so the three results are cleared
  // before this return.
  if (first == nullptr || second == nullptr) return;
  const bool shared_is_first =
      first->ends[0] == second->ends[0] || first->ends[0] == second->ends[1];
  *a = shared_is_first ? first->ends[0] : first->ends[1];
  *b = shared_is_first ? first->ends[1] : first->ends[0];
  *c = second->ends[0] == *a ? second->ends[1] : second->ends[0];
}

int N_TRIANGLE::GetNormal(O_VERTEX* normal, float min_width_sq, float* width_sq) const {
  O_VERTEX *a, *b, *c;
  vertices(&a, &b, &c);
  *normal = O_VERTEX{0.0f, 0.0f, 0.0f};
  if (a == nullptr) {
    if (width_sq != nullptr) *width_sq = 0.0f;
    return 0;
  }
  // The triangle's own width and normal are the starting point, and they stay in force when no
  // neighbour is wider.
  float best = triangle_width_sq(a, b, c, min_width_sq);
  ComputeNormal(a, b, c, normal);
  if (best <= min_width_sq) {
    for (const N_SEGMENT* segment : segments) {
      if (segment == nullptr || segment->triangles[1] == nullptr) continue;
      const N_TRIANGLE* neighbour = across(segment, this);
      // Guards against the triangle meeting itself across a segment that holds it in both places.
      if (neighbour == nullptr || neighbour == this) continue;
      O_VERTEX *na, *nb, *nc;
      neighbour->vertices(&na, &nb, &nc);
      if (na == nullptr) continue;
      const float width = triangle_width_sq(na, nb, nc, min_width_sq);
      // A neighbour only has to beat the best width so far, so the normal can come from one that
      // is itself too narrow. The final comparison then returns 0, yet the normal is still filled
      // in and set_own_flags uses it.
      if (width > best) {
        best = width;
        ComputeNormal(na, nb, nc, normal);
      }
    }
  }
  if (width_sq != nullptr) *width_sq = best;
  return best > min_width_sq ? 1 : 0;
}

// The one-triangle form: both halves run in a row and write shared vertex flags, so it is not for
// use from several tasks at once.
void N_TRIANGLE::set_flags() {
  unsigned char marks[3];
  set_own_flags(marks);
  set_vertex_marks(marks);
}

void N_TRIANGLE::set_vertex_marks(const unsigned char marks[3]) const {
  O_VERTEX* v[3];
  vertices(&v[0], &v[1], &v[2]);
  if (v[0] == nullptr) return;
  for (int k = 0; k < 3; ++k) {
    // Neighbouring triangles share vertices and this ORs into a shared byte without a lock, so the
    // calls must be made from one thread.
    if (marks[k] != 0) set(v[k], marks[k]);
  }
}

// Writes only this triangle's flags and the caller's marks, and reads nothing but geometry from
// the neighbours, so different triangles can be handled at the same time. Bits are only ORed in;
// flags from an earlier run are not cleared.
void N_TRIANGLE::set_own_flags(unsigned char marks[3]) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  marks[0] = marks[1] = marks[2] = 0;
  O_VERTEX* v[3];
  vertices(&v[0], &v[1], &v[2]);
  if (v[0] == nullptr) return;
  O_VERTEX n;
  const int usable = GetNormal(&n, rf.min_triangle_width_sq);
  // The zero normal of a degenerate triangle without a wider neighbour also lands here, so it is
  // flagged vertical as well as narrow.
  if (n.z == 0.0f) {
    flags |= kTriVertical;
  } else if (n.z < 0.0f) {
    flags |= kTriFacesDown;
  }
  if (usable) {
    // The tests are independent, so one triangle can carry several of these flags. With
    // cos_of_angle 0.7, a normal z of -0.8 is down-facing and one of -0.6 is not.
    if (n.z < -rf.cos_of_angle) flags |= kTriDownFacing;
    if (n.z < -rf.cos_of_angle2) flags |= kTriNearlyDownFacing;
    if (std::fabs(n.z) < rf.vtc_norm) flags |= kTriNearVertical;
    if (std::fabs(n.z) < rf.ud_norm_range) flags |= kTriInUdRange;
    if (n.z > kUpFacingNormalZ) flags |= kTriUpFacing;
    vertex_marks(v, n.z, marks);
    return;
  }
  // The vertices of a narrow triangle are still marked, using whatever normal GetNormal left.
  flags |= kTriNarrow;
  vertex_marks(v, n.z, marks);
  float lengths[3];
  for (int k = 0; k < 3; ++k) {
    const N_SEGMENT* s = segments[k];
    lengths[k] = s != nullptr ? length_sq(s->ends[0], s->ends[1]) : 0.0f;
  }
  // Ties go to the later edge, because each comparison is strict: squared lengths 5, 5, 3 choose
  // index 1 and 4, 4, 4 choose index 2.
  int longest = 2;
  if (lengths[0] > lengths[1] && lengths[0] > lengths[2]) {
    longest = 0;
  } else if (lengths[1] > lengths[2]) {
    longest = 1;
  }
  // The normal is unreliable here, so the slope of the longest edge stands in for the slope of the
  // sliver.
  if (segments[longest] != nullptr && segments[longest]->shallow_enough()) {
    flags |= kTriNarrowShallow;
  }
}

// ------------------------------------------------------------------- segment

void N_SEGMENT::set(std::uint16_t bits) {
  flags |= bits;
  // This is an equality test, not a bit test: kSegSupported combined with kSegTested sets the
  // flags but leaves the end vertices alone. The global qualifier below is needed because this
  // member hides the vertex function of the same name.
  if (bits == kSegSupported && shallow_enough()) {
    ::set(ends[0], kVtxSupported);
    ::set(ends[1], kVtxSupported);
  }
}

int N_SEGMENT::same(const N_SEGMENT* other) const {
  return ends[0] == other->ends[0] && ends[1] == other->ends[1] ? 1 : 0;
}

std::uint32_t N_SEGMENT::index() const {
  // Adding makes the key independent of the end order. Different edges can collide, as positions
  // 10 and 13 give 69 just like 11 and 12, which is why same() compares the ends. Unsigned
  // overflow merely wraps.
  return 3u * (record_position(ends[0]) + record_position(ends[1]));
}

float N_SEGMENT::Length2d() const {
  const float dx = ends[1]->x - ends[0]->x;
  const float dy = ends[1]->y - ends[0]->y;
  return std::sqrt(dx * dx + dy * dy);
}

int N_SEGMENT::shallow_enough() const {
  const float h = Length2d();
  // A vertical or nearly vertical edge is never shallow, and returning here also avoids a division
  // by zero.
  if (h < kNoXyLength) return 0;
  return std::fabs(ends[1]->z - ends[0]->z) / h < korvoit::regionfinding::state().tan_of_angle ? 1
                                                                                               : 0;
}

N_SEGMENT* N_SEGMENT::next_segment(const O_VERTEX* vertex, N_TRIANGLE** triangle) const {
  // Repeated calls with the same vertex walk around it from triangle to triangle, ending with null
  // at an open edge, where *triangle is left unchanged.
  N_TRIANGLE* other = triangles[0] != *triangle ? triangles[0] : triangles[1];
  if (other == nullptr) return nullptr;
  *triangle = other;
  // Two edges of a triangle meet at the vertex, so leaving out this segment leaves the one to go
  // on with.
  for (N_SEGMENT* segment : other->segments) {
    if (segment == nullptr || segment == this) continue;
    if (segment->ends[0] == vertex || segment->ends[1] == vertex) return segment;
  }
  return nullptr;
}

// ------------------------------------------------------------- vertex flags

namespace {

// The vertex array's block that held the last vertex looked up on this
// thread. The passes visit the mesh's vertices in runs that mostly stay in
// one block, and the array's own look-up walks the block table from the
// start; the hint is checked against the current table before it is used,
// so a stale one only costs that walk.
thread_local std::uint32_t tLastVertexBlock = 0;

// Vertex_array.getIndex(vertex), trying the last block first.
int vertex_index(LinkedArray<O_VERTEX>& vertices, const O_VERTEX* vertex) {
  const std::uint32_t per_block = vertices.elementsPerBlock();
  const std::uintptr_t size = vertices.elementSize();
  // The hint may date from another, larger vertex array, so it has to be below the current block
  // count before its block is addressed.
  if (per_block != 0 && size != 0 && tLastVertexBlock < vertices.blockCount()) {
    const std::uint32_t first = tLastVertexBlock * per_block;
    const auto start = reinterpret_cast<std::uintptr_t>(vertices.getPointer(first));
    const auto address = reinterpret_cast<std::uintptr_t>(vertex);
    // With 1000 records of 12 bytes per block and hint 2, an address 60 bytes into the block gives
    // 60 / 12 + 2000 = 2005. The last block may be only partly used, so callers still check the
    // index against the flag count.
    if (start <= address && address < start + per_block * size)
      return static_cast<int>((address - start) / size + first);
  }
  const int index = vertices.getIndex(vertex);
  if (index >= 0 && per_block != 0)
    tLastVertexBlock = static_cast<std::uint32_t>(index) / per_block;
  return index;
}

}  // namespace

void set(const O_VERTEX* vertex, unsigned char bits) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  const int index = vertex_index(rf.Vertex_array, vertex);
  // The bound is the flag count, so until classify_triangles has sized the array, marks are
  // dropped.
  if (index < 0 || index >= rf.Flags_array.numEle) return;
  rf.Flags_array[static_cast<std::uint32_t>(index)] |= bits;
}

int is_it(const O_VERTEX* vertex, unsigned char bits) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  const int index = vertex_index(rf.Vertex_array, vertex);
  if (index < 0 || index >= rf.Flags_array.numEle) return 0;
  return (rf.Flags_array[static_cast<std::uint32_t>(index)] & bits) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- geometry

void ComputeNormal(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* c, O_VERTEX* normal) {
  const double ux = double{b->x} - a->x, uy = double{b->y} - a->y, uz = double{b->z} - a->z;
  const double vx = double{c->x} - a->x, vy = double{c->y} - a->y, vz = double{c->z} - a->z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = nx * nx + ny * ny + nz * nz;
  // The value compared is the squared length of the cross product, that is, the square of twice
  // the triangle's area.
  if (length < kNoNormalLengthSq) {
    *normal = O_VERTEX{0.0f, 0.0f, 0.0f};
    return;
  }
  const double scale = 1.0 / std::sqrt(length);
  *normal = O_VERTEX{static_cast<float>(nx * scale), static_cast<float>(ny * scale),
                     static_cast<float>(nz * scale)};
}

// The height over the longest side is never more than either other side. A side already below the
// minimum therefore settles that the triangle is too narrow, and the distance is not computed. For
// squared sides 9, 16 and 25 the result is 5.76 (height 2.4), but with a minimum of 10 it is 9.
float triangle_width_sq(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* c, float minimum) {
  const float ab = length_sq(a, b), ac = length_sq(a, c), bc = length_sq(b, c);
  if (ab >= ac && ab >= bc) {
    if (ac < minimum) return ac;
    if (bc < minimum) return bc;
    return distance_sq_from_line(a, b, c);
  }
  if (ac >= bc) {
    if (ab < minimum) return ab;
    if (bc < minimum) return bc;
    return distance_sq_from_line(a, c, b);
  }
  if (ab < minimum) return ab;
  if (ac < minimum) return ac;
  return distance_sq_from_line(b, c, a);
}

double z_interp(const O_VERTEX* a, const O_VERTEX* b, const O_VERTEX* p) {
  // Takes the axis along which a and b lie further apart, which keeps the divisor as large as
  // possible. Only that one coordinate of p counts, so p need not lie on the line.
  if (std::fabs(a->x - b->x) > std::fabs(a->y - b->y)) {
    return interpolate(a->x, a->z, b->x, b->z, p->x);
  }
  return interpolate(a->y, a->z, b->y, b->z, p->y);
}

int upfacing(const N_TRIANGLE* triangle) { return triangle->is_it(kTriUpFacing); }

int downfacing(const N_TRIANGLE* triangle) { return triangle->is_it(kTriDownFacing); }

int accept_anyway(const N_TRIANGLE* triangle) {
  const bool nearly_down = triangle->is_it(kTriNearlyDownFacing);
  // is_it answers for any of the given bits, so requiring both flags takes two calls.
  const bool narrow_shallow = triangle->is_it(kTriNarrow) && triangle->is_it(kTriNarrowShallow);
  if (!nearly_down && !narrow_shallow) return 0;
  int count = 0;
  for (const N_SEGMENT* segment : triangle->segments) {
    if (segment == nullptr || segment->triangles[1] == nullptr) continue;
    const N_TRIANGLE* neighbour = across(segment, triangle);
    // Reads the neighbours' flags, so every triangle must have been classified before this gives a
    // meaningful answer.
    if (neighbour != nullptr && neighbour->is_it(kTriDownFacing | kTriNarrow)) ++count;
  }
  return count >= 2 ? 1 : 0;
}

O_VERTEX* other_vertex(const N_TRIANGLE* triangle, const N_SEGMENT* segment) {
  for (const N_SEGMENT* side : triangle->segments) {
    if (side == nullptr || side == segment) continue;
    // Another side of the triangle shares one end with the segment, so if its first end is the
    // shared one, its second is the vertex sought.
    O_VERTEX* end = side->ends[0];
    if (end == segment->ends[0] || end == segment->ends[1]) end = side->ends[1];
    return end;
  }
  return nullptr;
}

// -------------------------------------------------------------- set-up

namespace {

// The segments one edge at a time, as the pool's table reproduces them
// (segment_table.h).
void build_segments_in_turn(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int n,
                            int vertex_count, LinkedArray<N_SEGMENT>& segments,
                            int* segment_count) {
  SegmentBuilder builder(segments, segment_count, n);
  for (int i = 0; i < n; ++i) {
    N_TRIANGLE& triangle = triangles[static_cast<std::uint32_t>(i)];
    // Numbered before the checks, so triangles skipped below still carry their list position.
    triangle.SetNo(i);
    const R_INT4* record = list.nth(i);
    if (record == nullptr) continue;
    bool in_range = true;
    for (int k = 0; k < 3; ++k)
      in_range = in_range && record->v[k] >= 0 && record->v[k] < vertex_count;
    // The segments stay null, which makes vertices() return null and set_own_flags leave the
    // triangle unclassified.
    if (!in_range) continue;
    O_VERTEX* a = korvoit::regionfinding::state().Vertex_array.getPointer(
        static_cast<std::uint32_t>(record->v[0]));
    O_VERTEX* b = korvoit::regionfinding::state().Vertex_array.getPointer(
        static_cast<std::uint32_t>(record->v[1]));
    O_VERTEX* c = korvoit::regionfinding::state().Vertex_array.getPointer(
        static_cast<std::uint32_t>(record->v[2]));
    // The order of these three is relied on: vertices() finds a as the common end of segments 0
    // and 1.
    triangle.segments[0] = builder.get_seg(a, b, &triangle);
    triangle.segments[1] = builder.get_seg(a, c, &triangle);
    triangle.segments[2] = builder.get_seg(b, c, &triangle);
  }
}

}  // namespace

int set_up_stl_data(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int* triangle_count,
                    LinkedArray<N_SEGMENT>& segments, int* segment_count) {
  const int n = list.num_triangles();
  const int vertex_count = list.num_vertices();
  if (korvoit::mesh::state().debug)
    korvoit::print_output(stdout, " stl file total triangles %d \n", n);
  *triangle_count = 0;
  *segment_count = 0;
  if (n <= 0 || vertex_count <= 0) {
    ErrorMsg(kTooManySegments, "Fix file using trevisk.");
    return 1;
  }
  triangles.init(n);
  segments.init(3 * n + 3);
  LinkedArray<SbVec3f>& source = list.vertex_array;
  // Must precede both builders, which take the segment ends from this view. The vertices are not
  // copied, so the list has to outlive the segments.
  korvoit::regionfinding::state().Vertex_array.reuseOtherTypeArray(
      source, source.elementSize(), source.elementsPerBlock(), source.blockCount(), vertex_count,
      source.tableSize());

  // The one-edge-at-a-time builder handles single-threaded runs and meshes above the table's
  // limit.
  if (korvoit::nested_thread_count() > 1 && n <= kMaxSegmentTableTriangles) {
    *segment_count = build_segment_table(
        list, triangles, n, korvoit::regionfinding::state().Vertex_array, vertex_count, segments);
  } else {
    build_segments_in_turn(list, triangles, n, vertex_count, segments, segment_count);
  }
  *triangle_count = n;
  // Set by hand, since the elements were written in place rather than appended.
  triangles.numEle = n;
  segments.numEle = *segment_count;
  // Every edge its own segment: the triangles share nothing to work with.
  if (*segment_count >= 3 * n) {
    // Two triangles with a common edge have 5 segments, fewer than 6, and pass; two separate ones
    // have 6 and end here.
    ErrorMsg(kTooManySegments, "Fix file using trevisk.");
    return 1;
  }
  return 0;
}

std::vector<N_TRIANGLE*> triangle_addresses(LinkedArray<N_TRIANGLE>& triangles, int count) {
  std::vector<N_TRIANGLE*> all(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = &triangles[static_cast<std::uint32_t>(i)];
  return all;
}

void for_triangle_pieces(std::size_t count,
                         const std::function<void(std::size_t, std::size_t)>& work) {
  // Fetched on the calling thread, before the pool starts, because the records are looked up per
  // thread and a worker would not find the caller's.
  korvoit::regionfinding::State* own = korvoit::regionfinding::TaskRecord::current();
  korvoit::mesh::State* own_mesh = korvoit::mesh::TaskRecord::current();
  // Rounds up: 10000 triangles make 3 pieces, the last being [8192, 10000), and a count of 0 makes
  // none.
  const std::size_t pieces = (count + kTrianglePiece - 1) / kTrianglePiece;
  const int threads = korvoit::nested_thread_count();
  korvoit::TaskPool(threads).run(pieces, [&](std::size_t k) {
    const korvoit::regionfinding::TaskRecord::Lent lent(own);
    const korvoit::mesh::TaskRecord::Lent lent_mesh(own_mesh);
    work(k * kTrianglePiece, std::min(count, (k + 1) * kTrianglePiece));
  });
}

void classify_triangles(LinkedArray<N_TRIANGLE>& triangles, int triangle_count, int vertex_count) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  rf.Flags_array.initAllocate(vertex_count > 0 ? vertex_count : 1);
  // Marks are only ever ORed in, so each byte has to start at zero.
  for (int i = 0; i < vertex_count; ++i) rf.Flags_array[static_cast<std::uint32_t>(i)] = 0;
  // Must be set before any vertex is marked, since set() ignores indices at or above this count.
  rf.Flags_array.numEle = vertex_count > 0 ? vertex_count : 0;
  if (triangle_count <= 0) return;
  const std::vector<N_TRIANGLE*> all = triangle_addresses(triangles, triangle_count);
  // One entry per triangle, so tasks working on different pieces never write to the same one.
  std::vector<std::array<unsigned char, 3>> marks(all.size());
  for_triangle_pieces(all.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) all[i]->set_own_flags(marks[i].data());
  });
  // Runs after the pool has finished, on one thread, because triangles that share a vertex update
  // the same byte.
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->set_vertex_marks(marks[i].data());
}

void mark_platform_contact(LinkedArray<N_TRIANGLE>& triangles, int triangle_count, int vertex_count,
                           float height) {
  const auto resting = [height](const O_VERTEX* v) { return v != nullptr && v->z <= height; };
  for (int i = 0; i < vertex_count; ++i) {
    const O_VERTEX* v =
        &korvoit::regionfinding::state().Vertex_array[static_cast<std::uint32_t>(i)];
    if (resting(v)) set(v, kVtxSupported);
  }
  for (int i = 0; i < triangle_count; ++i) {
    N_TRIANGLE& t = triangles[static_cast<std::uint32_t>(i)];
    bool all_resting = true;
    for (N_SEGMENT* s : t.segments) {
      if (s == nullptr) {
        all_resting = false;
        continue;
      }
      if (resting(s->ends[0]) && resting(s->ends[1])) {
        // The flags are written directly because the first loop has already marked both ends.
        // kSegTested records the answer as final, so it is not worked out again from the slopes.
        s->flags |= kSegTested | kSegSupported;
      } else {
        all_resting = false;
      }
    }
    // Three resting edges mean three resting corners. A triangle with a missing segment never
    // qualifies.
    if (all_resting) t.flags |= kTriOnPlatform;
  }
}

void release_edge_model_globals() {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  // The segment ends point into the list's own blocks, not into this view, so clearing it does not
  // move them. With the flag count at 0, set() and is_it() then ignore any vertex.
  rf.Vertex_array.clear();
  rf.Vertex_array.numEle = 0;
  rf.Flags_array.clear();
  rf.Flags_array.numEle = 0;
}
