#include "korvoit/SupportGeneration/segment_table.h"

#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/mesh_edges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Marks an edge that joins the segment of the edge before it (the rest of
// the link); an edge without the mark makes a segment, and its link is the
// edge that joins it (kNone when none does).
constexpr std::uint32_t kJoins = 0x80000000u;

bool joins(std::uint32_t link) { return link != kNone && (link & kJoins) != 0; }

// Element addresses of a linked array whose first count elements all exist,
// safe to take from several threads (the array's own look-up caches the
// last address it gave).
template <class T>
class Addresses {
 public:
  Addresses(LinkedArray<T>& array, std::uint32_t count) : per_block_(array.elementsPerBlock()) {
    for (std::uint32_t first = 0; first < count; first += per_block_)
      starts_.push_back(array.getPointer(first));
  }
  T* operator[](std::uint32_t i) const { return starts_[i / per_block_] + i % per_block_; }

 private:
  std::uint32_t per_block_;
  std::vector<T*> starts_;
};

// The vertex indices of the triangle's three edges (a-b, a-c, b-c), each
// with its ends in the order of compare_never_same.
void edge_keys(const std::uint32_t v[3], const Addresses<O_VERTEX>& vertices,
               std::uint32_t first[3], std::uint32_t second[3]) {
  static constexpr int kEnds[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t p = v[kEnds[k][0]], q = v[kEnds[k][1]];
    const bool in_order = vertices[p]->compare_never_same(vertices[q]) != 0;
    first[k] = in_order ? p : q;
    second[k] = in_order ? q : p;
  }
}

}  // namespace

int build_segment_table(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int count,
                        LinkedArray<O_VERTEX>& vertices, int vertex_count,
                        LinkedArray<N_SEGMENT>& segments) {
  if (count <= 0) return 0;
  const auto n = static_cast<std::uint32_t>(count);
  const std::size_t edges = 3 * std::size_t{n};
  const Addresses<N_TRIANGLE> triangle_at(triangles, n);
  const Addresses<R_INT4> record_at(list.triangle_array, n);
  const Addresses<O_VERTEX> vertex_at(vertices, static_cast<std::uint32_t>(vertex_count));

  // Every edge's key; kNone for the edges of a triangle left out.
  std::vector<std::uint32_t> first(edges), second(edges);
  for_triangle_pieces(n, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      triangle_at[static_cast<std::uint32_t>(i)]->SetNo(static_cast<int>(i));
      const R_INT4* record = record_at[static_cast<std::uint32_t>(i)];
      std::uint32_t v[3];
      bool in_range = true;
      for (int k = 0; k < 3; ++k) {
        in_range = in_range && record->v[k] >= 0 && record->v[k] < vertex_count;
        v[k] = static_cast<std::uint32_t>(record->v[k]);
      }
      if (!in_range) {
        std::fill_n(first.begin() + static_cast<std::ptrdiff_t>(3 * i), 3, kNone);
        continue;
      }
      edge_keys(v, vertex_at, &first[3 * i], &second[3 * i]);
    }
  });

  // The edges grouped by their key's first end, each group in edge order.
  const auto vertex_total = static_cast<std::size_t>(vertex_count);
  std::vector<std::uint32_t> starts(vertex_total + 1, 0);
  for (std::size_t e = 0; e < edges; ++e)
    if (first[e] != kNone) ++starts[first[e] + 1];
  for (std::size_t v = 0; v < vertex_total; ++v) starts[v + 1] += starts[v];
  std::vector<std::uint32_t> grouped(starts[vertex_total]);
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t e = 0; e < edges; ++e)
      if (first[e] != kNone) grouped[next[first[e]]++] = static_cast<std::uint32_t>(e);
  }

  // Within a group, the edges of one key in edge order, paired in turn.
  std::vector<std::uint32_t> link(edges, kNone);
  for_triangle_pieces(vertex_total, [&](std::size_t from, std::size_t to) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed;  // (second end, edge)
    for (std::size_t v = from; v < to; ++v) {
      keyed.clear();
      for (std::uint32_t g = starts[v]; g < starts[v + 1]; ++g)
        keyed.emplace_back(second[grouped[g]], grouped[g]);
      std::sort(keyed.begin(), keyed.end());
      for (std::size_t at = 0; at < keyed.size();) {
        std::size_t end = at;
        while (end < keyed.size() && keyed[end].first == keyed[at].first) ++end;
        for (std::size_t r = at; r < end; r += 2) {
          if (r + 1 < end) {
            link[keyed[r].second] = keyed[r + 1].second;
            link[keyed[r + 1].second] = kJoins | keyed[r].second;
          }
        }
        at = end;
      }
    }
  });

  // Segment indices in edge order; the grouping's room serves for them.
  std::vector<std::uint32_t>& segment_of = grouped;
  segment_of.assign(edges, kNone);
  std::uint32_t made = 0;
  for (std::size_t e = 0; e < edges; ++e) {
    if (first[e] == kNone) continue;
    segment_of[e] = joins(link[e]) ? segment_of[link[e] & ~kJoins] : made++;
  }
  if (made == 0) return 0;

  // The segments, each filled by the edge that makes it.
  segments.getPointer(made - 1);
  const Addresses<N_SEGMENT> segment_at(segments, made);
  for_triangle_pieces(n, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (first[3 * i] == kNone) continue;
      N_TRIANGLE* triangle = triangle_at[static_cast<std::uint32_t>(i)];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t e = 3 * i + k;
        N_SEGMENT* segment = segment_at[segment_of[e]];
        triangle->segments[k] = segment;
        if (joins(link[e])) continue;
        segment->ends[0] = vertex_at[first[e]];
        segment->ends[1] = vertex_at[second[e]];
        segment->triangles[0] = triangle;
        segment->triangles[1] = link[e] != kNone ? triangle_at[link[e] / 3] : nullptr;
      }
    }
  });
  return static_cast<int>(made);
}
