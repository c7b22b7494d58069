#include "korvoit/SupportGeneration/vertical_lines.h"

#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/list.h"

const std::int16_t skipvlen = kDefaultGridSize;
const double shallow_ratio = 2.7474774703567824;

namespace {

constexpr AsgError kFewTriangles = 39;
constexpr AsgError kTooManyTriangles = 40;

// A line whose drop reaches this counts as a full line.
constexpr int kFullDrop = skipvlen + 10;
// A short line must drop more than this to be kept at all.
constexpr double kShortestDrop = skipvlen / 2.5;
// Once a line is skipvlen deep it may have drifted at most sqrt(2) skipvlen
// sideways from its start (squared).
constexpr double kMaxDriftSq = 2.0 * skipvlen * skipvlen;
// Triangles one line may visit.
constexpr int kStepLimit = 1000;
// Points of a traced line closer than this are merged before it is kept.
constexpr int kCloseLinePoints = 20;
// Lines start this far in from a segment's ends, so they leave from the edge
// itself rather than from the corner vertex.
constexpr int kEndInset = 5;
// A normal component below this counts as zero when the plane is set up.
constexpr float kNoNormalComponent = 0.001f;
// The crossing point is rounded this far up before it is compared with the
// integer segment ends.
constexpr double kEndSnap = 0.1;
// Turns around one vertex before a walk in a broken mesh gives up.
constexpr int kTurnLimit = 100;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
};

// The plane through the start point is y = constant when the normal runs
// along x; otherwise x = constant - slope * y.
bool plane_is_y_constant(const float normal[2]) {
  return std::fabs(normal[1]) < kNoNormalComponent;
}

// Signed offset of an integer point from the plane.
double plane_side(const N2_VERTEX& p, double slope, double constant, const float normal[2]) {
  if (plane_is_y_constant(normal)) return p.y - constant;
  return p.x + slope * p.y - constant;
}

N_TRIANGLE* triangle_across(const N_SEGMENT* segment, const N_TRIANGLE* from) {
  return segment->triangles[0] != from ? segment->triangles[0] : segment->triangles[1];
}

