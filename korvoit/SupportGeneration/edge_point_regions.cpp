#include "korvoit/SupportGeneration/edge_point_regions.h"

#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "korvoit/SupportGeneration/ctl2odf_status.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/units.h"

namespace {

N_TRIANGLE* triangle_across(const N_SEGMENT* segment, const N_TRIANGLE* from) {
  return segment->triangles[0] != from ? segment->triangles[0] : segment->triangles[1];
}

O_VERTEX* other_end(const N_SEGMENT* segment, const O_VERTEX* vertex) {
  return segment->ends[0] == vertex ? segment->ends[1] : segment->ends[0];
}

// The segment of the triangle that joins the two vertices; null if none.
N_SEGMENT* joining_segment(const N_TRIANGLE* triangle, const O_VERTEX* a, const O_VERTEX* b) {
  for (N_SEGMENT* side : triangle->segments) {
    if (side == nullptr) continue;
    if ((side->ends[0] == a && side->ends[1] == b) || (side->ends[0] == b && side->ends[1] == a))
      return side;
  }
  return nullptr;
}

int write_tag(FILE* file, std::string_view tag) {
  return std::fwrite(tag.data(), 1, tag.size(), file) == tag.size() ? 0 : -1;
}

// Appends the continuation of the edge region around `end`, one segment at a
// time, at the back (forward) or the front of the chain.
void extend_chain(O_POLYLINE& chain, O_VERTEX* end, N_SEGMENT* from, bool forward) {
  N_SEGMENT* current = from;
  for (;;) {
    N_SEGMENT* next = neighbouring_segment(end, current);
    if (next == nullptr) return;
    end = other_end(next, end);
    if (forward)
      chain.vertices.append(end);
    else
      chain.vertices.prepend(end);
    set(end, kVtxInLine);
    next->set(kSegTaken);
    current = next;
  }
}

}  // namespace

// ------------------------------------------------------ edge support test

int N_SEGMENT::supported() {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  if (is_it(kSegTested)) return is_it(kSegSupported);
  flags |= kSegTested;
  if (!shallow_enough()) {
    set(kSegSupported);
    return 1;
  }
  bool all_up_facing = true;
  for (const N_TRIANGLE* triangle : triangles) {
    if (triangle == nullptr) break;
    if (triangle->is_it(kTriNarrow)) {
      set(kSegSupported);
      return 1;
    }
    const O_VERTEX* off = other_vertex(triangle, this);
    if (triangle->is_it(kTriDownFacing)) {
      set(kSegSupported);
      return 1;
    }
    // The triangle falls away below the edge: its lower vertex is held
    // instead.
    if (off != nullptr && z_interp(ends[0], ends[1], off) > off->z) {
      set(kSegSupported);
      return 1;
    }
    if (!triangle->is_it(kTriUpFacing)) all_up_facing = false;
  }
  if (all_up_facing) {
    set(kSegSupported);
    return 1;
  }
  if (triangles[1] == nullptr) return 0;

  O_VERTEX n0{};
  O_VERTEX n1{};
  triangles[0]->GetNormal(&n0, rf.min_triangle_width_sq);
  triangles[1]->GetNormal(&n1, rf.min_triangle_width_sq);
  const float dx = n0.x - n1.x;
  const float dy = n0.y - n1.y;
  const float dz = n0.z - n1.z;
  // Y wins ties: the axis on which the first normal leans most.
  const bool along_x = std::fabs(n0.x) > std::fabs(n0.y);
  const bool both_negative = along_x ? (n0.x < 0.0f && n1.x < 0.0f) : (n0.y < 0.0f && n1.y < 0.0f);
  // Faces that together look up, a crease gentler than the support angle,
  // or two faces leaning the same way hold the edge.
  if (n0.z + n1.z >= 0.0f || dx * dx + dy * dy + dz * dz < rf.sin_ang_sq || both_negative) {
    set(kSegSupported);
    return 1;
  }
  return 0;
}

// ----------------------------------------------------------- vertex walks

N_SEGMENT* neighbouring_segment(const O_VERTEX* vertex, N_SEGMENT* s) {
  N_TRIANGLE* triangle = s->triangles[0];
  const N_SEGMENT* current = s;
  for (int step = 0; step < kVertexWalkLimit; ++step) {
    N_SEGMENT* next = current->next_segment(vertex, &triangle);
    if (next == nullptr || next == s) return nullptr;
    if (!next->supported() && !next->is_it(kSegTaken)) return next;
    current = next;
  }
  return nullptr;
}

