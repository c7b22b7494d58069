#include "korvoit/zsliceNT/triangle.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/segment.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Byte offsets inside a binary STL facet record (the normal is ignored: the
// slicer computes its own from the vertices).
constexpr int kFacetVertexOffset = 12;
constexpr int kFacetAttributeOffset = 48;

// All exponent bits set: an infinity or not-a-number.
constexpr std::uint32_t kFloatExponentBits = 0x7F800000u;

// Inch parts are sliced in millimetres.
constexpr double kMillimetresPerInch = 25.4;

// Below this squared length the facet is taken as degenerate (coincident or
// collinear vertices) and gets a zero normal.
constexpr double kDegenerateNormalSquared = 1e-20;

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

std::uint32_t little_endian_32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void set_xy(double p[2], const float v[3]) {
  p[0] = v[0];
  p[1] = v[1];
}

// The point at height z on the edge from lo up to hi (lo below z below hi).
void edge_point(double p[2], const float lo[3], const float hi[3], double z) {
  const double t = (z - lo[2]) / (static_cast<double>(hi[2]) - lo[2]);
  p[0] = lo[0] + t * (static_cast<double>(hi[0]) - lo[0]);
  p[1] = lo[1] + t * (static_cast<double>(hi[1]) - lo[1]);
}

void round_point(double p[2]) {
  const DPOINT r = round2(DPOINT{p[0], p[1]});
  p[0] = r.x;
  p[1] = r.y;
}

}  // namespace

TRIANGLE::TRIANGLE(const double points[3][3]) { set_coordinates(points); }

TRIANGLE::TRIANGLE(double points[3][3], std::uint16_t attribute_) : attribute(attribute_) {
  if (state().ui->transformation != nullptr)
    transform_triangle(points, *state().ui->transformation);
  int turn = 1;
  reorder_coordinates(points, state().ui->axis, state().ui->mirror, turn);
  reorder_vertices(points, turn);
  set_coordinates(points);
  orientation = turn;
  calculate_znormal();
}

void TRIANGLE::set_coordinates(const double points[3][3]) {
  const double f = state().ui->unit == 0 ? kMillimetresPerInch : 1.0;
  const int zmode = (state().ui->zSmooth || state().ui->zNosnap) ? CTOS_TRUNCATE : CTOS_SNAP;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double v = points[i][k] * f;
      if (state().ui->HiFi)
        coords[i][k] = static_cast<float>(v);
      else
        coords[i][k] = static_cast<float>(ctos(v, k, k == CTOS_AXIS_Z ? zmode : CTOS_ROUND));
    }
    vertex[i].x = coords[i][0];
    vertex[i].y = coords[i][1];
    vertex[i].z = coords[i][2];
  }
}

std::unique_ptr<TRIANGLE> TRIANGLE::read_triangle(const unsigned char* record) {
  double points[3][3];
  std::uint16_t attribute = 0;
  read_binary_triangle(record, points, &attribute);
  return build_triangle(points, attribute);
}

std::unique_ptr<TRIANGLE> TRIANGLE::build_triangle(double points[3][3], std::uint16_t attribute) {
  auto t = std::make_unique<TRIANGLE>(points, attribute);
  t->ComputeNormal();
  return t;
}

void TRIANGLE::read_binary_triangle(const unsigned char* record, double points[3][3],
                                    std::uint16_t* attribute) {
  for (int i = 0; i < 9; ++i) {
    const std::uint32_t bits = little_endian_32(record + kFacetVertexOffset + 4 * i);
    if ((bits & kFloatExponentBits) == kFloatExponentBits) {
      errexit("ERROR #3012:  Hexadecimal %08lx is not a valid floating point number",
              static_cast<unsigned long>(bits));
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    points[i / 3][i % 3] = value;
  }
  *attribute = static_cast<std::uint16_t>(record[kFacetAttributeOffset] |
                                          record[kFacetAttributeOffset + 1] << 8);
}

void TRIANGLE::transform_triangle(double points[3][3], const TRANSFORMATION& t) {
  for (int i = 0; i < 3; ++i) t.transform_point(points[i]);
}

void TRIANGLE::reorder_coordinates(double points[3][3], int axis, int mirror, int& orientation) {
  const bool mirrored = mirror > 0;
  if (axis == CTOS_AXIS_Z && !mirrored) return;
  for (int i = 0; i < 3; ++i) {
    double* p = points[i];
    const double x = p[0], y = p[1], z = p[2];
    if (axis == CTOS_AXIS_X) {  // slice along x: (x, y, z) -> (y, z, x)
      p[0] = y;
      p[1] = z;
      p[2] = x;
    } else if (axis == CTOS_AXIS_Y) {  // slice along y: (x, y, z) -> (z, x, y)
      p[0] = z;
      p[1] = x;
      p[2] = y;
    }
    if (mirrored) std::swap(p[0], p[1]);
  }
  // Exchanging x and y reflects the facet, so its vertices now run the
  // other way round.
  if (mirrored) orientation = -orientation;
}

void TRIANGLE::reorder_vertices(double points[3][3], int& orientation) {
  for (int i = 0; i < 2; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (points[j][2] < points[i][2]) {
        for (int k = 0; k < 3; ++k) std::swap(points[i][k], points[j][k]);
        orientation = -orientation;
      }
    }
  }
}

