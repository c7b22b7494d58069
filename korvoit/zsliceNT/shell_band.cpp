// The shell band of a triangle part (collect_shellpoints,
// process_shellpoints, process_shellBoundary) and the flat-facet outline
// records.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Shell points are quantised to the grid the high-fidelity booleans snap
// to (old_contours.cpp), so they can be found again on the finished
// contour by exact comparison.
constexpr float kCoarseQuantum = 400.0f;
constexpr float kFineQuantum = 10000.0f;
constexpr double kFineResolution = 1000.0;

double quantise(double value, float q) {
  const float snapped = std::round(static_cast<float>(value) * q);  // half away from zero
  return snapped / q;
}

// Calls visit for every vertex of the polyline once, from its first vertex
// to the end of a chain or round a ring.
template <class Visit>
void for_each_vertex(const POLYLINE* p, Visit&& visit) {
  VERTEX* v = p->first;
  while (v != nullptr) {
    visit(v);
    v = v->next;
    if (v == p->first) break;
  }
}

bool has_two_vertices(const POLYLINE* p) {
  return p->first != nullptr && p->first->next != nullptr;
}

// Exact point key; 0.0 and -0.0 compare equal, so they share one key.
struct PointKey {
  double x, y;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};
struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    const double x = k.x == 0.0 ? 0.0 : k.x;
    const double y = k.y == 0.0 ? 0.0 : k.y;
    std::uint64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return std::hash<std::uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
  }
};

}  // namespace

void TRIPART::collect_shellpoints(const POLYLIST* contour, SHELL_RUNS& runs) {
  if (contour == nullptr) return;
  const float q = state().ui->res < kFineResolution ? kCoarseQuantum : kFineQuantum;
  std::int32_t next_id = 1;
  std::unique_ptr<SHELL_LIST_STRUCT> run;
  auto close_run = [&] {
    if (!run) return;
    run->id = next_id++;
    runs.push_back(std::move(run));
  };
  for (const POLYLINE* p = contour->head; p != nullptr; p = p->next) {
    if (!has_two_vertices(p)) continue;
    close_run();  // a run never continues into another polyline
    for_each_vertex(p, [&](const VERTEX* v) {
      if (v->kind == 0) {
        close_run();
        return;
      }
      if (!run) run = std::make_unique<SHELL_LIST_STRUCT>();
      run->points.push_back(VERTEX_POINT{quantise(v->x, q), quantise(v->y, q)});
    });
  }
  if (run) {
    run->id = next_id;
    runs.push_back(std::move(run));
  }
}

void TRIPART::process_shellpoints(POLYLIST* contour, const SHELL_RUNS& runs) {
  if (contour == nullptr || runs.empty()) return;
  // Where runs share a point, the later run wins.
  std::unordered_map<PointKey, std::int32_t, PointKeyHash> ids;
  for (const auto& run : runs) {
    for (const VERTEX_POINT& point : run->points) ids[PointKey{point.x, point.y}] = run->id;
  }
  for (POLYLINE* p = contour->head; p != nullptr; p = p->next) {
    if (!p->is_closed() || !has_two_vertices(p)) continue;
    for_each_vertex(p, [&](VERTEX* v) {
      const auto found = ids.find(PointKey{v->x, v->y});
      if (found != ids.end()) v->kind = found->second;
    });
  }
}

POLYLIST* TRIPART::process_shellBoundary(const POLYLIST* contour, const POLYLIST* offset,
                                         const SHELL_RUNS& runs) {
  if (contour == nullptr || contour->head == nullptr || offset == nullptr ||
      offset->head == nullptr || runs.empty()) {
    return nullptr;
  }
  std::unique_ptr<POLYLIST> bands;
  for (const auto& run : runs) {
    const std::int32_t id = run->id;
    auto band = std::make_unique<POLYLINE>();
    band->kind = id;
    bool on_contour = false;
    for (const POLYLINE* p = contour->head; p != nullptr; p = p->next) {
      if (!p->is_closed()) continue;
      for_each_vertex(p, [&](const VERTEX* v) {
        if (v->kind != id) return;
        band->append_vertex(new VERTEX(v->point(), 0), 1);
        on_contour = true;
      });
      if (p->first != nullptr && p->first->kind == id)
        band->append_vertex(new VERTEX(p->first->point(), 0), 1);
    }
    // A stretch the finished contour no longer has ends the band building.
    if (!on_contour) break;
    bool on_offset = false;
    for (const POLYLINE* p = offset->head; p != nullptr; p = p->next) {
      if (p->first == nullptr) continue;
      // Prepended, so the offset stretch runs backward in front of the
      // contour stretch and the band closes into one polygon.
      for_each_vertex(p, [&](const VERTEX* v) {
        if (v->kind != id) return;
        band->prepend_vertex(new VERTEX(v->point(), 0), 1);
        on_offset = true;
      });
      if (p->first->kind == id) band->prepend_vertex(new VERTEX(p->first->point(), 0), 1);
    }
    if (!on_offset) continue;
    band->close_polyline();
    if (!bands)
      bands = std::make_unique<POLYLIST>(contour->layer, contour->bottom_z, contour->top_z);
    bands->append_polyline(band.get());
    band.release();  // the list owns it now
  }
  if (!bands) return nullptr;
  POLYLIST* smoothed = POLYLIST::smooth_polylist(bands.release());
  return POLYLIST::boolean_polylists(smoothed, nullptr, CONTOUR_UNION);
}

void TRIPART::processFlatTris(const TRIANGLE* t) {
  const auto z = static_cast<float>(t->bottom_z());
  FLAT_TRIS_INFO* record = nullptr;
  for (const auto& r : flat_tris) {
    if (r->z == z) {
      record = r.get();
      break;
    }
  }
  if (record == nullptr) {
    flat_tris.push_back(std::make_unique<FLAT_TRIS_INFO>());
    record = flat_tris.back().get();
    record->z = z;
  }
  const auto& c = t->coords;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;  // A to B, B to C, C to A
    record->edges.push_back(TRISEG{c[i][0], c[i][1], c[i][2], c[j][0], c[j][1], c[j][2]});
  }
}

bool TRIPART::removeInteriorSeg(std::size_t position, std::vector<TRISEG>& edges) {
  const TRISEG& e = edges[position];
  for (std::size_t k = 0; k < edges.size(); ++k) {
    if (k == position) continue;
    const TRISEG& o = edges[k];
    const bool same = o.x1 == e.x1 && o.y1 == e.y1 && o.z1 == e.z1 && o.x2 == e.x2 &&
                      o.y2 == e.y2 && o.z2 == e.z2;
    const bool reversed = o.x1 == e.x2 && o.y1 == e.y2 && o.z1 == e.z2 && o.x2 == e.x1 &&
                          o.y2 == e.y1 && o.z2 == e.z1;
    if (!same && !reversed) continue;
    // Erase the later one first so the earlier index stays valid.
    const std::size_t hi = std::max(k, position);
    const std::size_t lo = std::min(k, position);
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(hi));
    edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(lo));
    return true;
  }
  return false;
}

void TRIPART::processFlatSegments() {
  for (const auto& record : flat_tris) {
    std::size_t i = 0;
    while (i < record->edges.size()) {
      if (!removeInteriorSeg(i, record->edges)) ++i;
    }
  }
}
