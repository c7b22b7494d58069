/*
 * Builds, reads, edits, measures and writes integer polylines whose vertices sit in a linked list
 * that is either an open chain or a ring. The filters unlink vertices in place, while inset, the
 * quantisers and the brace extensions fill a second list from the old vertices and hand it to
 * take_vertices. Shared walks (remove_close, remove_shallow, rebuild_segments) take the test or
 * the subdivision as a callable. The stored extents and area do not follow edits, apart from the
 * sign change in reverse, so calculate_extents and calculate_area must run again before they are
 * relied on.
 */
#include "korvoit/SupportGeneration/n_polyline.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

// owner() finds the polyline from its vertex list's address.
static_assert(std::is_standard_layout_v<N_POLYLINE>, "owner() needs offsetof on N_POLYLINE");

namespace {

constexpr AsgError kTroubleReading = 5;
constexpr AsgError kVertexCountOutOfRange = 22;

// Average edge directions shorter than this mean the two edges of a corner
// run back on themselves.
constexpr float kCancelledDirection = 1e-5f;
// Degrees per radian as the corner-angle tests have always used them: the
// single-precision value, and a slightly short double one for the Z planes.
constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr double kDegreesPerRadianZ = 57.29577791868205;
constexpr float kStraightAngle = 180.0f;
// A segment up to about 5 % longer than the quantisation step is left whole.
constexpr double kQuantizeSlack = 0.95;
// Extra rounds allowed beyond the expected number of inserted points, so the
// subdivision ends even when float steps stall on far-off coordinates.
constexpr long kQuantizeSpareSteps = 2;
// The anchor of FilterCloseVertices starts far off any part.
constexpr float kAnchorStartX = -10000.0f;
constexpr float kAnchorStartY = 10000.0f;
// A kept reference vertex this fraction of the filter distance from the
// anchor still lets close vertices go.
constexpr float kAnchorReach = 0.25f;
// Strand ends are lowered by this many units per step.
constexpr int kStrandDropPerStep = 5;

// The cast is unchecked, so it suits lists of N2_VERTEX alone; the items of an O_POLYLINE hold
// O_VERTEX and are cast where they are used.
N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }

// The element after it in a first-to-last walk (null after last), so a
// closed polyline is walked once round.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  // In a ring last->next is the first item again, so the walk has to end on last and not on a null
  // pointer.
  return it == list.last ? nullptr : it->next;
}

// a - b exactly, rounded once to single precision.
float fdiff(std::int32_t a, std::int32_t b) {
  // Both operands are widened first because the difference of two 32-bit values can need 33 bits.
  return static_cast<float>(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
}

double ddiff(std::int32_t a, std::int32_t b) {
  // A double holds every 32-bit integer and every difference of two of them exactly.
  return static_cast<double>(a) - static_cast<double>(b);
}

// Plus 0.5, truncated toward zero.
std::int32_t round_half_up(double value) { return truncate_to_int32(value + 0.5); }

double xy_distance(const N2_VERTEX& a, const N2_VERTEX& b) {
  const double dx = ddiff(b.x, a.x);
  const double dy = ddiff(b.y, a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Squared limits in 64 bits: a distance above 46340 would overflow 32 bits.
double squared(int d) { return static_cast<double>(static_cast<std::int64_t>(d) * d); }

void free_vertex(LIST_ITEM* item) {
  // The vertex pointer is fetched before the item is unlinked, so nothing reads the item after
  // remove().
  N2_VERTEX* vertex = V(item);
  item->remove();
  delete_N2_VERTEX(vertex);
}

void set_extents(int max[3], int min[3], int max_value, int min_value) {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = max_value;
    min[axis] = min_value;
  }
}

// The corner angle at b in one plane of double coordinates (u, w).
double plane_angle(double au, double aw, double cu, double cw) {
  // An arm of no length in this plane has no direction. Reporting a straight angle lets such a
  // corner pass any tolerance below 180.
  if ((au == 0.0 && aw == 0.0) || (cu == 0.0 && cw == 0.0)) return kStraightAngle;
  double angle = std::fabs(std::atan2(au, aw) - std::atan2(cu, cw)) * kDegreesPerRadianZ;
  // Directions of 170 and -170 degrees differ by 340, which folds to the real corner of 20.
  if (angle > kStraightAngle) angle = 360.0 - angle;
  return angle;
}

}  // namespace

// ------------------------------------------------------------- construction

N_POLYLINE::N_POLYLINE(const O_POLYLINE* source) {
  for (LIST_ITEM* it = source->vertices.first; it; it = step(source->vertices, it))
    vertices.append(new_N2_VERTEX(static_cast<const O_VERTEX*>(it->data)));
  for (int axis = 0; axis < 3; ++axis) {
    // Extents never computed (max below min) stay empty rather than
    // overflowing the integer range.
    const bool empty = source->max[axis] < source->min[axis];
    max[axis] = empty ? kEmptyMax : part_to_units(source->max[axis]);
    min[axis] = empty ? kEmptyMin : part_to_units(source->min[axis]);
  }
  // Closing waits until the vertices are in place. close() passes over chains of two or fewer, so
  // a ring that small is copied as an open line.
  if (source->vertices.circular()) close();
}

N_POLYLINE::N_POLYLINE(const N_POLYLINE* source) : area(source->area), type(source->type) {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = source->max[axis];
    min[axis] = source->min[axis];
  }
  // Each vertex is duplicated, so both polylines own their lists and can be edited or destroyed
  // independently.
  for (LIST_ITEM* it = source->vertices.first; it; it = step(source->vertices, it))
    vertices.append(new_N2_VERTEX(*V(it)));
  if (source->vertices.circular()) close();
}