double TRIANGLE::oriented_xy_cross() const {
  const double s = orientation >= 0 ? 1.0 : -1.0;
  const double e1x = static_cast<double>(coords[1][0]) - coords[0][0];
  const double e1y = static_cast<double>(coords[1][1]) - coords[0][1];
  const double e2x = static_cast<double>(coords[2][0]) - coords[0][0];
  const double e2y = static_cast<double>(coords[2][1]) - coords[0][1];
  return s * (e1x * e2y - e1y * e2x);
}

void TRIANGLE::calculate_znormal() {
  const double zc = oriented_xy_cross();
  znorm = zc > 0.0 ? 1 : zc < 0.0 ? -1 : 0;
}

void TRIANGLE::ComputeNormal() {
  const double s = orientation >= 0 ? 1.0 : -1.0;
  double e1[3], e2[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = static_cast<double>(coords[1][k]) - coords[0][k];
    e2[k] = static_cast<double>(coords[2][k]) - coords[0][k];
  }
  const double n[3] = {s * (e1[1] * e2[2] - e1[2] * e2[1]), s * (e1[2] * e2[0] - e1[0] * e2[2]),
                       s * (e1[0] * e2[1] - e1[1] * e2[0])};
  const double length_squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (length_squared < kDegenerateNormalSquared) {
    normal[0] = normal[1] = normal[2] = 0.0f;
    return;
  }
  const double length = std::sqrt(length_squared);
  for (int k = 0; k < 3; ++k) normal[k] = static_cast<float>(n[k] / length);
}

float TRIANGLE::calculate_area() {
  area = static_cast<float>(0.5 * oriented_xy_cross());
  return area;
}

TRIANGLE_CUT TRIANGLE::slice_triangle(double z, int side, double piece[2][2]) const {
  const float* A = coords[0];
  const float* B = coords[1];
  const float* C = coords[2];
  if (z < A[2] || z > C[2]) return nullptr;
  // A facet lying flat in the plane bounds no area of the layer; its edges
  // come from the neighbouring facets. (A part drops its flat facets before
  // cutting; a stray one must still not add a false edge.)
  if (A[2] == C[2]) return nullptr;
  const bool smooth = state().ui != nullptr && state().ui->zSmooth;
  if (z == C[2]) {
    // Through the top: only the top edge B-C, and only from the facet below
    // an upper-boundary cut.
    if ((!smooth && side == 1) || B[2] < z) return nullptr;
    set_xy(piece[0], C);
    set_xy(piece[1], B);
  } else if (z == A[2]) {
    // Through the bottom: only the bottom edge A-B, and only from the facet
    // above a lower-boundary cut.
    if ((!smooth && side == 0) || B[2] > z) return nullptr;
    set_xy(piece[0], A);
    set_xy(piece[1], B);
  } else {
    edge_point(piece[0], A, C, z);  // on the long edge
    if (z > B[2])
      edge_point(piece[1], B, C, z);
    else if (z < B[2])
      edge_point(piece[1], A, B, z);
    else
      set_xy(piece[1], B);
  }
  if (orientation < 0) {
    std::swap(piece[0][0], piece[1][0]);
    std::swap(piece[0][1], piece[1][1]);
  }
  round_point(piece[0]);
  round_point(piece[1]);
  return piece;
}

