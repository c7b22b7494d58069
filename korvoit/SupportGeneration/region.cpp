#include "korvoit/SupportGeneration/region.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/part_surfaces.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* const REGION_TYPE_STRING_ARRAY[4] = {"Point", "Surface", "Line", "Any"};

const char* region_type_name(REGION_TYPE type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index < 4 ? REGION_TYPE_STRING_ARRAY[index] : REGION_TYPE_STRING_ARRAY[3];
}

namespace {

// An up-facing surface this far (thousandths of an inch) below a vertex, or
// above it, may still pass under it on its sloping side: its interpolated
// height decides.
constexpr int kUpfacingBand = 50;

// Bytes of one support STL record: normal, three vertices, attribute.
constexpr std::size_t kStlRecordBytes = 50;

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

// Next element of an open list the element belongs to.
LIST_ITEM* next_in_list(const LIST_ITEM* it) {
  return it->list != nullptr && it == it->list->last ? nullptr : it->next;
}

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }
N_POLYLINE* L(const LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

// Appends a copy of every polyline of from to to.
void append_copies(N_POLYLIST& to, const N_POLYLIST& from) {
  for (LIST_ITEM* it = from.polylines.first; it; it = step(from.polylines, it))
    to.AddPolyline(*L(it));
}

}  // namespace

// ------------------------------------------------------------- construction

REGION::REGION(std::FILE* stream) {
  if (params.file_read(stream) != 0) {
    read_status = -1;
    return;
  }
  // A region written without stored lines has something else here; step
  // back so the caller reads it.
  char marker[sizeof kSupportLinesMarker];
  const std::size_t got = std::fread(marker, 1, sizeof marker, stream);
  if (got != sizeof marker || std::memcmp(marker, kSupportLinesMarker, sizeof marker) != 0) {
    if (std::fseek(stream, -static_cast<long>(got), SEEK_CUR) != 0) read_status = -1;
    return;
  }
  // The flag word tells whether lines were stored even when the list is
  // empty; the list reader takes it again.
  const long block = std::ftell(stream);
  std::int32_t flags = 0;
  if (block < 0 || std::fread(&flags, sizeof flags, 1, stream) != 1 ||
      std::fseek(stream, block, SEEK_SET) != 0 || support_lines.fp_read(stream) != 0) {
    read_status = -1;
    return;
  }
  if (support_lines.polylines.count != 0 || flags > 1) line_flags |= kLinesFromFile;
}

REGION::~REGION() = default;

// ------------------------------------------------------------ line lists

void REGION::save_lines() {
  append_copies(saved_support_lines, support_lines);
  append_copies(saved_brace_lines, brace_lines);
  append_copies(saved_hatch_lines, hatch_lines);
  append_copies(saved_brace_bottoms, brace_bottom_lines);
  lines_saved = true;
}

void REGION::restore_lines() {
  append_copies(support_lines, saved_support_lines);
  append_copies(brace_lines, saved_brace_lines);
  append_copies(hatch_lines, saved_hatch_lines);
  append_copies(brace_bottom_lines, saved_brace_bottoms);
  saved_support_lines.wipe_out();
  saved_brace_lines.wipe_out();
  saved_hatch_lines.wipe_out();
  saved_brace_bottoms.wipe_out();
  lines_saved = false;
}

void REGION::clear_support_lines() {
  support_lines.wipe_out();
  brace_lines.wipe_out();
  hatch_lines.wipe_out();
  brace_bottom_lines.wipe_out();
  separator_lines.wipe_out();
  separator_bottom_lines.wipe_out();
}

// ------------------------------------------------------ base virtual slots

int REGION::z_value(const N2_VERTEX* /*v*/, int* z) const {
  int max_x = 0, max_y = 0, max_z = 0, min_x = 0, min_y = 0, min_z = 0;
  get_max(&max_x, &max_y, &max_z);
  get_min(&min_x, &min_y, &min_z);
  *z = static_cast<int>((static_cast<std::int64_t>(min_z) + max_z) / 2);
  return 0;
}

int REGION::remove_supported(SOLID_REP* /*solid*/) { return 0; }
int REGION::touches_upfacing(int /*tolerance*/) const { return 0; }
int REGION::self_supporting() { return 0; }
int REGION::incorporate(SURFACE_REGION* /*other*/, int /*tolerance*/) { return 0; }
int REGION::incorporate(LINE_REGION* /*other*/, int /*tolerance*/) { return 0; }
int REGION::classify_by_shape() { return 0; }
int REGION::basic_support_lines_generation(int, int, int) { return 0; }
int REGION::EnhancedEvaluator_Setup() { return 0; }
void REGION::get_max(int*, int*, int*) const {}
void REGION::get_min(int*, int*, int*) const {}

