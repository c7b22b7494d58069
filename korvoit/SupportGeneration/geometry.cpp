#include "korvoit/SupportGeneration/geometry.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Differences below this are treated as no extent at all when interpolating
// (the inputs are part or integer units, so this is far below any real gap).
constexpr double kDegenerateSpan = 1e-6;
// Slopes that differ by less than this make three points collinear.
constexpr double kSlopeTolerance = 1e-5;
// Message 29: writes larger than this were once staged in a fixed buffer of
// that size; they are still reported so an unexpectedly large write shows up.
constexpr long long kFwriteReportBytes = 1000;
constexpr AsgError kFwriteOverflowMessage = 29;

// The crossing code counts as a meeting of the two segments.
bool Meets(int code) { return code != kCrossingNone && code != kCrossingParallel; }

bool InRange(int value, int end1, int end2) {
  return std::min(end1, end2) <= value && value <= std::max(end1, end2);
}

// The polyline of a list element, skipping the excluded one and empty ones.
const N_POLYLINE* Candidate(const LIST_ITEM* item, const N_POLYLINE* skip) {
  const N_POLYLINE* line = static_cast<const N_POLYLINE*>(item->data);
  if (!line || line == skip || !line->vertices.first) return nullptr;
  return line;
}

const N2_VERTEX* VertexOf(const LIST_ITEM* item) {
  return static_cast<const N2_VERTEX*>(item->data);
}

}  // namespace

double dist2d(const N2_VERTEX* a, const N2_VERTEX* b) {
  // Summed in double: 32-bit sums overflow for points more than 46 inches
  // apart; below that the result is the same.
  const double dx = static_cast<double>(std::int64_t{a->x} - b->x);
  const double dy = static_cast<double>(std::int64_t{a->y} - b->y);
  return std::sqrt(dx * dx + dy * dy);
}

int vertex_intersection2(const N2_VERTEX* a1, const N2_VERTEX* a2, const N2_VERTEX* b1,
                         const N2_VERTEX* b2, int* x, int* y) {
  const double ra = static_cast<double>(a1->y) - a2->y;
  const double dxa = static_cast<double>(a1->x) - a2->x;
  const double dxb = static_cast<double>(b1->x) - b2->x;
  const double tb = static_cast<double>(b1->y) - b2->y;
  const double u = ra * dxb - dxa * tb;
  if (u == 0.0) return kCrossingParallel;

  const double cx =
      (b1->y * dxa * dxb + a1->x * ra * dxb - b1->x * dxa * tb - a1->y * dxa * dxb) / u;
  const double cy = (b1->y * ra * dxb + a1->x * ra * tb - b1->x * ra * tb - a1->y * dxa * tb) / u;
  // Nearly parallel lines cross far away; the saturating conversion keeps such
  // a point outside both segments instead of overflowing.
  const int px = truncate_to_int32(cx + 0.5);
  const int py = truncate_to_int32(cy + 0.5);
  *x = px;
  *y = py;

  if (!InRange(px, a1->x, a2->x) || !InRange(py, a1->y, a2->y) || !InRange(px, b1->x, b2->x) ||
      !InRange(py, b1->y, b2->y))
    return kCrossingNone;
  int code = kCrossingInside;
  if (px == a1->x && py == a1->y) code += kCrossingAtA1;
  if (px == a2->x && py == a2->y) code += kCrossingAtA2;
  if (px == b1->x && py == b1->y) code += kCrossingAtB1;
  if (px == b2->x && py == b2->y) code += kCrossingAtB2;
  return code;
}

int hatch_collision(const N2_VERTEX* p, const N2_VERTEX* q, N_POLYLIST* list,
                    const N_POLYLINE* skip) {
  if (!list) return 0;
  for (const LIST_ITEM* item = list->polylines.first; item; item = item->next) {
    if (const N_POLYLINE* line = Candidate(item, skip)) {
      int x = 0;
      int y = 0;
      if (Meets(vertex_intersection2(p, q, VertexOf(line->vertices.first),
                                     VertexOf(line->vertices.last), &x, &y)))
        return 1;
    }
    if (item == list->polylines.last) break;
  }
  return 0;
}

int any_collisions(const N2_VERTEX* p, const N2_VERTEX* q, N_POLYLIST* list,
                   const N_POLYLINE* skip) {
  if (!list) return 0;
  for (const LIST_ITEM* item = list->polylines.first; item; item = item->next) {
    if (const N_POLYLINE* line = Candidate(item, skip)) {
      // The polyline is taken as open: its closing segment is not tested.
      for (const LIST_ITEM* v = line->vertices.first; v != line->vertices.last; v = v->next) {
        int x = 0;
        int y = 0;
        if (Meets(vertex_intersection2(p, q, VertexOf(v), VertexOf(v->next), &x, &y))) return 1;
      }
    }
    if (item == list->polylines.last) break;
  }
  return 0;
}