N_POLYLINE::N_POLYLINE(const N_POLYLINE& source) : N_POLYLINE(&source) {}

N_POLYLINE::N_POLYLINE(const R_POLYGON2* polygon, float z, float scale) {
  const std::vector<R_POINT2>& points = polygon->points;
  if (points.size() < 2) return;
  // The whole contour lies at one height, scaled and truncated in the same way as x and y.
  const std::int32_t zi = truncate_to_int32(z * scale);
  // The contour repeats its first point at the end; that point is not kept.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    vertices.append(new_N2_VERTEX(truncate_to_int32(points[i].x * scale),
                                  truncate_to_int32(points[i].y * scale), zi));
  // At least two points were given, so the loop has stored one or more vertices and first is not
  // null.
  const N2_VERTEX* first = V(vertices.first);
  const R_POINT2& end = points.back();
  // The ends are compared after scaling, in integer units: with a scale of 1000, 1.2501 and 1.2504
  // both become 1250 and count as the same point.
  if (truncate_to_int32(end.x * scale) == first->x && truncate_to_int32(end.y * scale) == first->y)
    close();
  else if (korvoit::mesh::state().debug)
    korvoit::print_output(stdout, "WARNING: unclosed polygon ");
}

// A constructor cannot return fp_read's result, so callers find it in read_status: 0 on success,
// -1 on failure.
N_POLYLINE::N_POLYLINE(FILE* stream) { read_status = fp_read(stream); }

N_POLYLINE::~N_POLYLINE() { wipe_out(); }

int N_POLYLINE::fp_read(FILE* stream) {
  // Earlier content goes first, so a failed read leaves an empty polyline and never a mix of old
  // and new vertices.
  wipe_out();
  area = 0.0;
  type = kLineSupport;
  // The stored form carries no extents, area or type, so these get fixed start values here
  // whatever the object held before.
  set_extents(max, min, 0, 0);
  std::int32_t count = 0;
  if (std::fread(&count, sizeof count, 1, stream) != 1) {
    ErrorMsg(kTroubleReading, "missing polyline vertex count");
    return -1;
  }
  if (count < 0) {
    ErrorMsg(kVertexCountOutOfRange, "polyline vertex count " + std::to_string(count));
    return -1;
  }
  // One vertex at a time, each in the list before it is read into: a count
  // larger than the file ends at the first short read, never in an
  // allocation of its size, and wipe_out takes back everything made.
  for (std::int32_t i = 0; i < count; ++i) {
    N2_VERTEX* vertex = new_N2_VERTEX();
    vertices.append(vertex);
    if (std::fread(vertex, sizeof(N2_VERTEX), 1, stream) != 1) {
      ErrorMsg(kTroubleReading, "polyline vertex " + std::to_string(i) + " of " +
                                    std::to_string(count) + " missing");
      wipe_out();
      return -1;
    }
  }
  // The vertices come back as an open chain, since the stored form does not say whether they were
  // a ring; the caller decides whether to call close().
  return 0;
}

// Replaces the vertices with those of replacement and keeps its ring state. The old vertices are
// freed first, so whatever a caller still needs from them must have been copied by then.
void N_POLYLINE::take_vertices(LIST& replacement) {
  vertices.wipe_out();
  const bool ring = replacement.circular() != 0;
  if (ring) {
    // join takes open lists only.
    replacement.first->previous = nullptr;
    replacement.last->next = nullptr;
  }
  vertices.join(&replacement);
  if (ring) vertices.make_circular();
}