double xy_distance_sq(const Point& a, const Point& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

void append_point(N_POLYLINE& line, const Point& p) {
  line.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
}

// A line that stopped before it was full: kept as a short line when it fell
// far enough and stayed steep enough, else dropped.
int end_short_line(double drop, const Point& last, const Point& start) {
  if (drop <= kShortestDrop) return kVlineNone;
  const double drift = std::sqrt(xy_distance_sq(last, start));
  return drift / drop <= shallow_ratio ? kVlineShort : kVlineNone;
}

// Where the plane meets the XY line of segment a-b; false when they do not
// cross (parallel).
bool plane_crossing(const N2_VERTEX& a, const N2_VERTEX& b, double slope, double constant,
                    const float normal[2], double* x, double* y) {
  if (plane_is_y_constant(normal)) {
    if (a.y == b.y) return false;
    *x = a.x +
         (static_cast<double>(b.x) - a.x) * (constant - a.y) / (static_cast<double>(b.y) - a.y);
    *y = constant;
    return true;
  }
  if (a.y == b.y) {
    *y = a.y;
    *x = constant - slope * a.y;
    return true;
  }
  if (a.x == b.x) {
    if (std::fabs(normal[0]) < kNoNormalComponent) return false;
    *x = a.x;
    *y = (a.x - constant) * normal[1] / normal[0];
    return true;
  }
  const double k = (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
  // A segment parallel to the plane has no single crossing.
  if (k + slope == 0.0) return false;
  *y = (a.y * k + constant - a.x) / (k + slope);
  *x = constant - slope * *y;
  return true;
}

}  // namespace

// ------------------------------------------------------------- one region

void MakeVlines(LIST* polygons, LIST* vlines) {
  korvoit::mesh::State& mesh_state = korvoit::mesh::state();
  // Without a box size there is no spacing to place lines by.
  if (mesh_state.grid_size <= 0) return;
  const double factor = get_conversion_factor();
  int walked = 0;     // outline length walked so far
  int kept_at = 0;    // outline position of the last kept line
  int first_try = 0;  // offset of the first try on the next segment
  N_POLYLINE line;
  for (LIST_ITEM* p = polygons->first; p; p = p == polygons->last ? nullptr : p->next) {
    LIST* polygon = static_cast<LIST*>(p->data);
    for (LIST_ITEM* it = polygon->first; it; it = it == polygon->last ? nullptr : it->next) {
      N_SEGMENT* segment = static_cast<N_SEGMENT*>(it->data);
      const O_VERTEX* a = segment->ends[0];
      const O_VERTEX* b = segment->ends[1];
      if (a->x == b->x && a->y == b->y) continue;
      const float dx = b->x - a->x;
      const float dy = b->y - a->y;
      const float length = std::sqrt(dx * dx + dy * dy);
      // Ends so close that their distance underflows give no direction.
      if (!(length > 0.0f)) continue;
      const float normal[2] = {-dy / length, dx / length};
      const int grid_length = truncate_to_int32(length * factor);
      if (grid_length > 1) {
        const int tries = grid_length / mesh_state.grid_size;
        for (int i = 0; i <= tries; ++i) {
          const int position = first_try + i * mesh_state.grid_size;
          if (position > grid_length) break;
          const int result = MakeAvLine(segment, position, normal, kVlineMaxDrop, line);
          if (result == kVlineShort || result == kVlineFull) {
            line.remove_close_points_3D(kCloseLinePoints);
            if (line.vertices.count > 1) {
              vlines->append(new GUSSET_BASE(&line, normal));
              kept_at = walked + position;
            }
          }
          line.wipe_out();
        }
      }
      walked += grid_length;
      // Keep the lines about grid_size apart across segment ends; after a
      // stretch without lines the next segment is tried from its start.
      const int gap = walked - kept_at;
      first_try = gap < mesh_state.grid_size ? mesh_state.grid_size - gap : 0;
    }
  }
}

// --------------------------------------------------------------- one line

int MakeAvLine(N_SEGMENT* segment, int position, const float normal[2], int max_drop,
               N_POLYLINE& line) {
  N_TRIANGLE* t = set_start_tri(segment);
  if (t == nullptr || t->is_it(kTriUpFacing)) {
    if (korvoit::mesh::state().verbose) ErrorMsg(kFewTriangles, "");
    return kVlineNone;
  }
  Point start;
  if (get_vline_start_point(segment, position, &start.x, &start.y, &start.z) == kVlineNone)
    return kVlineNone;
  append_point(line, start);
  double slope = 0.0;
  double constant = 0.0;
  if (!set_vpline_const(normal, start.x, start.y, &slope, &constant)) return kVlineNone;

  N_SEGMENT* s = segment;
  int r = 0;
  Point last = start;
  double drop = 0.0;
  bool deep = false;
  int steps = 0;
  while (drop >= 0.0 && drop < max_drop) {
    if (steps == kStepLimit) {
      const bool full = drop > kFullDrop;
      if (korvoit::mesh::state().verbose)
        ErrorMsg(kTooManyTriangles, full ? "Accumulated length OK" : "No vline at current vertex");
      return full ? kVlineFull : kVlineNone;
    }
    ++steps;
    // Standing on a mesh vertex: turn to the triangle the plane goes on in.
    if (r == 1 || r == 2) {
      r = switch_to_the_right_tri_seg(r, &t, &s, slope, constant, normal);
      continue;
    }
    // High up the line may leave any face that is not down-facing; deeper
    // down it follows near-vertical or narrow faces only.
    const bool goes_on =
        t != nullptr &&
        (drop < skipvlen ? !t->is_it(kTriDownFacing) : t->is_it(kTriNearVertical | kTriNarrow));
    if (!goes_on) {
      if (drop >= kFullDrop && deep) return kVlineFull;
      return end_short_line(drop, last, start);
    }
    if (r == -1) return drop >= kFullDrop ? kVlineFull : end_short_line(drop, last, start);
    if (r < 0) return end_short_line(drop, last, start);

    Point exit = last;
    int exit_index = -1;
    r = get_next_vline_pt(t, s, normal, slope, constant, &exit.x, &exit.y, &exit.z, &exit_index);
    // The line only goes down, except inside a narrow sliver, whose normal
    // tells nothing about the wall.
    if (r <= -2 || (!t->is_it(kTriNarrow) && (r == -1 || exit.z > last.z))) {
      if (drop >= kFullDrop && deep) return kVlineFull;
      return end_short_line(drop, exit, start);
    }
    if (!deep && static_cast<double>(start.z) - exit.z >= skipvlen) {
      deep = true;
      if (xy_distance_sq(exit, start) > kMaxDriftSq) return kVlineNone;
    }
    append_point(line, exit);
    last = exit;
    if (exit_index < 0 || exit_index > 2 || t->segments[exit_index] == nullptr) {
      // No exit segment to cross (a broken triangle): as at an open edge.
      t = nullptr;
    } else {
      s = t->segments[exit_index];
      t = triangle_across(s, t);
    }
    if (t == nullptr) {
      const double final_drop = static_cast<double>(start.z) - exit.z;
      if (final_drop >= kFullDrop) return kVlineFull;
      return end_short_line(final_drop, exit, start);
    }
    drop = static_cast<double>(start.z) - last.z;
  }
  return drop >= kFullDrop ? kVlineFull : kVlineNone;
}

// ------------------------------------------------------------ the pieces

N_TRIANGLE* set_start_tri(const N_SEGMENT* segment) {
  if (segment->triangles[1] == nullptr) return nullptr;
  N_TRIANGLE* first = segment->triangles[0];
  if (first == nullptr || first->is_it(kTriDownFacing) || accept_anyway(first))
    return segment->triangles[1];
  return first;
}

int get_vline_start_point(const N_SEGMENT* segment, int position, int* x, int* y, int* z) {
  const N2_VERTEX a(segment->ends[0]);
  const N2_VERTEX b(segment->ends[1]);
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const int length = truncate_to_int32(std::sqrt(dx * dx + dy * dy));
  if (length <= 0) return kVlineNone;
  int along = position;
  if (position < kEndInset)
    along = kEndInset;
  else if (position == length)
    along = position - kEndInset;
  if (along >= length) along = length / 2;
  const float t = static_cast<float>(along) / static_cast<float>(length);
  auto at = [t](std::int32_t from, std::int32_t to) {
    const float delta = static_cast<float>(std::int64_t{to} - from);
    return truncate_to_int32(static_cast<float>(from) + delta * t);
  };
  *x = at(a.x, b.x);
  *y = at(a.y, b.y);
  *z = at(a.z, b.z);
  return 0;
}

int set_vpline_const(const float normal[2], int x0, int y0, double* slope, double* constant) {
  if (std::fabs(normal[0]) < kNoNormalComponent && std::fabs(normal[1]) < kNoNormalComponent)
    return 0;
  if (plane_is_y_constant(normal)) {
    *slope = 0.0;
    *constant = y0;
    return 1;
  }
  *slope = -static_cast<double>(normal[0]) / normal[1];
  *constant = y0 * *slope + x0;
  return 1;
}

int get_next_vline_pt(const N_TRIANGLE* t, const N_SEGMENT* s, const float normal[2], double slope,
                      double constant, int* x, int* y, int* z, int* segment_index) {
  int looked = 0;
  int vertical = 0;
  bool met_entry = false;
  for (int i = 0; i < 3; ++i) {
    const N_SEGMENT* side = t->segments[i];
    if (side == nullptr) continue;
    if (side == s) {
      if (met_entry && korvoit::mesh::state().debug)
        korvoit::print_output(stdout, "tri seg shared - !!! %d \n", i);
      met_entry = true;
      continue;
    }
    ++looked;
    const N2_VERTEX a(side->ends[0]);
    const N2_VERTEX b(side->ends[1]);
    if (a.x == b.x && a.y == b.y) {
      ++vertical;
      if (korvoit::mesh::state().debug)
        korvoit::print_output(stdout, "vertical segs in this tri %d\n", vertical);
      if (vertical == 2 && b.z <= a.z) {
        *x = b.x;
        *y = b.y;
        *z = b.z;
        *segment_index = i;
        return 2;
      }
      continue;
    }
    double cx = 0.0;
    double cy = 0.0;
    if (!plane_crossing(a, b, slope, constant, normal, &cx, &cy)) {
      if (looked == 2) {
        *segment_index = i;
        return -2;
      }
      continue;
    }
    int result = intersect_is_on_seg(side, cx, cy);
    if (result == 1 || result == 2) {
      const N2_VERTEX& end = result == 1 ? a : b;
      *x = end.x;
      *y = end.y;
      *z = end.z;
      *segment_index = i;
      return result;
    }
    if (result == 0) {
      const std::int32_t px = truncate_to_int32(cx);
      const std::int32_t py = truncate_to_int32(cy);
      double pz = 0.0;
      if (a.x != b.x)
        pz = interpolate(a.x, a.z, b.x, b.z, px);
      else if (a.y != b.y)
        pz = interpolate(a.y, a.z, b.y, b.z, py);
      else
        result = -1;
      if (result == 0) {
        *x = px;
        *y = py;
        *z = truncate_to_int32(pz);
        *segment_index = i;
        return 0;
      }
    }
    if (looked == 2) {
      *segment_index = i;
      return result;
    }
  }
  if (korvoit::mesh::state().debug)
    korvoit::print_output(stdout, "should not reach here - missing v point vtc %d\n", vertical);
  *segment_index = -1;
  return -2;
}

int intersect_is_on_seg(const N_SEGMENT* segment, double x, double y) {
  const N2_VERTEX a(segment->ends[0]);
  const N2_VERTEX b(segment->ends[1]);
  const std::int32_t px = truncate_to_int32(x + kEndSnap);
  const std::int32_t py = truncate_to_int32(y + kEndSnap);
  if (px == a.x && py == a.y) return 1;
  if (px == b.x && py == b.y) return 2;
  const bool inside_x = x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x);
  const bool inside_y = y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
  return inside_x && inside_y ? 0 : -1;
}

