/*
 * Implements float vertices and the polygons that list them: reading, opening and closing,
 * extents, area, length and interpolation along the outline. A polygon's list can hold two kinds
 * of pointer: vertices made by own_vertex, which own_vertices_ records and the destructor frees,
 * and pointers into an array supplied by the caller, which are not freed here. Walks end at the
 * last element, since a closed polygon is a ring. The readers leave polygons open, so close() has
 * to run before calculate_area can give anything but 0.
 */
#include "korvoit/SupportGeneration/o_polyline.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Two coordinates closer than this count as the same.
constexpr double kSameCoordinate = 1e-6;
// A segment shorter than this has no interior to interpolate along.
constexpr double kDegenerateSpan = 1e-6;
// Fixed-point scale and mixing weights of the vertex hash.
constexpr double kHashScale = 10000.0;
constexpr double kHashWeightX = 3.05e-5;
constexpr double kHashWeightY = 0.145423;
constexpr double kHashWeightZ = 0.005982;

// AsgError codes of the readers.
constexpr AsgError kTroubleReading = 5;
constexpr AsgError kVertexCountOutOfRange = 22;

O_VERTEX* data(const LIST_ITEM* item) { return static_cast<O_VERTEX*>(item->data); }

// The element after it in a first-to-last walk (null after last), so closed
// polygons are walked once round.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

double xy_distance(const O_VERTEX& a, const O_VERTEX& b) {
  // Widening before the subtraction keeps the difference from being rounded to single precision. Z
  // is ignored, so a vertical segment has length 0.
  const double dx = static_cast<double>(b.x) - static_cast<double>(a.x);
  const double dy = static_cast<double>(b.y) - static_cast<double>(a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// p at parameter d on the span from s (value p) to t (value q).
float interpolate(double d, double s, double t, float p, float q) {
  // Returning p avoids a division by a zero or tiny span. Otherwise, d = 3 on a span from 2 to 6
  // with p = 10 and q = 30 gives 10 + 1 * 20 / 4 = 15.
  if (std::fabs(t - s) < kDegenerateSpan) return p;
  return static_cast<float>(p + (d - s) * (q - p) / (t - s));
}

// Reads one int32 count; -1 with a message when it is missing or negative.
int read_count(FILE* stream, const char* what, std::int32_t& count) {
  if (std::fread(&count, sizeof count, 1, stream) != 1) {
    ErrorMsg(kTroubleReading, std::string("missing ") + what + " count");
    return -1;
  }
  // Zero passes: it gives an empty polygon, not an error.
  if (count < 0) {
    ErrorMsg(kVertexCountOutOfRange, std::string(what) + " count " + std::to_string(count));
    return -1;
  }
  return 0;
}

}  // namespace

// ----------------------------------------------------------------- O_VERTEX

int O_VERTEX::compare(const O_VERTEX* other) const {
  // Reports only "greater": 0 means either smaller or tied, and swapping the arguments tells the
  // two apart. X decides unless both values agree within kSameCoordinate; then Y decides, without
  // a tolerance of its own. (2, 5) against (2, 3) gives 1, against (3, 3) it gives 0.
  const float dx = x - other->x;
  if (dx > kSameCoordinate) return 1;
  return std::fabs(dx) <= kSameCoordinate && y > other->y ? 1 : 0;
}

int O_VERTEX::compare_never_same(const O_VERTEX* other) const {
  // Orders by X, then Y, then Z. A tolerance applies to X and Y, so vertices stacked above each
  // other are still told apart by height; only equal Z values leave a tie, which gives 0 both
  // ways.
  const float dx = x - other->x;
  if (dx > kSameCoordinate) return 1;
  if (std::fabs(dx) > kSameCoordinate) return 0;
  const float dy = y - other->y;
  if (dy > kSameCoordinate) return 1;
  if (std::fabs(dy) > kSameCoordinate) return 0;
  return z > other->z ? 1 : 0;
}

int O_VERTEX::index() const {
  // Coordinates become whole steps of 1/10000 before mixing, so values within the same step hash
  // alike. (1, 2, 3) gives 10000, 20000 and 30000, then 179.46 + 2908.46 + 0.305 = 3088.225, which
  // is cut to 3088. Different vertices can share a result, so equal hashes do not prove equal
  // vertices.
  const std::int32_t ix = truncate_to_int32(x * kHashScale);
  const std::int32_t iy = truncate_to_int32(y * kHashScale);
  const std::int32_t iz = truncate_to_int32(z * kHashScale);
  return truncate_to_int32(iz * kHashWeightZ + (iy * kHashWeightY + ix * kHashWeightX));
}

void O_VERTEX::ascii_dump(FILE* stream) const {
  std::fprintf(stream, "%8.2e %8.2e %8.2e\n", x, y, z);
}

int O_VERTEXcompare(void* a, void* b) {
  return static_cast<O_VERTEX*>(a)->compare(static_cast<O_VERTEX*>(b));
}

int O_VERTEXcompare_never_same(void* a, void* b) {
  return static_cast<O_VERTEX*>(a)->compare_never_same(static_cast<O_VERTEX*>(b));
}

O_VERTEX* new_O_VERTEX(float x, float y, float z) {
  // calloc rather than new: list data are released with std::free.
  auto* vertex = static_cast<O_VERTEX*>(std::calloc(1, sizeof(O_VERTEX)));
  // Throwing here means callers such as own_vertex need no null check.
  if (!vertex) throw std::bad_alloc();
  vertex->x = x;
  vertex->y = y;
  vertex->z = z;
  return vertex;
}

void delete_O_VERTEX(O_VERTEX* vertex) { std::free(vertex); }

// --------------------------------------------------------------- O_POLYLINE

O_POLYLINE::O_POLYLINE(const O_POLYLINE* other) : area(other->area) {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = other->max[axis];
    min[axis] = other->min[axis];
  }
  // The copy gets its own vertices even where the source points into a caller's array, so it does
  // not depend on that array's lifetime.
  for (LIST_ITEM* it = other->vertices.first; it; it = step(other->vertices, it))
    vertices.append(own_vertex(*data(it)));
  if (other->vertices.circular() && vertices.count > 2) vertices.make_circular();
}