// ------------------------------------------------------------ open and close

void N_POLYLINE::close() {
  // Fewer than three vertices enclose nothing, so such a chain stays open without an error.
  if (vertices.count > 2) vertices.make_circular();
}

void N_POLYLINE::open() {
  if (!vertices.circular()) return;
  // A maximum below the minimum marks extents that were never computed.
  if (max[0] < min[0]) calculate_extents();
  // The cut is the first vertex on the maximum side of the wider XY axis. For the ring (0,0),
  // (10,0), (10,5), (0,5) X is wider, so the cut is (10,0) and the open line runs (10,0), (10,5),
  // (0,5), (0,0), (10,0).
  auto find_cut = [this]() -> LIST_ITEM* {
    const bool wide_x =
        static_cast<std::int64_t>(max[0]) - min[0] > static_cast<std::int64_t>(max[1]) - min[1];
    for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it))
      if (wide_x ? V(it)->x == max[0] : V(it)->y == max[1]) return it;
    return nullptr;
  };
  LIST_ITEM* cut = find_cut();
  if (!cut) {
    // Stale extents name no vertex: cut where the current ones point.
    calculate_extents();
    cut = find_cut();
  }
  vertices.first = cut;
  // The new last item must be read from cut->previous before that link is cleared below.
  vertices.last = cut->previous;
  vertices.last->next = nullptr;
  cut->previous = nullptr;
  // A copy of the cut vertex ends the line, so the edge that closed the ring is kept; the count
  // grows by one.
  vertices.append(new_N2_VERTEX(*V(cut)));
}

// -------------------------------------------------------------------- inset

N2_VERTEX* inset(const N2_VERTEX* prev, const N2_VERTEX* cur, const N2_VERTEX* next, float d) {
  // Both differences point backwards along the path, so their average n does too, and (ny, -nx) is
  // the left-hand normal of the direction of travel. A counterclockwise ring therefore shrinks for
  // a positive d.
  float u1x = fdiff(prev->x, cur->x);
  float u1y = fdiff(prev->y, cur->y);
  float u2x = fdiff(cur->x, next->x);
  float u2y = fdiff(cur->y, next->y);
  const float l1 = std::sqrt(u1x * u1x + u1y * u1y);
  const float l2 = std::sqrt(u2x * u2x + u2y * u2y);
  // An edge of no length has no direction and would divide by zero below, so the vertex is copied
  // where it is.
  if (l2 == 0.0f || l1 == 0.0f) return new_N2_VERTEX(*cur);
  u1x /= l1;
  u1y /= l1;
  u2x /= l2;
  u2y /= l2;
  float nx = (u1x + u2x) / 2.0f;
  float ny = (u1y + u2y) / 2.0f;
  // With opposite edge directions n vanishes, f would be 0 and the offsets 0 / 0, so a substitute
  // is needed before the division.
  if (std::fabs(nx) < kCancelledDirection && std::fabs(ny) < kCancelledDirection) {
    nx = u1x;
    ny = -u1y;
    if (korvoit::mesh::state().debug) korvoit::print_output(stdout, "This shouldn't happen");
  }
  // Moving by n / f along the left-hand normal moves exactly d.
  const float f = std::sqrt(nx * nx + ny * ny) / d;
  // The vertex itself moves d along the corner's bisector. For (0,0), (100,0), (100,100) and d =
  // 10, n is (-0.5, -0.5) and f about 0.0707, so (100,0) moves by about (-7.07, 7.07) and is
  // stored as (93, 7).
  const float x = static_cast<float>(cur->x) + ny / f;
  const float y = static_cast<float>(cur->y) - nx / f;
  const float z = static_cast<float>(cur->z);
  return new_N2_VERTEX(round_half_up(x), round_half_up(y), round_half_up(z));
}

int N_POLYLINE::inset(float d) {
  // Vertices closer than half of d go first; d = 25.8 gives 25 / 2 = 12. This happens even when
  // the method then returns 0, so 0 means not moved rather than unchanged.
  remove_close_points(truncate_to_int32(d) / 2);
  if (vertices.count < 3 || !vertices.circular()) return 0;
  // The new positions go to a separate list because each vertex is computed from its unmoved
  // neighbours.
  LIST moved;
  LIST_ITEM* it = vertices.first;
  do {
    moved.append(::inset(V(it->previous), V(it), V(it->next), d));
    it = it->next;
  } while (it != vertices.first);
  // The list must be a ring before it is handed over, since take_vertices keeps the state it
  // finds.
  moved.make_circular();
  take_vertices(moved);
  return 1;
}