void REGION::ascii_dump(std::FILE* stream) {
  std::fprintf(stream, "%i support triangles\n", triangle_count);
}

void REGION::PrintOn(std::ostream& out) const {
  out << "REGION\n"
      << "\t" << triangle_count << " support triangles.";
}

std::ostream& operator<<(std::ostream& out, const REGION& region) {
  region.PrintOn(out);
  return out;
}

// ------------------------------------------------------------ file record

int REGION::file_dump(std::FILE* stream) {
  params.ascii_dump(stream);
  if (std::ferror(stream)) return -1;
  if (line_flags & kLinesFromFile) return dump_stored_lines(stream);
  return write_an_empty_support_lines(stream);
}

int REGION::ZD_CUSTOMDRAW_file_dump(std::FILE* stream) {
  params.ascii_dump(stream);
  if (std::ferror(stream)) return -1;
  return dump_stored_lines(stream);
}

int REGION::dump_stored_lines(std::FILE* stream) const {
  if (std::fwrite(kSupportLinesMarker, 1, sizeof kSupportLinesMarker, stream) !=
      sizeof kSupportLinesMarker)
    return -1;
  N_POLYLIST stored;
  append_copies(stored, support_lines);
  append_copies(stored, brace_lines);
  append_copies(stored, hatch_lines);
  return stored.file_dump(stream, true);
}

// ------------------------------------------------------------ triangles

void REGION::SetPlatformMinMax(float min_x, float min_y, float min_z, float max_x, float max_y,
                               float max_z, float scale) {
  const float mins[3] = {min_x, min_y, min_z};
  const float maxs[3] = {max_x, max_y, max_z};
  for (int axis = 0; axis < 3; ++axis) {
    platform_min[axis] = truncate_to_int32(mins[axis] * scale);
    platform_max[axis] = truncate_to_int32(maxs[axis] * scale);
  }
}

double REGION::platform_units(double part_coordinate) {
  return part_coordinate * get_conversion_factor();
}

bool REGION::on_platform(float x, float y, float z) const {
  const double point[3] = {platform_units(x), platform_units(y), platform_units(z)};
  for (int axis = 0; axis < 3; ++axis) {
    // Written so that a NaN coordinate is off the platform too.
    if (!(point[axis] >= platform_min[axis] && point[axis] <= platform_max[axis])) return false;
  }
  return true;
}

