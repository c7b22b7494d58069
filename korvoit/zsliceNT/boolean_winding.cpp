// Winding numbers and tracing of the boolean engine. After the crossing
// search every edge is moved to its start vertex, pairs of opposite edges
// cancel, each edge learns the winding number of the region on its right, and
// the boundary of the requested level is traced.
//
// The edges at P that an edge E = P -> Q affects are those to other far ends:
// copies of E itself (coincident edges) are told apart only by the last step,
// which gives them successive counts.
//
// An edge changes the count of every edge of each vertex that lies to its
// right between its ends in the sorted array. Those changes only add up, so
// their order is free: the plain way scans the vertices between the ends of
// every edge; the indexed way sums, for each vertex, the edges whose band
// covers it and that end left of it with a Fenwick tree over x ranks, and
// tests one by one only the vertices within the x range of an edge.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "korvoit/zsliceNT/booleanisor.h"

namespace {

// Bands of at most this many vertices are scanned directly (over a compact
// copy of the points in array order).
constexpr int kScanBand = 256;
// Strips of the point index of the indexed way, and vertices per strip.
constexpr int kMaxPointColumns = 4096;
constexpr int kPointsPerColumn = 8;

// The terms of the winding rule for one edge E = P -> Q.
struct EdgeGeometry {
  const SegsStarting* P;
  const SegsStarting* Q;
  bool rises;
  bool level;
  float k;  // inverse slope, 0 for level edges
  float xmin, xmax;

  EdgeGeometry(const SegsStarting* p, const SegsStarting* q) : P(p), Q(q) {
    rises = is_above(q, p);
    level = p->point.y == q->point.y;
    k = level ? 0.0f : (q->point.x - p->point.x) / (q->point.y - p->point.y);
    xmin = std::min(p->point.x, q->point.x);
    xmax = std::max(p->point.x, q->point.x);
  }
  bool right_of(const PbVec2f& r) const { return r.x > P->point.x + (r.y - P->point.y) * k; }
  bool right_of(const SegsStarting* r) const { return right_of(r->point); }
  // Whether a vertex between the ends is on the edge's right (its counts
  // change).
  bool covers(const PbVec2f& t) const { return t.x > xmax || (t.x > xmin && right_of(t)); }
  // Strictly between the ends in the sorted array: (first, last).
  int band_first() const { return (rises ? P->index : Q->index) + 1; }
  int band_last() const { return (rises ? Q->index : P->index) - 1; }
  int sign() const { return rises ? -1 : 1; }
};

// Fenwick tree of sums over positions 0..n-1 (point add, prefix sum).
class Fenwick {
 public:
  explicit Fenwick(int n) : sums_(static_cast<std::size_t>(n) + 1, 0) {}
  void add(int pos, int value) {
    for (std::size_t i = static_cast<std::size_t>(pos) + 1; i < sums_.size(); i += i & (~i + 1))
      sums_[i] += value;
  }
  int prefix(int pos) const {  // sum over 0..pos
    int s = 0;
    for (std::size_t i = static_cast<std::size_t>(pos) + 1; i > 0; i -= i & (~i + 1)) s += sums_[i];
    return s;
  }

 private:
  std::vector<int> sums_;
};

}  // namespace

void Booleanisor::make_symmetric() {
  for (int i = 0; i < vertices.count; ++i) {
    SegsStarting* A = vertices[i];
    int e = 0;
    while (e < A->edges.count) {
      if (A->edges[e].count == 1) {
        A->edges[e].to->add(A, 0);
        A->edges.remove_swap_last(e);
      } else {
        A->edges[e].count = 0;
        ++e;
      }
    }
  }
}

void Booleanisor::remove_opposite_edges() {
  for (int i = 0; i < vertices.count; ++i) {
    SegsStarting* A = vertices[i];
    int e = 0;
    while (e < A->edges.count) {
      SegsStarting* B = A->edges[e].to;
      int back = -1;
      for (int f = 0; f < B->edges.count; ++f)
        if (B->edges[f].to == A) {
          back = f;
          break;
        }
      if (back < 0) {
        ++e;
        continue;
      }
      B->edges.remove_swap_last(back);
      A->edges.remove_swap_last(e);
    }
  }
}

void Booleanisor::band_counts_scanned(std::vector<int>& delta) const {
  std::vector<PbVec2f> points(static_cast<std::size_t>(vertices.count));
  for (int i = 0; i < vertices.count; ++i) points[i] = vertices[i]->point;
  for (int i = 0; i < vertices.count; ++i) {
    const SegsStarting* P = vertices[i];
    for (const LineEntry& entry : P->edges) {
      const EdgeGeometry E(P, entry.to);
      for (int t = E.band_first(); t <= E.band_last(); ++t)
        if (E.covers(points[t])) delta[t] += E.sign();
    }
  }
}