namespace {

// Appends the piece as a segment of count 1 unless it has no length.
void append_piece(SEGLIST* list, double piece[2][2], std::uint32_t attribute) {
  if (piece[0][0] == piece[1][0] && piece[0][1] == piece[1][1]) return;
  auto s = std::make_unique<SEGMENT>(piece[0], piece[1], 1, 0u);
  s->attribute = attribute;
  list->append_segment(s.get(), 1);
  s.release();  // the list owns it now
}

}  // namespace

void TRIANGLE::single_slice_triangle(double bottom, double top, SEGLIST* list, int style) {
  double z = top;
  int side = 0;
  if (style < 0) {
    z = bottom;
    side = 1;
  } else if (style == 0) {
    z = round1((bottom + top) / 2.0);
    side = 1;
  }
  double piece[2][2];
  if (slice_triangle(z, side, piece) == nullptr) return;
  if (piece[0][0] == piece[1][0] && piece[0][1] == piece[1][1]) return;
  // Only attributes 1 and 2 mark facets; anything else is plain surface. A
  // plain triangle is not written to: layers may be cut at once.
  if (attribute != 0 && attribute != 1 && attribute != 2) attribute = 0;
  append_piece(list, piece, attribute);
}

void TRIANGLE::double_slice_triangle(double bottom, double top, SEGLIST* lower,
                                     SEGLIST* upper) const {
  double piece[2][2];
  if (slice_triangle(bottom, 1, piece) != nullptr) append_piece(lower, piece, 0);
  if (slice_triangle(top, 0, piece) != nullptr) append_piece(upper, piece, 0);
}

int TRIANGLE::compare_triangles(const TRIANGLE* a, const TRIANGLE* b) {
  if (a->bottom_z() != b->bottom_z()) return a->bottom_z() < b->bottom_z() ? -1 : 1;
  if (a->top_z() != b->top_z()) return a->top_z() < b->top_z() ? -1 : 1;
  if (a->znorm != b->znorm) return a->znorm > b->znorm ? -1 : 1;
  return 0;
}

TRIANGLE* TRIANGLE::sort_triangles(TRIANGLE* first) {
  if (first == nullptr || first->next == first) return first;
  TRIANGLE* middle = bisect_triangles(first);
  return merge_triangles(sort_triangles(first), sort_triangles(middle));
}

TRIANGLE* TRIANGLE::bisect_triangles(TRIANGLE* first) {
  // Find the middle by walking inward from both ends of the ring.
  TRIANGLE* last = first->prev;
  TRIANGLE* p = first;
  TRIANGLE* q = last;
  while (p != q) {
    p = p->next;
    if (p == q) break;
    q = q->prev;
  }
  TRIANGLE* middle = p;
  // Cut into the rings first .. middle->prev and middle .. last.
  TRIANGLE* before_middle = middle->prev;
  first->prev = before_middle;
  before_middle->next = first;
  middle->prev = last;
  last->next = middle;
  return middle;
}

TRIANGLE* TRIANGLE::merge_triangles(TRIANGLE* a, TRIANGLE* b) {
  // Open both rings, merge the two runs, close the result again.
  a->prev->next = nullptr;
  b->prev->next = nullptr;
  TRIANGLE* head = nullptr;
  TRIANGLE* tail = nullptr;
  while (a != nullptr || b != nullptr) {
    TRIANGLE* take;
    // A triangle of the second run goes first only when strictly smaller.
    if (b == nullptr || (a != nullptr && compare_triangles(b, a) >= 0)) {
      take = a;
      a = a->next;
    } else {
      take = b;
      b = b->next;
    }
    take->prev = tail;
    if (tail != nullptr)
      tail->next = take;
    else
      head = take;
    tail = take;
  }
  head->prev = tail;
  tail->next = head;
  return head;
}

void TRIANGLE::dump_triangle() const {
  dump("TRIANGLE %08lx: ", address(this));
  dump("parent=%lx orient=%d znorm=%d\n", address(parent), orientation, znorm);
  for (int i = 0; i < 3; ++i)
    dump("%9.9lg %9.9lg %9.9lg\n", coords[i][0], coords[i][1], coords[i][2]);
  if ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this)) {
    errexit("ERROR #3001:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
}