int switch_to_the_right_tri_seg(int end, N_TRIANGLE** t, N_SEGMENT** s, double slope,
                                double constant, const float normal[2]) {
  if (end <= 0) {
    if (korvoit::mesh::state().debug)
      korvoit::print_output(stdout, "switch returned with questionable value\n");
    return end - 1;
  }
  if (end > 2 || *t == nullptr || *s == nullptr) return -1;
  const O_VERTEX* vertex = (*s)->ends[end - 1];
  const N_TRIANGLE* start = *t;
  // A closed fan brings the walk back to where it started; a broken one may
  // never find the plane, so the turn is bounded as well.
  for (int turn = 0; turn < kTurnLimit; ++turn) {
    const int end_index = (*s)->ends[0] == vertex ? 0 : (*s)->ends[1] == vertex ? 1 : -1;
    int position = -1;
    int other = -1;
    if (end_index < 0 || find_seg2n3(*t, *s, end_index, &position, &other) < 0) return -1;
    N_SEGMENT* opposite = (*t)->segments[other];
    if (seg3_cross_vplane(opposite, slope, constant, normal)) {
      *s = opposite;
      *t = triangle_across(opposite, *t);
      return *t != nullptr ? 0 : -1;
    }
    *s = (*t)->segments[position];
    *t = triangle_across(*s, *t);
    if (*t == nullptr || *t == start) return -1;
  }
  return -1;
}

int find_seg2n3(const N_TRIANGLE* t, const N_SEGMENT* s, int end_index, int* position, int* other) {
  const O_VERTEX* vertex = s->ends[end_index];
  int found = -1;
  int which = -1;
  int rest = -1;
  for (int i = 0; i < 3; ++i) {
    const N_SEGMENT* side = t->segments[i];
    if (side == nullptr || side == s) continue;
    if (found < 0 && (side->ends[0] == vertex || side->ends[1] == vertex)) {
      found = i;
      which = side->ends[0] == vertex ? 0 : 1;
    } else {
      rest = i;
    }
  }
  if (found < 0 || rest < 0) return -1;
  *position = found;
  *other = rest;
  return which;
}

int seg3_cross_vplane(const N_SEGMENT* segment, double slope, double constant,
                      const float normal[2]) {
  const double a = plane_side(N2_VERTEX(segment->ends[0]), slope, constant, normal);
  const double b = plane_side(N2_VERTEX(segment->ends[1]), slope, constant, normal);
  if ((a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0)) return 1;
  return a == 0.0 && b == 0.0 ? 1 : 0;
}