double interpolate(double x1, double y1, double x2, double y2, double x) {
  if (std::fabs(x2 - x1) < kDegenerateSpan) return y1;
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

double z_interp(const N_VERTEX* a, const N_VERTEX* b, const N_VERTEX* p) {
  const bool along_x = std::fabs(a->x - b->x) > std::fabs(a->y - b->y);
  const double from = along_x ? a->x : a->y;
  const double to = along_x ? b->x : b->y;
  const double at = along_x ? p->x : p->y;
  const double span = to - from;
  if (std::fabs(span) < kDegenerateSpan) return a->z;
  return a->z + (at - from) * (static_cast<double>(b->z) - a->z) / span;
}

N_VERTEX interp_v(const N_VERTEX* a, const N_VERTEX* b, double t) {
  N_VERTEX point;
  point.x = static_cast<float>((b->x - a->x) * t) + a->x;
  point.y = static_cast<float>((b->y - a->y) * t) + a->y;
  point.z = static_cast<float>((b->z - a->z) * t) + a->z;
  return point;
}

int colinear(const N_VERTEX* a, const N_VERTEX* b, const N_VERTEX* c) {
  if (!a || !b || !c) return 0;
  const float dx = c->x - b->x;
  const float dy = c->y - b->y;
  float difference;
  if (std::fabs(dx) > std::fabs(dy))
    difference = std::fabs(dy / dx - (b->y - a->y) / (b->x - a->x));
  else
    difference = std::fabs(dx / dy - (b->x - a->x) / (b->y - a->y));
  return difference < kSlopeTolerance ? 1 : 0;
}

int interplate_z_on_3d_triangle(int w, int s, int t, int zc, int z1, int z2) {
  if (zc == z1 && z1 == z2) return zc;
  // At the side's start (or in a cell of no width) the plane is just z1; the
  // formula would divide by zero there.
  if (w == 0 || s + t == 0) return z1;
  const float fw = static_cast<float>(w);
  const float fs = static_cast<float>(s);
  const float ft = static_cast<float>(t);
  const float g = (fw - fs - ft) * static_cast<float>(z1 - z2) / fw + static_cast<float>(z2);
  const float h =
      2.0f * (static_cast<float>(zc - z1) * (fs + ft) / fw + static_cast<float>(z1) - g);
  return static_cast<int>(truncate_to_int32(ft * h / (fs + ft) + g));
}

void set_z_on_3d_square_with_average_center(const N2_VERTEX* point, const N2_VERTEX* top_left,
                                            const N2_VERTEX* top_right,
                                            const N2_VERTEX* bottom_left,
                                            const N2_VERTEX* bottom_right, int* out) {
  const int w = bottom_right->x - bottom_left->x;
  const int u = point->x - bottom_left->x;
  const int v = point->y - bottom_left->y;
  if (u < 0 || u > w || v < 0 || v > w) {
    if (korvoit::mesh::state().debug)
      korvoit::print_output(stdout, "out of range vx %d  vy%d \n", u, v);
    *out = 0;
    return;
  }
  if (u == 0 && v == 0) {
    *out = bottom_left->z;
  } else if (u == w && v == 0) {
    *out = bottom_right->z;
  } else if (u == w && v == w) {
    *out = top_right->z;
  } else if (u == 0 && v == w) {
    *out = top_left->z;
  } else {
    const int centre = (top_left->z + top_right->z + bottom_left->z + bottom_right->z) / 4;
    // The diagonals cut the cell into four triangles, each a side and the centre.
    if (v > u && v < w - u)  // left
      *out = interplate_z_on_3d_triangle(w, w - v, u, centre, top_left->z, bottom_left->z);
    else if (v > u)  // top
      *out = interplate_z_on_3d_triangle(w, w - u, w - v, centre, top_right->z, top_left->z);
    else if (v > w - u)  // right
      *out = interplate_z_on_3d_triangle(w, v, w - u, centre, bottom_right->z, top_right->z);
    else  // bottom
      *out = interplate_z_on_3d_triangle(w, u, v, centre, bottom_left->z, bottom_right->z);
  }
}

std::size_t _fwrite(const void* data, int size, int count, FILE* stream) {
  if (size <= 0 || count <= 0) return 0;
  const long long bytes = static_cast<long long>(size) * count;
  if (bytes > kFwriteReportBytes)
    ErrorMsg(kFwriteOverflowMessage, "size*num = " + std::to_string(bytes));
  return std::fwrite(data, static_cast<std::size_t>(size), static_cast<std::size_t>(count), stream);
}
