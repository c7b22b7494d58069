/*
 * Turns one polyline edge into support lines with optional braces. A region is read from a stream
 * or made from a point, may be joined with another line or lose vertices where the solid holds the
 * part, and is then designed by basic_support_lines_generation. That method works on support_lines
 * in a fixed order: shift, quantise, mark low vertices, filter, brace. The steps that edit the
 * edge itself recompute its extents afterwards, because the centre, minimum and maximum queries
 * only return stored values.
 */
#include "korvoit/SupportGeneration/line_region.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/solid_rep.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <utility>

namespace {

// Neighbouring boxes are probed this much short of a full box, so a vertex
// on a box edge does not test a box two boxes away.
constexpr int kSolidProbeInset = 5;

// Distance-weighted heights: a vertex closer than this is taken as is.
constexpr double kCoincidentDistance = 1.0;

// First argument of FilterCloseVertices, and its mode, for web support lines.
constexpr int kFilterIgnoreCad = 1;
constexpr int kFilterMode = 2;
// Close-vertex distance of web lines: the strand spacing less this.
constexpr float kStrandSpacingSlack = 2.0f;

// The walk ends at list.last and not at a null link, so a circular list is visited once instead of
// endlessly.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }
N_POLYLINE* L(const LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

double xy_distance(const N2_VERTEX* a, const N2_VERTEX* b) {
  const double dx = static_cast<double>(a->x) - b->x;
  const double dy = static_cast<double>(a->y) - b->y;
  return std::sqrt(dx * dx + dy * dy);
}

// Left squared, so incorporate compares it with a squared tolerance and needs no root.
double squared_distance_3d(const N2_VERTEX* a, const N2_VERTEX* b) {
  const double dx = static_cast<double>(a->x) - b->x;
  const double dy = static_cast<double>(a->y) - b->y;
  const double dz = static_cast<double>(a->z) - b->z;
  return dx * dx + dy * dy + dz * dz;
}

// True when the solid holds the part at the vertex or a box (less the
// inset) away along +x, -x, +y or -y.
bool in_part(const SOLID_REP& solid, const N2_VERTEX* v) {
  // With a grid size of 100 the four outer probes lie 95 units from the vertex.
  const int reach = korvoit::mesh::state().grid_size - kSolidProbeInset;
  const std::int64_t probes[5][2] = {{0, 0}, {reach, 0}, {-reach, 0}, {0, reach}, {0, -reach}};
  for (const auto& probe : probes) {
    const std::int64_t x = v->x + probe[0];
    const std::int64_t y = v->y + probe[1];
    // The sums are 64-bit, so a probe past the 32-bit range shows up here and is skipped instead
    // of wrapping to the far side. The probe at the vertex itself always passes.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
    if (solid.contained(static_cast<int>(x), static_cast<int>(y), v->z) != 0) return true;
  }
  return false;
}

}  // namespace

// ------------------------------------------------------------- construction

LINE_REGION::LINE_REGION(std::FILE* stream) : REGION(stream), line(std::make_unique<N_POLYLINE>()) {
  rgn_type = REGION_TYPE::Line;
  // The base constructor has already consumed the region's own data. If that failed, the stream
  // position means nothing to the line, which stays empty but not null.
  if (read_status != 0) return;
  if (line->fp_read(stream) != 0) {
    read_status = -1;
    return;
  }
  // Quantising can move vertices, so the extents are taken after it.
  line->quantize(korvoit::mesh::state().grid_size);
  line->calculate_extents();
}

LINE_REGION::LINE_REGION(const POINT_REGION* point) : line(std::make_unique<N_POLYLINE>()) {
  rgn_type = REGION_TYPE::Line;
  const std::int32_t x = point->point[0];
  const std::int32_t y = point->point[1];
  const std::int32_t z = point->point[2];
  // A point at (100, 200, 50) becomes the line (100, 195, 50) to (100, 205, 50).
  line->vertices.append(new_N2_VERTEX(x, y - kPointLineHalfLength, z));
  line->vertices.append(new_N2_VERTEX(x, y + kPointLineHalfLength, z));
  line->calculate_extents();
}

LINE_REGION::~LINE_REGION() = default;

// ------------------------------------------------------------------ queries

int LINE_REGION::z_value(const N2_VERTEX* v, int* z) const {
  const LIST& vertices = line->vertices;
  if (vertices.first == nullptr) {
    *z = 0;
    return 0;
  }
  const N2_VERTEX* nearest = V(vertices.first);
  const N2_VERTEX* second = nearest;
  // With a single vertex both pointers name it and the distances stay 1. That is not below
  // kCoincidentDistance, so the weighted branch gives (z + z) / 2 = z.
  double a = 1.0;  // distance to nearest
  double c = 1.0;  // distance to second
  if (vertices.count > 1) {
    a = xy_distance(v, nearest);
    second = V(vertices.first->next);
    c = xy_distance(v, second);
    if (c < a) {
      std::swap(nearest, second);
      std::swap(a, c);
    }
    for (LIST_ITEM* it = step(vertices, vertices.first->next); it; it = step(vertices, it)) {
      const double d = xy_distance(v, V(it));
      if (d < a) {
        // The old nearest vertex becomes the second before it is replaced; otherwise the runner-up
        // would be lost.
        second = nearest;
        c = a;
        nearest = V(it);
        a = d;
      } else if (d < c) {
        second = V(it);
        c = d;
      }
    }
  }
  if (a < kCoincidentDistance) {
    *z = nearest->z;
  } else {
    // Each height is multiplied by the other vertex's distance, so the nearer one weighs more.
    // Heights 100 at distance 10 and 200 at distance 30 give (200 * 10 + 100 * 30) / 40 = 125.
    // Here a is at least 1, so the divisor cannot be zero.
    const double weighted =
        static_cast<double>(second->z) * a + static_cast<double>(nearest->z) * c;
    *z = truncate_to_int32(weighted / (a + c));
  }
  return 1;
}

int LINE_REGION::remove_supported(SOLID_REP* solid) {
  if (solid == nullptr) return 0;
  LIST& vertices = line->vertices;
  for (LIST_ITEM* it = vertices.first; it;) {
    // The successor is fetched while this element is still linked, since the element may be
    // removed below.
    LIST_ITEM* following = step(vertices, it);
    if (in_part(*solid, V(it))) {
      delete_N2_VERTEX(V(it));
      it->remove();
    }
    it = following;
  }
  line->calculate_extents();
  return vertices.count < 2 ? 1 : 0;
}

int LINE_REGION::touches_upfacing(int tolerance) const {
  // Quantising happens on a copy, so the query leaves the region's own edge as it was. A line
  // without vertices passes the loop and returns 1.
  N_POLYLINE copy(line.get());
  copy.quantize(korvoit::mesh::state().grid_size);
  for (LIST_ITEM* it = copy.vertices.first; it; it = step(copy.vertices, it)) {
    if (touches_upfacer(V(it), tolerance) == nullptr) return 0;
  }
  return 1;
}

REGION_CENTER LINE_REGION::get_center_of_extents() const {
  return {line->min[0] + (line->max[0] - line->min[0]) / 2,
          line->min[1] + (line->max[1] - line->min[1]) / 2};
}

void LINE_REGION::get_max(int* x, int* y, int* z) const {
  *x = line->max[0];
  *y = line->max[1];
  *z = line->max[2];
}

void LINE_REGION::get_min(int* x, int* y, int* z) const {
  *x = line->min[0];
  *y = line->min[1];
  *z = line->min[2];
}

int LINE_REGION::classify_by_shape() { return kLineRegionClass; }

// ------------------------------------------------------------------ merging

int LINE_REGION::incorporate(SURFACE_REGION* /*other*/, int /*tolerance*/) { return 0; }

int LINE_REGION::incorporate(LINE_REGION* other, int tolerance) {
  // Joining a line to itself would splice a list into itself.
  if (other == nullptr || other == this) return 0;
  LIST& mine = line->vertices;
  LIST& theirs = other->line->vertices;
  if (mine.last == nullptr || theirs.first == nullptr) return 0;
  // Only this line's last vertex is tested, so a neighbour near its first vertex is not found from
  // this side. With tolerance 20 the limit is 400, and a gap of (12, 16, 0) gives exactly 400 and
  // still joins.
  const double limit = static_cast<double>(tolerance) * tolerance;
  const double to_first = squared_distance_3d(V(mine.last), V(theirs.first));
  const double to_last = squared_distance_3d(V(mine.last), V(theirs.last));
  if (to_first > limit && to_last > limit) return 0;
  // After the join the other line's first vertex follows this line's last one, so its nearer end
  // must come first. Equal distances keep its order.
  if (to_last < to_first) other->line->reverse();
  mine.join(&theirs);
  // The join takes the vertices out of the other line, so both sets of extents are stale.
  line->calculate_extents();
  other->line->calculate_extents();
  return 1;
}

// --------------------------------------------------------------- line design

int LINE_REGION::basic_support_lines_generation(int generate, int, int) {
  if (generate != 1 || static_cast<int>(params.value("Use Supports")) == 0) return 0;
  support_lines.AddPolyline(*line);

  // A short support line meets the part with the point-intersect depth.
  if (support_lines.length() < params.con_value("Minimum Top Brace Width"))
    support_lines.shift_z(params.con_value("Point Intersect") - params.con_value("Top Intersect"));

  const int strand_spacing = params.con_value("Strand Spacing");
  support_lines.quantize(web_mode != 0 ? strand_spacing : korvoit::mesh::state().grid_size);
  // Marking follows the shift and the quantising so that it judges the vertices as they stand
  // after both.
  mark_Lowest_Vertex();
  // With a strand spacing of 20 the filter distance is 18, just under the spacing to which the
  // line was quantised.
  if (web_mode != 0)
    support_lines.FilterCloseVertices(
        kFilterIgnoreCad, static_cast<float>(strand_spacing) - kStrandSpacingSlack, kFilterMode);

  if (params.value("Use Braces") != 0.0f && params.value("Support Lowest Perimeter Only") == 0.0f &&
      braces_allowed == 1) {
    add_cross_braces();
    if (web_mode != 0 && brace_lines.polylines.count != 0) {
      // Web braces are strands of their own: they join the support lines.
      for (LIST_ITEM* it = brace_lines.polylines.first; it; it = step(brace_lines.polylines, it)) {
        auto copy = std::make_unique<N_POLYLINE>();
        copy->type = kLineBrace;
        const LIST& vertices = L(it)->vertices;
        // The vertices are duplicated because wipe_out then discards the brace lines. Copying
        // starts after add_cross_braces has finished, so the braces are not braced in turn.
        for (LIST_ITEM* v = vertices.first; v; v = step(vertices, v))
          copy->vertices.append(new_N2_VERTEX(*V(v)));
        copy->quantize(strand_spacing);
        support_lines.polylines.append(copy.release());
      }
      brace_lines.wipe_out();
    }
  }
  // In web mode this count includes the braces copied over above.
  return support_lines.polylines.count;
}

void LINE_REGION::mark_Lowest_Vertex() {
  for (LIST_ITEM* it = support_lines.polylines.first; it; it = step(support_lines.polylines, it)) {
    const LIST& vertices = L(it)->vertices;
    N2_VERTEX* lowest = nullptr;
    const N2_VERTEX* previous = nullptr;
    for (LIST_ITEM* v = vertices.first; v; v = step(vertices, v)) {
      N2_VERTEX* vertex = V(v);
      const LIST_ITEM* after = step(vertices, v);
      // An end vertex has one neighbour to beat, an inner one two, and both comparisons are
      // strict. Heights 50, 30, 30, 60 therefore have no local minimum; the first 30 is marked
      // only through lowest, which keeps the earliest of equal heights.
      const bool below_previous = previous == nullptr || vertex->z < previous->z;
      const bool below_next = after == nullptr || vertex->z < V(after)->z;
      if (below_previous && below_next) vertex->kind = kVertexBraceCarrier;
      if (lowest == nullptr || vertex->z < lowest->z) lowest = vertex;
      previous = vertex;
    }
    if (lowest != nullptr) lowest->kind = kVertexBraceCarrier;
  }
}

void LINE_REGION::add_cross_braces() {
  brace_side = 1;
  const float interval = static_cast<float>(params.con_value("Brace Interval"));
  for (LIST_ITEM* it = support_lines.polylines.first; it; it = step(support_lines.polylines, it)) {
    const LIST& vertices = L(it)->vertices;
    if (vertices.count == 1) {
      if (korvoit::mesh::state().debug)
        std::cout << "add_cross_braces was called for a line with only 1 pt." << std::endl;
      continue;
    }
    float run = interval / 2.0f;
    bool braced = false;
    for (LIST_ITEM* v = vertices.first; v; v = step(vertices, v)) {
      LIST_ITEM* after = step(vertices, v);
      if (after == nullptr) break;
      const std::int64_t dx = static_cast<std::int64_t>(V(after)->x) - V(v)->x;
      const std::int64_t dy = static_cast<std::int64_t>(V(after)->y) - V(v)->y;
      run += std::sqrt(static_cast<float>(dx * dx + dy * dy));
      // The brace goes to the start of the segment on which the run passes the interval, and the
      // excess carries over. With interval 100 and segments of 60, the run goes 50, 110 (brace, 10
      // left), 70, 130 (brace, 30 left). One segment earns at most one brace, however long it is.
      if (run > interval) {
        add_brace(v);
        run -= interval;
        braced = true;
      }
    }
    // The count test keeps an empty line out, as it has no first vertex to brace.
    if (!braced && vertices.count >= 2) {
      add_brace(vertices.first);
      if (korvoit::mesh::state().debug)
        std::cout << "add_cross_braces used a default brace." << std::endl;
    }
  }
}

// -------------------------------------------------------------------- dumps

void LINE_REGION::ascii_dump(std::FILE* stream) {
  std::fprintf(stream, "LINE_REGION\n");
  std::fprintf(stream, "%i support triangles\n", triangle_count);
  line->ascii_dump(stream);
}

int LINE_REGION::file_dump(std::FILE* stream) {
  // The order of tag, region data and line matches what the stream constructor expects once the
  // tag has been read. A failed write stops the record there.
  if (std::fwrite(kOdfTagLine.data(), 1, kOdfTagLine.size(), stream) != kOdfTagLine.size() ||
      REGION::file_dump(stream) != 0)
    return -1;
  return line->file_dump(stream);
}

int LINE_REGION::ZD_CUSTOMDRAW_file_dump(std::FILE* stream) {
  if (std::fwrite(kOdfTagLine.data(), 1, kOdfTagLine.size(), stream) != kOdfTagLine.size() ||
      REGION::ZD_CUSTOMDRAW_file_dump(stream) != 0)
    return -1;
  return line->file_dump(stream);
}

void LINE_REGION::PrintOn(std::ostream& out) const {
  out << "LINE_REGION\n"
      << (line->area > 0.0 ? "Enclosing" : "Excluding") << " polygon with " << line->vertices.count
      << " vertices.\n"
      << "Min,Max\t" << line->min[0] << "," << line->min[1] << "," << line->min[2] << " : "
      << line->max[0] << "," << line->max[1] << "," << line->max[2] << "\n";
  if (!korvoit::mesh::state().debug) return;
  const LIST& vertices = line->vertices;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    const N2_VERTEX* v = V(it);
    out << "\t" << v->x << "," << v->y << "," << v->z << " : " << (v->kind != 0 ? "T" : "F") << ","
        << (v->end_mark != 0 ? "T" : "F") << "\n";
  }
}

void LINE_REGION::filter_two_vertices_Line_Region() {
  const LIST& lines = support_lines.polylines;
  for (LIST_ITEM* it = lines.first; it != nullptr; it = step(lines, it)) {
    auto* polyline = static_cast<N_POLYLINE*>(it->data);
    LIST& vertices = polyline->vertices;
    // Closed polylines are left alone. A line cut down to one vertex is one that add_cross_braces
    // would skip.
    if (vertices.count != 2 || vertices.circular() || polyline->length() >= kShortTwoVertexLine)
      continue;
    LIST_ITEM* last = vertices.last;
    delete_N2_VERTEX(static_cast<N2_VERTEX*>(last->data));
    last->remove();
    polyline->calculate_extents();
  }
  support_lines.calculate_extents();
}