namespace {

// LowerVertexSupported but for the edge's taken flag: reads the mesh alone,
// so the triangles' edges can be tested side by side. factor is the
// conversion factor.
bool lower_vertex_held(const N_SEGMENT* segment, float factor) {
  const O_VERTEX* a = segment->ends[0];
  const O_VERTEX* b = segment->ends[1];
  const float dx = (a->x - b->x) * factor;
  const float dy = (a->y - b->y) * factor;
  const float dz = (a->z - b->z) * factor;
  if (dx * dx + dy * dy + dz * dz > kLowerVertexMaxLengthSq) return false;

  O_VERTEX* lower = b->z < a->z ? segment->ends[1] : segment->ends[0];
  N_TRIANGLE* first = segment->triangles[0];
  N_TRIANGLE* second = segment->triangles[1];
  N_TRIANGLE* triangle = first;
  const N_SEGMENT* current = segment;
  // A fan comes back to the edge's own triangles; the step bound only
  // matters in a broken mesh.
  for (int step = 0; triangle != nullptr && step < kVertexWalkLimit; ++step) {
    O_VERTEX* v = other_vertex(triangle, current);
    if (v == nullptr) return false;
    if (lower->z > v->z) {
      const float hx = lower->x - v->x;
      const float hy = lower->y - v->y;
      const float d = std::sqrt(hx * hx + hy * hy);
      if (d > 0.0f && (lower->z - v->z) / d > kLowerVertexMinSlope) return true;
    }
    const N_SEGMENT* next = joining_segment(triangle, lower, v);
    if (next == nullptr) return false;
    triangle = triangle_across(next, triangle);
    if (triangle == first || triangle == second) return false;
    current = next;
  }
  return false;
}

// The triangles the line pass looks at.
bool line_candidate(const N_TRIANGLE& triangle) {
  return !triangle.is_it(kTriUpFacing | kTriInRegion | kTriNarrow);
}

}  // namespace

int LowerVertexSupported(N_SEGMENT* segment) {
  if (segment->is_it(kSegTaken)) return 1;
  return lower_vertex_held(segment, static_cast<float>(get_conversion_factor())) ? 1 : 0;
}

// ------------------------------------------------------------------ passes

int find_line_regions(FILE* file, LinkedArray<N_TRIANGLE>& triangles, int triangle_count) {
  ctl2odf_status_text("Constructing Line Regions: \n");
  O_POLYLINE chain;
  // The walks round the edges' lower ends read the mesh alone: done first,
  // side by side (bit k: the triangle's edge k); an edge taken since counts
  // as held, as LowerVertexSupported has it.
  const std::vector<N_TRIANGLE*> all = triangle_addresses(triangles, triangle_count);
  std::vector<unsigned char> held(all.size(), 0);
  const float factor = static_cast<float>(get_conversion_factor());
  for_triangle_pieces(all.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      if (!line_candidate(*all[i])) continue;
      for (int k = 0; k < 3; ++k) {
        const N_SEGMENT* segment = all[i]->segments[k];
        if (segment != nullptr && lower_vertex_held(segment, factor)) held[i] |= 1u << k;
      }
    }
  });
  for (int i = 0; i < triangle_count; ++i) {
    ctl2odf_status_percent(i, triangle_count);
    const N_TRIANGLE& triangle = *all[static_cast<std::size_t>(i)];
    if (!line_candidate(triangle)) continue;
    for (int k = 0; k < 3; ++k) {
      N_SEGMENT* segment = triangle.segments[k];
      if (segment == nullptr) continue;
      const bool lower_held =
          segment->is_it(kSegTaken) || (held[static_cast<std::size_t>(i)] & (1u << k)) != 0;
      if (lower_held || segment->supported() || segment->is_it(kSegTaken) ||
          is_it(segment->ends[0], kVtxInLine) || is_it(segment->ends[1], kVtxInLine))
        continue;

      O_VERTEX* head = segment->ends[0];
      O_VERTEX* tail = segment->ends[1];
      chain.vertices.append(head);
      chain.vertices.append(tail);
      set(head, kVtxInLine);
      set(tail, kVtxInLine);
      segment->set(kSegTaken);
      extend_chain(chain, tail, segment, true);
      extend_chain(chain, head, segment, false);

      if (korvoit::mesh::state().debug) korvoit::print_output(stdout, "  kept ");
      N_POLYLINE edge(&chain);
      // The chain's vertices are the mesh's own: only the elements go.
      chain.vertices.clear();
      if (write_tag(file, kOdfTagLine) != 0 || write_an_empty_support_lines(file) != 0 ||
          edge.file_dump(file) != 0)
        return -1;
    }
  }
  if (korvoit::mesh::state().debug) korvoit::print_output(stdout, "\n");
  ctl2odf_status_text("done!\n");
  return 0;
}

int find_point_regions(FILE* file, int vertex_count) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  ctl2odf_status_text("Constructing Point Regions:\n");
  // Only vertices that have a flag byte and a place in the vertex array.
  const int count = std::min({vertex_count, rf.Flags_array.numEle, rf.Vertex_array.numEle});
  for (int i = 0; i < count; ++i) {
    ctl2odf_status_percent(i, count);
    const auto index = static_cast<std::uint32_t>(i);
    unsigned char& flags = rf.Flags_array[index];
    // Only a vertex of a face that looks down can hang in the air.
    if ((flags & (kVtxSupported | kVtxOnDownFacing)) == 0) {
      flags |= kVtxSupported;
      continue;
    }
    if ((flags & (kVtxSupported | kVtxInLine)) != 0) continue;
    const N2_VERTEX point(&rf.Vertex_array[index]);
    const std::int32_t xyz[3] = {point.x, point.y, point.z};
    if (write_tag(file, kOdfTagPoint) != 0 || write_an_empty_support_lines(file) != 0 ||
        std::fwrite(xyz, sizeof xyz, 1, file) != 1)
      return -1;
  }
  ctl2odf_status_text("done!\n");
  return 0;
}