void Booleanisor::band_counts_indexed(std::vector<int>& delta) const {
  const int n = vertices.count;
  std::vector<PbVec2f> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) points[i] = vertices[i]->point;

  // Narrow bands are scanned at once; the wide ones wait for the index.
  std::vector<EdgeGeometry> wide;
  for (int i = 0; i < n; ++i) {
    const SegsStarting* P = vertices[i];
    for (const LineEntry& entry : P->edges) {
      const EdgeGeometry E(P, entry.to);
      const int first = E.band_first(), last = E.band_last();
      if (first > last) continue;
      if (last - first + 1 > kScanBand) {
        wide.push_back(E);
        continue;
      }
      for (int t = first; t <= last; ++t)
        if (E.covers(points[t])) delta[t] += E.sign();
    }
  }
  if (wide.empty()) return;

  // x ranks of the vertices.
  std::vector<float> xs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) xs[i] = points[i].x;
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto rank_of = [&](float x) {
    return static_cast<int>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
  };
  const float x_lo = xs.front(), x_hi = xs.back();

  // Point strips: the vertex indices of each x strip, ascending.
  int columns = std::min(kMaxPointColumns, std::max(1, n / kPointsPerColumn));
  const double span = static_cast<double>(x_hi) - x_lo;
  if (!(span > 0.0)) columns = 1;
  const double width = columns > 1 ? span / columns : 1.0;
  auto column_of = [&](float x) {
    const double c = (static_cast<double>(x) - x_lo) / width;
    if (!(c > 0.0)) return 0;
    if (c >= columns - 1) return columns - 1;
    return static_cast<int>(c);
  };
  std::vector<int> column_start(static_cast<std::size_t>(columns) + 1, 0);
  for (int i = 0; i < n; ++i) ++column_start[column_of(points[i].x) + 1];
  for (int c = 0; c < columns; ++c) column_start[c + 1] += column_start[c];
  std::vector<int> by_column(static_cast<std::size_t>(n));
  {
    std::vector<int> fill(column_start.begin(), column_start.end() - 1);
    for (int i = 0; i < n; ++i) by_column[fill[column_of(points[i].x)]++] = i;
  }

  // Wide bands: the vertices beyond xmax through the Fenwick sweep (events at
  // the first and past the last index of the band), the ones within the x
  // range tested one by one.
  struct Event {
    int index;
    int pos;
    int value;
  };
  std::vector<Event> events;
  for (const EdgeGeometry& E : wide) {
    const int first = E.band_first(), last = E.band_last();
    const int beyond =
        static_cast<int>(std::upper_bound(xs.begin(), xs.end(), E.xmax) - xs.begin());
    if (beyond < static_cast<int>(xs.size())) {
      events.push_back({first, beyond, E.sign()});
      events.push_back({last + 1, beyond, -E.sign()});
    }
    const int c0 = column_of(E.xmin), c1 = column_of(E.xmax);
    // Each strip holds ascending indices: search the band in each.
    for (int c = c0; c <= c1; ++c) {
      const int* begin = by_column.data() + column_start[c];
      const int* end = by_column.data() + column_start[c + 1];
      for (const int* it = std::lower_bound(begin, end, first); it != end && *it <= last; ++it) {
        const PbVec2f& T = points[*it];
        if (T.x > E.xmin && T.x <= E.xmax && E.right_of(T)) delta[*it] += E.sign();
      }
    }
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.index < b.index; });
  Fenwick tree(static_cast<int>(xs.size()));
  std::size_t next = 0;
  for (int t = 0; t < n; ++t) {
    while (next < events.size() && events[next].index <= t) {
      tree.add(events[next].pos, events[next].value);
      ++next;
    }
    delta[t] += tree.prefix(rank_of(points[t].x));
  }
}

void Booleanisor::winding_pass() {
  const int n = vertices.count;
  if (n == 0) return;
  std::vector<int> delta(static_cast<std::size_t>(n), 0);
  if (indexed_)
    band_counts_indexed(delta);
  else
    band_counts_scanned(delta);

  for (int i = 0; i < n; ++i) {
    SegsStarting* P = vertices[i];
    for (int e = 0; e < P->edges.count; ++e) {
      SegsStarting* Q = P->edges[e].to;
      const EdgeGeometry E(P, Q);
      if (E.rises) {
        --P->edges[e].count;
        if (!E.level)
          for (LineEntry& r : P->edges)
            if (r.to != Q && is_above(r.to, P) && E.right_of(r.to)) --r.count;
        for (LineEntry& s : Q->edges) {
          if (!is_above(Q, s.to)) continue;
          if (E.level ? s.to != P : E.right_of(s.to)) --s.count;
        }
      } else {
        for (LineEntry& r : P->edges)
          if (r.to != Q && is_above(P, r.to) && (E.level || E.right_of(r.to))) ++r.count;
        if (!E.level)
          for (LineEntry& s : Q->edges)
            if (is_above(s.to, Q) && E.right_of(s.to)) ++s.count;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    SegsStarting* V = vertices[i];
    if (delta[i] != 0)
      for (LineEntry& entry : V->edges) entry.count += delta[i];
  }
  // Coincident edges of one direction get successive counts.
  for (int i = 0; i < n; ++i) {
    SegsStarting* V = vertices[i];
    for (int j = 0; j < V->edges.count; ++j)
      for (int k = j + 1; k < V->edges.count; ++k)
        if (V->edges[k].to == V->edges[j].to)
          V->edges[k].count += is_above(V->edges[j].to, V) ? -1 : 1;
  }
}

void Booleanisor::trace(Polylist2f& result, int level) {
  for (int i = 0; i < vertices.count; ++i) {
    SegsStarting* V = vertices[i];
    while (V->edges.count > 0) {
      const LineEntry first = V->edges[0];
      V->edges.remove_swap_last(0);
      if (first.count != level) continue;
      Polyline2f poly;
      poly.points.push_back(V->point);
      poly.tag = V->tag;
      SegsStarting* W = first.to;
      while (W != V) {
        int found = -1;
        for (int f = 0; f < W->edges.count; ++f)
          if (W->edges[f].count == level) {
            found = f;
            break;
          }
        if (found < 0) {
          std::fputs("WARNING: unfinished polygon\n", stdout);
          break;
        }
        poly.points.push_back(W->point);
        poly.tag = W->tag;
        SegsStarting* next = W->edges[found].to;
        W->edges.remove_swap_last(found);
        W = next;
      }
      result.push_back(std::move(poly));
    }
  }
}