O_POLYLINE::O_POLYLINE(const O_POLYLINE& other) : O_POLYLINE(&other) {}

O_POLYLINE::O_POLYLINE(FILE* stream) { read_status_ = fp_read(stream); }

O_POLYLINE::O_POLYLINE(O_VERTEX* array, int array_count, FILE* stream) {
  read_status_ = fp_read(array, array_count, stream);
}

O_POLYLINE::~O_POLYLINE() { release_own_vertices(); }

O_VERTEX* O_POLYLINE::own_vertex(const O_VERTEX& values) {
  // Space for the record is reserved before the vertex is allocated. push_back then cannot throw,
  // and the vertex cannot be lost between allocation and registration.
  own_vertices_.reserve(own_vertices_.size() + 1);
  O_VERTEX* vertex = new_O_VERTEX(values.x, values.y, values.z);
  own_vertices_.push_back(vertex);
  return vertex;
}

void O_POLYLINE::release_own_vertices() {
  // Frees the recorded vertices only. The list may still point to them, so callers clear vertices
  // first or, as in the destructor, do not use it again.
  for (O_VERTEX* vertex : own_vertices_) delete_O_VERTEX(vertex);
  own_vertices_.clear();
}

int O_POLYLINE::fp_read(FILE* stream) {
  // The list is emptied before its vertices are freed, so that it does not point to released
  // memory. The same order is kept on the error path below.
  vertices.clear();
  release_own_vertices();
  std::int32_t count = 0;
  if (read_count(stream, "polygon vertex", count) != 0) return -1;
  // One vertex at a time: a count larger than the file only reaches the
  // first short read, never an allocation of its size.
  for (std::int32_t i = 0; i < count; ++i) {
    float xyz[3];
    if (std::fread(xyz, sizeof(float), 3, stream) != 3) {
      ErrorMsg(kTroubleReading,
               "polygon vertex " + std::to_string(i) + " of " + std::to_string(count) + " missing");
      vertices.clear();
      release_own_vertices();
      return -1;
    }
    vertices.append(own_vertex(O_VERTEX{xyz[0], xyz[1], xyz[2]}));
  }
  return 0;
}