// ------------------------------------------------------ close-vertex filters

template <class IsClose>
void N_POLYLINE::remove_close(IsClose is_close) {
  // Each candidate is measured from the last vertex that stayed, not from its former neighbour.
  // With x at 0, 4, 8 and 12 and a limit of 10, 4 and 8 go and 12 stays, although no single step
  // exceeds 4.
  const bool closed = vertices.circular() != 0;
  // An open line of two vertices and a ring of three are already minimal and are left alone.
  if (vertices.count < (closed ? 4 : 3)) return;
  LIST_ITEM* reference = vertices.first;
  LIST_ITEM* candidate = reference->next;
  for (;;) {
    // On a closed polyline the walk goes round to the first vertex.
    const bool was_first = candidate == vertices.first;
    // The successor is saved because the candidate may be freed just below; in an open polyline it
    // is null after the last vertex.
    LIST_ITEM* following = candidate->next;
    if (is_close(*V(reference), *V(candidate)))
      free_vertex(candidate);
    else
      reference = candidate;
    if (was_first || !following) break;
    // A ring never falls below three vertices here, even if those left are still close together.
    if (closed && vertices.count <= 3) break;
    candidate = following;
  }
}

void N_POLYLINE::remove_close_points(int d) {
  const double limit = squared(d);
  remove_close([limit](const N2_VERTEX& reference, const N2_VERTEX& candidate) {
    const double dx = ddiff(candidate.x, reference.x);
    const double dy = ddiff(candidate.y, reference.y);
    // Squares are compared, which spares the root; a vertex exactly d away stays.
    return dx * dx + dy * dy < limit;
  });
}

void N_POLYLINE::remove_close_points_3D(int d) {
  const double limit = squared(d);
  remove_close([limit](const N2_VERTEX& reference, const N2_VERTEX& candidate) {
    // A brace carrier is never removed, but it does become the reference for the vertices after
    // it.
    if (candidate.kind == kVertexBraceCarrier) return false;
    const double dx = ddiff(candidate.x, reference.x);
    const double dy = ddiff(candidate.y, reference.y);
    const double dz = ddiff(candidate.z, reference.z);
    return dx * dx + dy * dy + dz * dz < limit;
  });
}

// Removes vertices closer than d in XY to the last one that stayed and returns how many went.
// Unlike remove_close, it does not come back to a ring's first vertex, and an open polyline keeps
// its last one.
int N_POLYLINE::FilterCloseVertices(int ignore_cad, float d, int mode) {
  if (vertices.count < 4) return 0;
  const bool closed = vertices.circular() != 0;
  LIST_ITEM* p = vertices.first;
  float anchor_x = kAnchorStartX;
  float anchor_y = kAnchorStartY;
  const float reach = kAnchorReach * d;
  int removed = 0;
  for (LIST_ITEM* c = vertices.first->next; c;) {
    // This is read before anything is freed, because removing c would change vertices.last.
    const bool c_is_last = c == vertices.last;
    // The first vertex and the last vertex of an open polyline always stay.
    if (c_is_last && !closed) break;
    LIST_ITEM* following = c_is_last ? nullptr : c->next;
    const N2_VERTEX& pv = *V(p);
    const N2_VERTEX& cv = *V(c);
    bool goes = false;
    if (cv.kind != kVertexBraceCarrier) {
      const float dx = fdiff(cv.x, pv.x);
      const float dy = fdiff(cv.y, pv.y);
      if (std::sqrt(dx * dx + dy * dy) < d) {
        const float ax = static_cast<float>(pv.x) - anchor_x;
        const float ay = static_cast<float>(pv.y) - anchor_y;
        // With mode other than 1 and ignore_cad 0, a reference whose kept is 1 holds on to its
        // close followers unless it lies within reach of the anchor; for d = 20 the reach is 5.
        goes = mode == 1 || ignore_cad != 0 || pv.kept != 1 || ax * ax + ay * ay <= reach * reach;
      }
    }
    if (goes) {
      free_vertex(c);
      ++removed;
      // pv belongs to p, which is still in the list, whereas cv refers to the vertex just freed
      // and must not be read any more.
      if (pv.kept == 1) {
        anchor_x = static_cast<float>(pv.x);
        anchor_y = static_cast<float>(pv.y);
      }
    } else {
      p = c;
    }
    c = following;
  }
  return removed;
}

