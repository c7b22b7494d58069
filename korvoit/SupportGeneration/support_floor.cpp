/*
 * Finds the height a support can stand on below a point and drops copies of lines onto it.
 * floor_under tries a surface grid first, then a probe through the part, then the platform, and
 * the line functions apply it vertex by vertex. The lines passed in stay unchanged; the results
 * are new copies, returned or appended to the output list.
 */
#include "korvoit/SupportGeneration/support_floor.h"

#include "korvoit/SupportGeneration/interfere_detector.h"
#include "korvoit/SupportGeneration/list_visit.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/SupportGeneration/surface_grid.h"

#include <algorithm>

namespace {

// The tapered copy of a line reaches 5 % of its height above the surface
// below plus this much.
constexpr double kTaperSlope = 0.05;
// Keeps the taper above zero even where the line almost touches the surface below.
constexpr int kTaperBase = 50;
// Without a surface below, the part itself is probed for a floor from this
// far under the point, so the point's own contact with the part above does
// not count.
constexpr int kPartProbeStart = 15;
// Vertex units per inch of the interference checks.
constexpr float kCheckScale = 1000.0f;

int con(const REGION& region, const char* name) { return region.params.con_value(name); }

}  // namespace

int floor_under(const REGION& region, const N2_VERTEX& vertex) {
  if (const SURFACE_GRID* surface = region.closest_upfacing(&vertex)) {
    int z = 0;
    surface->z_value(&vertex, &z);
    return z;
  }
  const int bottom = con(region, "Support Bottom");
  CInterfereDetector* detector = korvoit::supports::interference_detector();
  if (detector != nullptr && region.upfacing_start != nullptr) {
    // Both ends share the vertex's XY, so the probe is vertical. A vertex at 1000 over a platform
    // at 0 is probed from 985 down to 0.
    N2_VERTEX top = vertex;
    top.z = truncate_to_int32(static_cast<double>(vertex.z) - kPartProbeStart);
    N2_VERTEX floor = vertex;
    floor.z = bottom;
    // The floor vertex goes in at platform height and is passed by pointer; its z is read back
    // when the check reports true.
    if (detector->CheckStrand(&top, &floor, 0, 0, kCheckScale, false)) return floor.z;
  }
  return bottom;
}

void set_to_closest_upfacing(const REGION& region, N2_VERTEX* vertex) {
  vertex->z = floor_under(region, *vertex);
}

std::unique_ptr<N_POLYLINE> up_line(const REGION& region, const N_POLYLINE& line) {
  auto up = std::make_unique<N_POLYLINE>(line);
  ForEachItem<N2_VERTEX>(up->vertices, [&](N2_VERTEX* v) { set_to_closest_upfacing(region, v); });
  return up;
}

std::unique_ptr<N_POLYLINE> up_line_set_z(const N_POLYLINE& line, int z) {
  auto copy = std::make_unique<N_POLYLINE>(line);
  ForEachItem<N2_VERTEX>(copy->vertices, [z](N2_VERTEX* v) { v->z = z; });
  return copy;
}

std::vector<int> get_z_between_uplow_vertices(const N_POLYLINE& line, const N_POLYLINE& up) {
  std::vector<int> line_z, differences;
  ForEachItem<N2_VERTEX>(line.vertices, [&](const N2_VERTEX* v) { line_z.push_back(v->z); });
  ForEachItem<N2_VERTEX>(up.vertices, [&](const N2_VERTEX* v) {
    // The size of differences doubles as the index of the current vertex. Line heights 100 and 120
    // over up heights 40 and 50 give 60 and 70.
    if (differences.size() < line_z.size())
      differences.push_back(
          truncate_to_int32(static_cast<double>(line_z[differences.size()]) - v->z));
  });
  return differences;
}

std::unique_ptr<N_POLYLINE> tapered_upfacing(const REGION& region, const N_POLYLINE& line) {
  auto copy = std::make_unique<N_POLYLINE>(line);
  // An empty line has no middle vertex to look up below.
  if (copy->vertices.count == 0) return copy;
  const int brace_width = con(region, "Minimum Brace Width");
  const auto& middle =
      *static_cast<const N2_VERTEX*>(copy->vertices.nth(copy->vertices.count / 2)->data);
  int width = brace_width;
  if (const SURFACE_GRID* surface = region.closest_upfacing(&middle)) {
    int surface_z = 0;
    surface->z_value(&middle, &surface_z);
    // A middle vertex 2000 above the surface gives 2000 * 0.05 + 50 = 150, which is used unless
    // the brace width is smaller.
    const double taper = (static_cast<double>(middle.z) - surface_z) * kTaperSlope + kTaperBase;
    width = std::min(brace_width, truncate_to_int32(taper));
  }
  copy->extend(width);
  // Runs after extending, so the new ends also get the floor at their own XY.
  ForEachItem<N2_VERTEX>(copy->vertices, [&](N2_VERTEX* v) { set_to_closest_upfacing(region, v); });
  return copy;
}

void tapered_upfacing(const REGION& region, const N_POLYLIST& lines, N_POLYLIST* out) {
  ForEachItem<N_POLYLINE>(lines.polylines, [&](const N_POLYLINE* line) {
    out->polylines.append(tapered_upfacing(region, *line).release());
  });
}