int O_POLYLINE::fp_read(O_VERTEX* array, int array_count, FILE* stream) {
  // Vertices owned from an earlier read or open() are released here; the new ones are only
  // borrowed from array.
  vertices.clear();
  release_own_vertices();
  std::int32_t count = 0;
  if (read_count(stream, "polygon vertex", count) != 0) return -1;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    if (std::fread(&index, sizeof index, 1, stream) != 1) {
      ErrorMsg(kTroubleReading, "polygon vertex index " + std::to_string(i) + " of " +
                                    std::to_string(count) + " missing");
      // Clearing the list is enough on this path, because this reader allocates no vertices of its
      // own.
      vertices.clear();
      return -1;
    }
    // A null array makes any index invalid, while a polygon with count 0 still reads successfully
    // without one.
    if (!array || index < 0 || index >= array_count) {
      ErrorMsg(kTroubleReading, "polygon vertex index " + std::to_string(index) +
                                    " outside the vertex array of " + std::to_string(array_count));
      vertices.clear();
      return -1;
    }
    // Stores the address, not a copy: array must outlive this polygon and must not be reallocated,
    // and a change to a shared vertex shows in the polygons that list it.
    vertices.append(&array[index]);
  }
  return 0;
}

void O_POLYLINE::close() {
  // One or two vertices enclose nothing and stay an open list.
  if (vertices.count >= 3) vertices.make_circular();
}

void O_POLYLINE::open() {
  if (!vertices.circular()) return;
  // Cuts the ring between last and first, then repeats the first vertex so the closing edge is
  // kept: A B C becomes A B C A'. The repeat is a separate owned vertex, so moving one end does
  // not move the other. The links must be cut before append, which extends an open list.
  vertices.first->previous = nullptr;
  vertices.last->next = nullptr;
  vertices.append(own_vertex(*data(vertices.first)));
}

void O_POLYLINE::calculate_extents() {
  // Starts from inverted extents, so the first vertex sets both bounds. With no vertices max stays
  // below min, which is the condition the N_POLYLIST conversion tests for empty extents.
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = -kOEmptyExtent;
    min[axis] = kOEmptyExtent;
  }
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    const O_VERTEX& v = *data(it);
    const double xyz[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (xyz[axis] > max[axis]) max[axis] = xyz[axis];
      if (xyz[axis] < min[axis]) min[axis] = xyz[axis];
    }
  }
}

namespace {

// The shoelace sum over the coordinate pair (a, b) that pick gives: each term
// in single precision, the sum in double. Closed polygons of more than two
// vertices only.
template <class Pick>
double shoelace(const LIST& vertices, Pick pick) {
  // An open list gives 0 even if its last point repeats the first.
  if (!vertices.circular() || vertices.count <= 2) return 0.0;
  double sum = 0.0;
  const LIST_ITEM* it = vertices.first;
  do {
    float a_prev, b_prev, a_cur, b_cur;
    pick(*data(it), a_prev, b_prev);
    pick(*data(it->next), a_cur, b_cur);
    const float term = a_prev * b_cur - b_prev * a_cur;
    sum += term;
    it = it->next;
  } while (it != vertices.first);
  // The sum is not halved, so it is twice the signed area. The counter-clockwise square (0,0),
  // (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8 for an area of 4; the opposite order gives -8.
  return sum;
}

}  // namespace

double O_POLYLINE::calculate_area() {
  area = shoelace(vertices, [](const O_VERTEX& v, float& a, float& b) {
    a = v.x;
    b = v.y;
  });
  return area;
}

double O_POLYLINE::calculate_area_xy(char plane) {
  // Planes '1' and '3' use the same Y and Z coordinates in swapped order, so their results have
  // opposite signs; '2' and '4' do the same with X and Z. The result overwrites the area field
  // that calculate_area also sets.
  switch (plane) {
    case '1':
      area = shoelace(vertices, [](const O_VERTEX& v, float& a, float& b) { a = v.y, b = v.z; });
      break;
    case '2':
      area = shoelace(vertices, [](const O_VERTEX& v, float& a, float& b) { a = v.x, b = v.z; });
      break;
    case '3':
      area = shoelace(vertices, [](const O_VERTEX& v, float& a, float& b) { a = v.z, b = v.y; });
      break;
    case '4':
      area = shoelace(vertices, [](const O_VERTEX& v, float& a, float& b) { a = v.z, b = v.x; });
      break;
    default:
      area = 0.0;
  }
  return area;
}