// ------------------------------------------------------- shallow corners

float angle_between(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c) {
  // The result runs from 0, where the path doubles back, to 180, where it goes straight on. For
  // (0,0), (10,0), (10,10) the arms are (-10,0) and (0,10), their atan2 values -90 and 0 degrees,
  // and the corner 90.
  const float ax = fdiff(a->x, b->x);
  const float ay = fdiff(a->y, b->y);
  const float cx = fdiff(c->x, b->x);
  const float cy = fdiff(c->y, b->y);
  if ((ax == 0.0f && ay == 0.0f) || (cx == 0.0f && cy == 0.0f)) return kStraightAngle;
  float angle = std::fabs(std::atan2(ax, ay) - std::atan2(cx, cy)) * kDegreesPerRadian;
  if (angle > kStraightAngle) angle = 360.0f - angle;
  return angle;
}

// The corner is seen in the X/Z plane. Where a segment runs purely along Y it has no length here,
// so the corner counts as straight and the other planes decide.
double zx_angle(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c) {
  return plane_angle(ddiff(a->x, b->x), ddiff(a->z, b->z), ddiff(c->x, b->x), ddiff(c->z, b->z));
}

double zy_angle(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c) {
  return plane_angle(ddiff(a->y, b->y), ddiff(a->z, b->z), ddiff(c->y, b->y), ddiff(c->z, b->z));
}

// Walks the corners a, b, c, where a is the last vertex that stayed, so after a removal the next
// corner is judged from the path as it now stands. b starts at the second vertex and ends at the
// last, so a ring's first vertex is never removed.
template <class IsShallow>
void N_POLYLINE::remove_shallow(IsShallow is_shallow) {
  if (vertices.count < 4) return;
  const bool closed = vertices.circular() != 0;
  LIST_ITEM* a = vertices.first;
  LIST_ITEM* b = a->next;
  for (;;) {
    // The end vertices of an open polyline are never a corner.
    if (!closed && b == vertices.last) break;
    // This is noted before b can be freed, since the removal would move vertices.last and the walk
    // would miss its end.
    const bool b_was_last = b == vertices.last;
    LIST_ITEM* c = b->next;  // the first vertex again after the last of a ring
    if (is_shallow(V(a), V(b), V(c)))
      free_vertex(b);
    else
      a = b;
    if (b_was_last) break;
    b = c;
  }
}

void N_POLYLINE::remove_shallow_points(double tol) {
  remove_shallow([tol](const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c) {
    // Larger angles are flatter: with tol = 175 a corner of 178 degrees goes and one of 170 stays.
    return angle_between(a, b, c) > tol;
  });
}

void N_POLYLINE::remove_shallow_points_3D(double tol) {
  // A negative distance switches the length test off, leaving the three angles to decide.
  remove_shallow_points_3D(tol, tol, tol, -1);
}

void N_POLYLINE::remove_shallow_points_3D(double xy, double xz, double yz, int distance) {
  const std::int64_t limit = static_cast<std::int64_t>(distance) * distance;
  remove_shallow([=](const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c) {
    // The distance is that from a to c, the segment that would replace the corner, and it must be
    // below the limit. With distance = 100, a segment from (0,0,0) to (60,80,0) measures exactly
    // 100, so the corner stays.
    if (distance >= 0) {
      const std::int64_t dx = static_cast<std::int64_t>(a->x) - c->x;
      const std::int64_t dy = static_cast<std::int64_t>(a->y) - c->y;
      const std::int64_t dz = static_cast<std::int64_t>(a->z) - c->z;
      if (!(dx * dx + dy * dy + dz * dz < limit)) return false;
    }
    // The corner must look flat in all three planes; a bend visible in one of them keeps the
    // vertex.
    return angle_between(a, b, c) > xy && zx_angle(a, b, c) > xz && zy_angle(a, b, c) > yz;
  });
}

// ------------------------------------------------------------- quantisation

template <class Subdivide>
void N_POLYLINE::rebuild_segments(Subdivide subdivide) {
  // subdivide writes a segment's start and inner points but not its end, which the next segment
  // writes as its start. The polyline needs at least one vertex; both quantisers check for two.
  const bool closed = vertices.circular() != 0;
  LIST rebuilt;
  LIST_ITEM* a = vertices.first;
  LIST_ITEM* reached = a;
  for (;;) {
    LIST_ITEM* b = a == vertices.last ? (closed ? vertices.first : nullptr) : a->next;
    if (!b) break;
    subdivide(rebuilt, *V(a), *V(b));
    reached = b;
    if (b == vertices.first) break;  // the closing segment is done
    a = b;
  }
  // The end of the final segment is still to be written. In a ring that is the first vertex, so
  // the new list ends with a copy of its start.
  rebuilt.append(new_N2_VERTEX(*V(reached)));
  take_vertices(rebuilt);
  // rebuilt was handed over as an open list, so the ring has to be restored here.
  if (closed && vertices.count >= 3) vertices.make_circular();
}