int REGION::add_tri(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                    float z3, short code, bool orient) {
  // Supports never reach below the platform.
  float v[3][3] = {
      {x1, y1, std::max(z1, 0.0f)}, {x2, y2, std::max(z2, 0.0f)}, {x3, y3, std::max(z3, 0.0f)}};
  // Nor into the part: a corner that the grids' box-centre heights put
  // inside it (by up to about two boxes on steep surfaces) goes back to the
  // surface it lies beyond.
  if (const PartSurfaces* part = korvoit::regionfinding::state().part_surfaces.get()) {
    static const int top_intersect = params.index("Top Intersect");
    static const int z_compensation = params.index("Z Compensation");
    static const int bottom_intersect = params.index("Bottom Intersect");
    const double factor = get_conversion_factor();
    const auto top_reach = static_cast<float>(
        (params.con_value(top_intersect) + params.con_value(z_compensation)) / factor);
    const auto bottom_reach = static_cast<float>(params.con_value(bottom_intersect) / factor);
    const auto reach = static_cast<float>(2 * korvoit::mesh::state().grid_size / factor);
    for (auto& p : v)
      p[2] = std::max(part->out_of_part(p[0], p[1], p[2], reach, top_reach, bottom_reach), 0.0f);
  }
  if (orient) {
    // Every wall ends up wound with its normal towards +x or -y, whichever
    // way round its builder listed the corners.
    const float u[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const float w[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const float nx = u[1] * w[2] - u[2] * w[1];
    const float ny = u[2] * w[0] - u[0] * w[2];
    const bool facing_minus_x = std::fabs(nx) >= std::fabs(ny) && nx < 0.0f;
    const bool facing_plus_y = std::fabs(ny) > std::fabs(nx) && ny > 0.0f;
    if (facing_minus_x || facing_plus_y) {
      for (int k = 0; k < 3; ++k) std::swap(v[0][k], v[2][k]);
    }
  }
  for (const auto& p : v) {
    if (!on_platform(p[0], p[1], p[2])) return 0;
  }
  R_TRIANGLE triangle{};
  for (int k = 0; k < 3; ++k) triangle.vertex[k] = SbVec3f{v[k][0], v[k][1], v[k][2]};
  triangle.attribute = code;
  triangles.push_back(triangle);
  ++triangle_count;
  return 1;
}

int REGION::add_tri(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c, short code,
                    bool orient) {
  const double factor = get_conversion_factor();
  auto part = [factor](std::int32_t value) { return static_cast<float>(value / factor); };
  return add_tri(part(a->x), part(a->y), part(a->z), part(b->x), part(b->y), part(b->z), part(c->x),
                 part(c->y), part(c->z), code, orient);
}

void REGION::add_2tri(float x1, float y1, float x2, float y2, float z1, float z2, short code) {
  add_tri(x1, y1, z1, x2, y2, z1, x2, y2, z2, code, true);
  add_tri(x1, y1, z1, x2, y2, z2, x1, y1, z2, code, true);
}

float REGION::CalculateSlope(float dx, float dy) {
  if (dx == 0.0f) return dy >= 0.0f ? 1.0f : -1.0f;
  if (dy == 0.0f) return dx >= 0.0f ? 1.0f : -1.0f;
  return dy / dx;
}

int REGION::dump_stl(std::FILE* stream, bool sort) const {
  int written = 0;
  for (const R_TRIANGLE& triangle : triangles) {
    int order[3] = {0, 1, 2};
    if (sort) {
      // Insertion sort on z: ties keep their stored order.
      for (int i = 1; i < 3; ++i) {
        for (int j = i; j > 0 && triangle.vertex[order[j - 1]].z > triangle.vertex[order[j]].z; --j)
          std::swap(order[j - 1], order[j]);
      }
    }
    unsigned char record[kStlRecordBytes] = {};  // the normal stays zero
    for (int k = 0; k < 3; ++k) {
      const SbVec3f& p = triangle.vertex[order[k]];
      const float xyz[3] = {p.x, p.y, p.z};
      std::memcpy(record + 12 + 12 * k, xyz, sizeof xyz);
    }
    const std::int16_t attribute = triangle.attribute;
    std::memcpy(record + 48, &attribute, sizeof attribute);
    if (std::fwrite(record, sizeof record, 1, stream) == 1) ++written;
  }
  return written;
}

// ------------------------------------------------------- heights and surfaces

int REGION::top_reach() const {
  return params.con_value("Top Intersect") + params.con_value("Z Compensation");
}

void REGION::fix_height(N_POLYLINE* line) const {
  // A vertex where the surface has no height takes the height of the vertex
  // before it that has one; vertices before the first such vertex take its
  // height (the mid height of the region's range, which z_value answers
  // there, may lie far above the surface next to them). A line without any
  // height takes what z_value answers.
  std::vector<N2_VERTEX*> waiting;
  bool taken = false;
  int last = 0;
  for (LIST_ITEM* it = line->vertices.first; it; it = step(line->vertices, it)) {
    N2_VERTEX* v = V(it);
    int z = 0;
    if (z_value(v, &z) != 0) {
      v->z = z;
      last = z;
      if (!taken)
        for (N2_VERTEX* w : waiting) w->z = z;
      taken = true;
    } else if (taken) {
      v->z = last;
    } else {
      v->z = z;
      waiting.push_back(v);
    }
  }
}

void REGION::fix_height(N_POLYLIST* lines) const {
  for (LIST_ITEM* it = lines->polylines.first; it; it = step(lines->polylines, it))
    fix_height(L(it));
}

SURFACE_GRID* REGION::touches_upfacer(const N2_VERTEX* v, int tolerance) const {
  for (LIST_ITEM* it = upfacing_start; it; it = next_in_list(it)) {
    auto* surface = static_cast<SURFACE_GRID*>(it->data);
    int height = 0;
    if (surface->z_value(v, &height) != 0 &&
        std::llabs(static_cast<long long>(height) - v->z) < tolerance)
      return surface;
  }
  return nullptr;
}

SURFACE_GRID* REGION::closest_upfacing(const N2_VERTEX* v) const {
  SURFACE_GRID* taken = nullptr;
  int best = 0;
  for (LIST_ITEM* it = upfacing_start; it; it = next_in_list(it)) {
    auto* surface = static_cast<SURFACE_GRID*>(it->data);
    int box_height = 0;
    if (surface->z_value(v, &box_height) == 0 || box_height <= best) continue;
    if (static_cast<long long>(v->z) - kUpfacingBand < box_height) {
      int height = 0;
      surface->interp_z(v, &height);
      if (height <= v->z) {
        best = height;
        taken = surface;
      }
    } else {
      best = box_height;
      taken = surface;
    }
  }
  return taken;
}