double O_POLYLINE::length() {
  double total = 0.0;
  // Stopping at last lets open and closed lists share the loop; the closing edge is added
  // separately. Four corners of a square of side 10 give 30 when open and 40 when closed.
  for (LIST_ITEM* it = vertices.first; it && it != vertices.last; it = it->next)
    total += xy_distance(*data(it), *data(it->next));
  if (vertices.circular() && vertices.count >= 2)
    total += xy_distance(*data(vertices.last), *data(vertices.first));
  return total;
}

void O_POLYLINE::vertex(double distance, O_VERTEX* out) {
  // With no vertices, out is left unwritten, so the caller must have set it beforehand.
  if (!vertices.first) return;
  const bool closed = vertices.circular();
  // A ring of zero length (or a distance that is no number) would never be
  // reached by going round: answer with the first vertex.
  if (closed && !(length() > 0.0 && std::isfinite(distance))) {
    *out = *data(vertices.first);
    return;
  }
  LIST_ITEM* it = vertices.first;
  double s = 0.0;
  for (;;) {
    // A closed polygon keeps going round while s grows, so distances past the perimeter wrap. On a
    // ring of perimeter 40 with sides of 10, distance 45 passes four edges and lands 5 along the
    // first one. An open polygon runs out of segments instead and answers with its last vertex.
    LIST_ITEM* next = closed ? it->next : step(vertices, it);
    if (!next || next == it) break;
    const O_VERTEX& p = *data(it);
    const O_VERTEX& q = *data(next);
    const double t = s + xy_distance(p, q);
    // The strict comparison makes a distance that falls exactly on a vertex belong to the segment
    // starting there. A negative distance already matches the first segment and is extrapolated
    // backwards from its start, provided that segment is not degenerate.
    if (distance < t) {
      out->x = interpolate(distance, s, t, p.x, q.x);
      out->y = interpolate(distance, s, t, p.y, q.y);
      out->z = interpolate(distance, s, t, p.z, q.z);
      return;
    }
    s = t;
    it = next;
  }
  *out = *data(it);
}

void O_POLYLINE::remove_duplicates() {
  if (!vertices.first) return;
  const O_VERTEX* before = data(vertices.first);
  for (LIST_ITEM* it = step(vertices, vertices.first); it;) {
    // Taken before the removal below, which may unlink it.
    LIST_ITEM* following = step(vertices, it);
    const O_VERTEX* v = data(it);
    // Storage stays: the vertex may belong to region finding's vertex array.
    if (std::fabs(v->x - before->x) < kSameCoordinate &&
        std::fabs(v->y - before->y) < kSameCoordinate &&
        std::fabs(v->z - before->z) < kSameCoordinate)
      it->remove();
    // Moves on even when v was just removed, so the comparison is with the preceding vertex, not
    // the last kept one. X values 0, 0.0000008 and 0.0000016 with equal Y and Z therefore collapse
    // to the first, although the third is more than the tolerance away from it.
    before = v;
    it = following;
  }
}

int O_POLYLINE::file_dump(FILE* stream) {
  const std::int32_t count = vertices.count;
  if (std::fwrite(&count, sizeof count, 1, stream) != 1) return -1;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it))
    korvoit::print_output(stdout, "should not be called");
  return 0;
}

void O_POLYLINE::ascii_dump(FILE* stream) {
  // The word depends on the stored area, so calculate_area must have run on the closed polygon; an
  // area of 0 prints as "Excluding".
  std::fputs(area > 0.0 ? "Enclosing " : "Excluding ", stream);
  std::fprintf(stream, "polygon, %i vertices\n", vertices.count);
  std::fprintf(stream, "Max %8.2e %8.2e %8.2e,  ", max[0], max[1], max[2]);
  std::fprintf(stream, "Min %8.2e %8.2e %8.2e\n", min[0], min[1], min[2]);
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) data(it)->ascii_dump(stream);
}

// Takes void* so that it can be passed as a callback over list data; the pointer must really be an
// O_POLYLINE, since the cast checks nothing.
void O_POLYLINEclose(void* polygon) { static_cast<O_POLYLINE*>(polygon)->close(); }

void O_POLYLINEcalculate_extents(void* polygon) {
  static_cast<O_POLYLINE*>(polygon)->calculate_extents();
}