// Splits segments into pieces of step_length measured in XY, with Z following the slope. Original
// vertices stay as they are apart from kept, which is set to 1.
void N_POLYLINE::quantize(int step_length) {
  // A step of 0 or less would never reach the segment's end.
  if (vertices.count < 2 || step_length <= 0) return;
  V(vertices.first)->kept = 1;
  const float s = static_cast<float>(step_length);
  const float s2 = static_cast<float>(static_cast<std::int64_t>(step_length) * step_length);
  const bool brace = type == kLineBrace;
  rebuild_segments([&](LIST& out, const N2_VERTEX& a, N2_VERTEX& b) {
    // b is marked in the old list before it becomes the next segment's a, so the copies made from
    // it carry the mark.
    b.kept = 1;
    out.append(new_N2_VERTEX(a));
    const float dx = fdiff(b.x, a.x);
    const float dy = fdiff(b.y, a.y);
    const float dz = fdiff(b.z, a.z);
    const float g = std::sqrt(dx * dx + dy * dy);
    // With a step of 100, a segment of 105 gives 99.75 and stays whole, while one of 106 gives
    // 100.7 and is split.
    if (!(g * kQuantizeSlack > s)) return;
    const float ix = dx * s / g;
    const float iy = dy * s / g;
    const float iz = dz * s / g;
    float cx = static_cast<float>(a.x);
    float cy = static_cast<float>(a.y);
    float cz = static_cast<float>(a.z);
    const long rounds = static_cast<long>(g / s) + kQuantizeSpareSteps;
    for (long n = 0; n < rounds; ++n) {
      const float rx = static_cast<float>(b.x) - cx;
      const float ry = static_cast<float>(b.y) - cy;
      // Points are added while more than one step remains. For a length of 250 and a step of 100
      // they fall at 100 and 200, and the last piece is 50.
      if (!(rx * rx + ry * ry > s2)) break;
      cx += ix;
      cy += iy;
      cz += iz;
      // Starting from a copy of a hands its marks, including kept, on to the inserted point.
      N2_VERTEX point = a;
      point.x = round_half_up(cx);
      point.y = round_half_up(cy);
      point.z = round_half_up(cz);
      // On a brace the inserted points must not inherit the special kind of the vertex they start
      // from.
      if (brace) point.kind = kVertexPlain;
      out.append(new_N2_VERTEX(point));
    }
  });
}

// Splits segments by height instead of XY length, without the slack of quantize and without
// touching kept in the originals.
void N_POLYLINE::quantize_z(int step_length) {
  if (vertices.count < 2 || step_length <= 0) return;
  const float s = static_cast<float>(step_length);
  rebuild_segments([&](LIST& out, const N2_VERTEX& a, const N2_VERTEX& b) {
    out.append(new_N2_VERTEX(a));
    const float dz = fdiff(b.z, a.z);
    const float e = std::fabs(dz);
    // Level segments leave here too, so the divisions by e below never meet a zero.
    if (!(e > s)) return;
    // X and Y advance in proportion: a segment that runs 50 in X while falling 250, with a step of
    // 100, moves by 20 in X and -100 in Z each time.
    const float ix = fdiff(b.x, a.x) * s / e;
    const float iy = fdiff(b.y, a.y) * s / e;
    const float iz = dz * s / e;
    float cx = static_cast<float>(a.x);
    float cy = static_cast<float>(a.y);
    float cz = static_cast<float>(a.z);
    const long rounds = static_cast<long>(e / s) + kQuantizeSpareSteps;
    for (long n = 0; n < rounds; ++n) {
      if (!(std::fabs(static_cast<float>(b.z) - cz) > s)) break;
      cx += ix;
      cy += iy;
      cz += iz;
      N2_VERTEX point = a;
      point.x = truncate_to_int32(cx);
      point.y = truncate_to_int32(cy);
      point.z = truncate_to_int32(cz);
      out.append(new_N2_VERTEX(point));
    }
  });
}

// ---------------------------------------------------------------- extension

N2_VERTEX* extend_line(const N2_VERTEX* from, const N2_VERTEX* to, int distance) {
  // The new point lies distance beyond to, at its height: from (0,0) to (30,40) with distance 10
  // the direction is (0.6, 0.8) and the result (36, 48).
  const double dx = ddiff(to->x, from->x);
  const double dy = ddiff(to->y, from->y);
  const double run = std::sqrt(dx * dx + dy * dy);
  // Vertices one above the other give no XY direction; callers must be ready for null.
  if (run == 0.0) return nullptr;
  const double ux = dx / run;
  const double uy = dy / run;
  return new_N2_VERTEX(truncate_to_int32(to->x + std::trunc(ux * distance)),
                       truncate_to_int32(to->y + std::trunc(uy * distance)), to->z);
}

namespace {

// Half the shortfall of line below length, or -1 when it is long enough.
long extension_of(N_POLYLINE& line, int length) {
  const std::int64_t current = truncate_to_int32(line.length());
  if (current >= length) return -1;
  // Integer halves can leave the line a unit short: 61 extended to 90 lacks 29 and gains 14 at
  // each end, which makes 89.
  return static_cast<long>((length - current) / 2);
}

// The two end extensions of a line of at least two vertices, each marked as
// added; either may be null when its end segment has no XY direction.
void end_extensions(const LIST& vertices, int e, N2_VERTEX*& start, N2_VERTEX*& end) {
  // Each end is extended outward, so the direction runs from the inner neighbour to the end
  // vertex.
  start = extend_line(V(vertices.first->next), V(vertices.first), e);
  end = extend_line(V(vertices.last->previous), V(vertices.last), e);
  if (start) start->end_mark = kEndMarkExtended;
  if (end) end->end_mark = kEndMarkExtended;
}

}  // namespace

void N_POLYLINE::extend(int length_wanted) {
  if (vertices.count < 2 || type == kLineBestFit) return;
  const long e = extension_of(*this, length_wanted);
  if (e < 0) return;
  N2_VERTEX* start = nullptr;
  N2_VERTEX* end = nullptr;
  end_extensions(vertices, static_cast<int>(e), start, end);
  // The ends are independent: one without an XY direction is left as it is while the other still
  // grows.
  if (start) vertices.prepend(start);
  if (end) vertices.append(end);
}

// Replaces the whole line with its two extended ends and, if given, middle between them. It works
// on both ends or not at all.
void N_POLYLINE::extend_brace_upline(int length_wanted, const N2_VERTEX* middle) {
  if (vertices.count < 2) return;
  const long e = extension_of(*this, length_wanted);
  if (e < 0) return;
  N2_VERTEX* start = nullptr;
  N2_VERTEX* end = nullptr;
  end_extensions(vertices, static_cast<int>(e), start, end);
  if (!start || !end) {
    // One of the two may exist and is not in any list yet, so it has to be released here; the
    // other is null, which is allowed.
    delete_N2_VERTEX(start);
    delete_N2_VERTEX(end);
    return;
  }
  LIST rebuilt;
  rebuilt.append(start);
  // Copied before the old vertices go: middle may be one of them.
  if (middle) rebuilt.append(new_N2_VERTEX(*middle));
  rebuilt.append(end);
  take_vertices(rebuilt);
}

void N_POLYLINE::extend_brace_downline(int length_wanted) {
  // Without a middle vertex the result is a straight line of two vertices.
  extend_brace_upline(length_wanted, nullptr);
}

void N_POLYLINE::MakeEndsStrandsGoDown(int n) {
  if (vertices.count <= 2) return;
  // The inner vertices keep their height; n = 3 lowers both ends by 15 units.
  V(vertices.first)->z -= kStrandDropPerStep * n;
  V(vertices.last)->z -= kStrandDropPerStep * n;
}

// ---------------------------------------------------------------- measures

double N_POLYLINE::calculate_area() {
  // The field keeps the undivided sum and the return value is half of it: a counterclockwise
  // square of side 10 stores 200 and returns 100. Clockwise rings give negative values, open
  // polylines 0.
  area = 0.0;
  if (!vertices.circular() || vertices.count <= 2) return 0.0;
  const LIST_ITEM* it = vertices.first;
  do {
    const N2_VERTEX& a = *V(it);
    const N2_VERTEX& b = *V(it->next);
    const float term = static_cast<float>(a.x) * static_cast<float>(b.y) -
                       static_cast<float>(a.y) * static_cast<float>(b.x);
    area += term;
    it = it->next;
  } while (it != vertices.first);
  return area / 2.0;
}

void N_POLYLINE::calculate_extents() {
  // Starting from the empty marks means a polyline without vertices keeps its maximum below its
  // minimum, the state open() tests for.
  set_extents(max, min, kEmptyMax, kEmptyMin);
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    const N2_VERTEX& v = *V(it);
    const int xyz[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (xyz[axis] > max[axis]) max[axis] = xyz[axis];
      if (xyz[axis] < min[axis]) min[axis] = xyz[axis];
    }
  }
}

// Copies out the vertices at the low and high end of the wider XY axis, going by the stored
// extents, which must be current. Among several matches the last one wins; without a match lo and
// hi are left untouched.
void N_POLYLINE::extent_verts(N2_VERTEX* lo, N2_VERTEX* hi) {
  const bool wide_x =
      static_cast<std::int64_t>(max[0]) - min[0] > static_cast<std::int64_t>(max[1]) - min[1];
  const int axis_max = wide_x ? max[0] : max[1];
  const int axis_min = wide_x ? min[0] : min[1];
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    const N2_VERTEX& v = *V(it);
    const int value = wide_x ? v.x : v.y;
    if (value == axis_max && hi) *hi = v;
    if (value == axis_min && lo) *lo = v;
  }
}

double N_POLYLINE::length() {
  double total = 0.0;
  // The length is measured in XY, so height differences add nothing. The loop stops at last, and a
  // ring's closing edge is added after it.
  for (LIST_ITEM* it = vertices.first; it && it != vertices.last; it = it->next)
    total += xy_distance(*V(it), *V(it->next));
  if (vertices.circular() && vertices.count >= 2)
    total += xy_distance(*V(vertices.last), *V(vertices.first));
  return total;
}

void N_POLYLINE::reverse() {
  vertices.reverse();
  // Turning the direction round flips the sign of the area but not its size, so no new calculation
  // is needed.
  area = -area;
}

void N_POLYLINE::shift_z(int dz) {
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) V(it)->z += dz;
}

void N_POLYLINE::wipe_out() { vertices.wipe_out(); }

// ------------------------------------------------------------------ output

int N_POLYLINE::file_dump(FILE* stream) {
  // The order, count first and then whole vertex records, is the one fp_read expects.
  const std::int32_t count = vertices.count;
  if (std::fwrite(&count, sizeof count, 1, stream) != 1) return -1;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it))
    if (std::fwrite(V(it), sizeof(N2_VERTEX), 1, stream) != 1) return -1;
  return 0;
}

int N_POLYLINE::file_dump(const std::string& path) {
  StdioFile file(std::fopen(path.c_str(), "wt"));
  if (!file) return -1;
  std::fprintf(file.get(), "%d\n", vertices.count);
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it))
    std::fprintf(file.get(), "%d %d %d\n", V(it)->x, V(it)->y, V(it)->z);
  // Write errors are collected before closing. fclose can fail too when it flushes the rest, and
  // release() keeps file from closing the stream a second time.
  const bool failed = std::ferror(file.get()) != 0;
  return std::fclose(file.release()) != 0 || failed ? -1 : 0;
}

void N_POLYLINE::ascii_dump(FILE* stream) {
  // The word depends on the sign of the stored area, so calculate_area should have run; an area of
  // 0 prints as excluding.
  std::fputs(area > 0.0 ? "Enclosing " : "Excluding ", stream);
  std::fprintf(stream, "polygon, %i vertices\n", vertices.count);
  std::fprintf(stream, "Max %8i %8i %8i,  ", max[0], max[1], max[2]);
  std::fprintf(stream, "Min %8i %8i %8i\n", min[0], min[1], min[2]);
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) V(it)->ascii_dump(stream);
}

// ----------------------------------------------------------- free helpers

N_POLYLINE* owner(LIST_ITEM* item) {
  // item->list is the address of the vertices member, and subtracting its offset gives the
  // polyline. This holds only for items in a polyline's own list, not for those in a standalone
  // LIST.
  if (!item || !item->list) return nullptr;
  return reinterpret_cast<N_POLYLINE*>(reinterpret_cast<char*>(item->list) -
                                       offsetof(N_POLYLINE, vertices));
}

// The argument must point to an N_POLYLINE, since the cast from void* checks nothing.
void N_POLYLINEclose(void* polyline) { static_cast<N_POLYLINE*>(polyline)->close(); }

void N_POLYLINEcalculate_extents(void* polyline) {
  static_cast<N_POLYLINE*>(polyline)->calculate_extents();
}
