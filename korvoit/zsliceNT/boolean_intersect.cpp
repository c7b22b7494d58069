// The crossing search of the boolean engine: splits the graph's edges at every
// vertex that lies on them and at every crossing, in the fixed order of the
// sorted vertex array, until a whole pass splits nothing.
//
// An edge from P up to Q is tested against the vertices between P and Q in
// the sorted array whose x extent meets the edge's own. The walk reads the
// extents from a compact copy kept in array order, so only the vertices that
// can meet the edge are visited. During a pass the array is held in two
// parts split at the vertex in hand, the part ahead stored back to front, so
// that a vertex made at a crossing (just above or just below the vertex in
// hand) is inserted by moving a few entries, not the rest of the layer.
// Where very many vertices lie between an edge's ends (many contours across
// the same heights), the x index lists every vertex, in array order, in each
// strip of a grid of vertical strips that its extent covers, and the walk
// merges the lists of the strips the edge covers instead: the same
// candidates in the same order, hence the same splits.
//
// A pass after the first mostly confirms what the one before found: a test
// of an edge against a vertex depends only on the two vertices' positions,
// the edges they hold and their extents, so it gives again what it gave the
// last time the edge's vertex was swept whole if neither vertex changed
// since. Each vertex therefore carries the search clock of its last change
// and of the end of its last sweep that split nothing, and an edge of an
// unchanged vertex is tested only against the vertices changed since that
// sweep that lie between its ends within its x extent, in array order: every
// test left out would come out as before, without a split. The splits made,
// and their order, are those of the whole walk.
#include <algorithm>
#include <cstdint>

#include "korvoit/zsliceNT/booleanisor.h"
#include "korvoit/zsliceNT/planar_predicates.h"

namespace {

// Below this many vertices no x index is built.
constexpr int kIndexMinVertices = 1024;
// Upper bound of the number of strips, and vertices per strip on average.
constexpr int kMaxColumns = 4096;
constexpr int kVerticesPerColumn = 8;
// Walks read the compact extents for this many vertices of the sorted array
// before they turn to the strips (unless the edge covers more strips than
// this): below that the merge would cost more.
constexpr int kScanBand = 256;
constexpr int kMaxMergeColumns = 8;
// A search for changed vertices near an edge gives up (and the edge is
// walked) after looking at this many.
constexpr std::size_t kMaxChangedScan = 64;

bool vertex_before(const SegsStarting* a, const SegsStarting* b) { return is_above(b, a); }

template <class K>
bool key_before(const K& a, const K& b) {
  return a.y < b.y || (a.y == b.y && a.x < b.x);
}

enum class Next { kNextEdge, kRestartVertex, kJump };

}  // namespace

int Booleanisor::ColumnIndex::column_of(float x) const {
  const float c = (x - x0) / width;
  if (!(c > 0.0f)) return 0;
  if (c >= static_cast<float>(columns - 1)) return columns - 1;
  return static_cast<int>(c);
}

Booleanisor::Slot& Booleanisor::slot(int k) {
  const int done = static_cast<int>(done_.size());
  return k < done ? done_[k] : todo_[todo_.size() - 1 - static_cast<std::size_t>(k - done)];
}

int Booleanisor::pass_count() const { return static_cast<int>(done_.size() + todo_.size()); }

// Moves the split to index k: every vertex below k in done_, the others in
// todo_.
void Booleanisor::seek(int k) {
  while (static_cast<int>(done_.size()) > k) {
    todo_.push_back(done_.back());
    done_.pop_back();
  }
  while (static_cast<int>(done_.size()) < k) {
    done_.push_back(todo_.back());
    todo_.pop_back();
  }
}

void Booleanisor::begin_passes() {
  const int n = vertices.count;
  done_.clear();
  todo_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SegsStarting* v = vertices[i];
    todo_[n - 1 - i] = Slot{v, v->min_x, v->max_x};
  }
  in_pass_ = true;
  clock_ = 1;
  pass_ = 0;
  pass_start_ = 0;
  tracking_ = indexed_;
  changed_before_.clear();
  changed_now_.clear();
  columns_ = ColumnIndex();
  // The x index is built when a walk first runs long.
  columns_wanted_ = indexed_ && n >= kIndexMinVertices;
}

void Booleanisor::build_columns() {
  const int n = pass_count();
  float lo = slot(0).min_x, hi = slot(0).max_x;
  double extent_sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const Slot& s = slot(i);
    lo = std::min(lo, s.min_x);
    hi = std::max(hi, s.max_x);
    extent_sum += static_cast<double>(s.max_x) - s.min_x;
  }
  const double span = static_cast<double>(hi) - lo;
  int count = std::min(kMaxColumns, std::max(1, n / kVerticesPerColumn));
  // Strips about twice as wide as a typical vertex extent, so most vertices
  // sit in one or two of them.
  const double typical = 2.0 * extent_sum / n;
  if (typical > 0.0 && span / typical < count)
    count = std::max(1, static_cast<int>(span / typical));
  columns_.x0 = lo;
  columns_.columns = count;
  columns_.width = span > 0.0 ? static_cast<float>(span / count) : 1.0f;
  if (!(columns_.width > 0.0f)) columns_.width = 1.0f;
  columns_.lists.assign(static_cast<std::size_t>(count), {});
  for (int i = 0; i < n; ++i) {
    SegsStarting* v = slot(i).v;
    const int c0 = columns_.column_of(v->min_x), c1 = columns_.column_of(v->max_x);
    for (int c = c0; c <= c1; ++c) columns_.lists[c].push_back(Keyed{v->point.y, v->point.x, v});
    v->col_first = c0;
    v->col_last = c1;
  }
}

void Booleanisor::end_passes() {
  if (in_pass_) {
    const int n = pass_count();
    vertices.resize(n);
    for (int i = 0; i < n; ++i) vertices[i] = slot(i).v;
  }
  in_pass_ = false;
  columns_wanted_ = false;
  done_.clear();
  todo_.clear();
  changed_before_.clear();
  changed_now_.clear();
  columns_ = ColumnIndex();
}

void Booleanisor::start_pass() {
  ++pass_;
  // Every change of this pass is stamped at or after pass_start_, every
  // earlier one before it.
  if (clock_ == UINT32_MAX)
    tracking_ = false;
  else
    pass_start_ = ++clock_;
  changed_before_.swap(changed_now_);
  changed_now_.clear();
  std::sort(changed_before_.begin(), changed_before_.end(), key_before<Keyed>);
  before_at_ = 0;
}

void Booleanisor::mark_changed(SegsStarting* v) {
  if (!in_pass_) return;
  const bool listed = v->stamp >= pass_start_;  // changed before in this pass
  v->stamp = clock_;
  if (!listed) changed_now_.push_back(Keyed{v->point.y, v->point.x, v});
}

void Booleanisor::mark_swept(SegsStarting* v) {
  if (clock_ == UINT32_MAX) {
    tracking_ = false;  // the clock ran out: every later walk is made whole
    return;
  }
  v->swept = ++clock_;
}

// Lists in near, in vertex order, the vertices that changed since P was last
// swept and lie between P and Q within [lo, hi] in x: the only vertices whose
// tests against P -> Q can come out other than before. They changed during
// the previous pass (sorted; before_at_ follows P through them) or during
// this one. False when there are too many to look at: the edge is then
// walked whole.
bool Booleanisor::changed_between(const SegsStarting* P, const SegsStarting* Q, float lo, float hi,
                                  std::vector<SegsStarting*>& near) {
  near.clear();
  if (changed_now_.size() > kMaxChangedScan) return false;
  const Keyed p{P->point.y, P->point.x, nullptr}, q{Q->point.y, Q->point.x, nullptr};
  const std::uint32_t since = P->swept;
  auto meets = [&](const SegsStarting* T) {
    return T->stamp >= since && !(T->min_x > hi || T->max_x < lo);
  };
  // The first entry above P.
  std::size_t& at = before_at_;
  while (at > 0 && key_before(p, changed_before_[at - 1])) --at;
  while (at < changed_before_.size() && !key_before(p, changed_before_[at])) ++at;
  for (std::size_t k = at; k < changed_before_.size() && key_before(changed_before_[k], q); ++k) {
    if (k - at >= kMaxChangedScan) return false;
    // Those changed again in this pass are listed below.
    SegsStarting* T = changed_before_[k].v;
    if (T->stamp < pass_start_ && meets(T)) near.push_back(T);
  }
  const std::size_t earlier = near.size();
  for (const Keyed& k : changed_now_)
    if (key_before(p, k) && key_before(k, q) && meets(k.v)) near.push_back(k.v);
  if (near.size() > earlier) std::sort(near.begin(), near.end(), vertex_before);
  return true;
}

// Brings the mirrored extent and the x index up to date after v's extent
// grew or its edges changed (every such change comes through here, or marks
// the vertex itself). A vertex not yet in the array is mirrored when it is
// inserted.
void Booleanisor::extent_changed(SegsStarting* v) {
  if (!in_pass_) return;
  mark_changed(v);
  const int pos = find_vertex_index(v);
  if (pos < pass_count()) {
    Slot& s = slot(pos);
    if (s.v == v) {
      s.min_x = v->min_x;
      s.max_x = v->max_x;
    }
  }
  if (columns_.columns > 0) index_vertex(v);
}

// Lists v in every strip its extent covers and it is not yet listed in.
void Booleanisor::index_vertex(SegsStarting* v) {
  const int c0 = columns_.column_of(v->min_x), c1 = columns_.column_of(v->max_x);
  const bool listed = v->col_first <= v->col_last;
  if (listed && c0 >= v->col_first && c1 <= v->col_last) return;
  for (int c = c0; c <= c1; ++c) {
    if (listed && c >= v->col_first && c <= v->col_last) continue;
    std::vector<Keyed>& list = columns_.lists[c];
    const Keyed k{v->point.y, v->point.x, v};
    list.insert(std::lower_bound(list.begin(), list.end(), k, key_before<Keyed>), k);
  }
  v->col_first = listed ? std::min(v->col_first, c0) : c0;
  v->col_last = listed ? std::max(v->col_last, c1) : c1;
}

void Booleanisor::widen(SegsStarting* v, float x) {
  if (x < v->min_x)
    v->min_x = x;
  else if (x > v->max_x)
    v->max_x = x;
  extent_changed(v);
}

// Positions in the array during the passes (done_, then todo_ back to
// front), found by binary search: the first vertex not below v, and the first
// vertex above m (where a scan from the start, or from just past a vertex
// below m, stops).
int Booleanisor::find_vertex_index(const SegsStarting* v) const {
  if (!done_.empty() && !vertex_before(done_.back().v, v)) {
    auto found = std::lower_bound(
        done_.begin(), done_.end(), v,
        [](const Slot& s, const SegsStarting* x) { return vertex_before(s.v, x); });
    return static_cast<int>(found - done_.begin());
  }
  auto found =
      std::lower_bound(todo_.rbegin(), todo_.rend(), v,
                       [](const Slot& s, const SegsStarting* x) { return vertex_before(s.v, x); });
  return static_cast<int>(done_.size() + static_cast<std::size_t>(found - todo_.rbegin()));
}

int Booleanisor::first_above(const SegsStarting* m) const {
  if (!done_.empty() && vertex_before(m, done_.back().v)) {
    auto found = std::upper_bound(
        done_.begin(), done_.end(), m,
        [](const SegsStarting* x, const Slot& s) { return vertex_before(x, s.v); });
    return static_cast<int>(found - done_.begin());
  }
  auto found =
      std::upper_bound(todo_.rbegin(), todo_.rend(), m,
                       [](const SegsStarting* x, const Slot& s) { return vertex_before(x, s.v); });
  return static_cast<int>(done_.size() + static_cast<std::size_t>(found - todo_.rbegin()));
}

// Puts a new vertex into the array at index u.
void Booleanisor::insert_vertex(SegsStarting* m, int u) {
  const Slot s{m, m->min_x, m->max_x};
  const int done = static_cast<int>(done_.size());
  if (u >= done)
    todo_.insert(todo_.end() - (u - done), s);
  else
    done_.insert(done_.begin() + u, s);
}

void Booleanisor::intersection_pass() {
  const float tol = grid / 10.0f;
  std::vector<std::pair<const Keyed*, const Keyed*>> cursors;
  std::vector<SegsStarting*> near;

  int i = 0;
  seek(0);
  while (i < pass_count() - 1) {
    SegsStarting* P = slot(i).v;
    int jump_to = -1;
    int e = 0;
    while (e < P->edges.count) {
      SegsStarting* Q = P->edges[e].to;
      const int direction = P->edges[e].count;
      if (slot(i + 1).v == Q) {
        ++e;
        continue;
      }
      const float lo = std::min(P->point.x, Q->point.x) - tol;
      const float hi = std::max(P->point.x, Q->point.x) + tol;

      // What a vertex T whose extent meets E's does to E; kNextEdge lets the
      // walk go on.
      auto visit = [&](SegsStarting* T) -> Next {
        if (lo < T->point.x && T->point.x < hi && touches(P->point, Q->point, T->point, tol)) {
          // T lies on E: E now ends at T and T carries on to Q.
          P->edges[e].to = T;
          widen(P, T->point.x);
          T->add(Q, direction);
          extent_changed(T);
          changed = 1;
          return Next::kRestartVertex;
        }
        for (int g = 0; g < T->edges.count; ++g) {
          SegsStarting* R = T->edges[g].to;
          if (R == Q) continue;
          PbVec2f crossing;
          if (!nonparallel_intersection(P->point, Q->point, T->point, R->point, crossing, tol))
            continue;
          int created = 0;
          SegsStarting* M = get_start(crossing, created);
          mark_changed(M);
          const int g_direction = T->edges[g].count;
          M->tag = T->tag;
          insert(T, M, g_direction);
          insert(M, R, g_direction);
          T->edges.remove_swap_last(g);
          mark_changed(T);
          M->tag = P->tag;
          insert(P, M, direction);
          insert(M, Q, direction);
          P->edges.remove_swap_last(e);
          mark_changed(P);
          changed = 1;
          if (!created) return Next::kRestartVertex;
          const int u = first_above(M);
          insert_vertex(M, u);
          if (columns_.columns > 0) index_vertex(M);
          if (is_above(P, M)) {
            jump_to = u;
            return Next::kJump;
          }
          return Next::kRestartVertex;
        }
        return Next::kNextEdge;
      };

      // The whole walk: the compact extents first; a walk still going after
      // kScanBand vertices goes on through the strips the edge covers, from
      // the vertex it reached.
      auto walk_whole = [&]() -> Next {
        Next next = Next::kNextEdge;
        int merge = columns_wanted_ ? -1 : 0;  // -1: not decided yet
        // Index t of the array is todo_[ahead - t] while i is the split.
        const int ahead = static_cast<int>(todo_.size()) - 1 + i;
        int t = i + 1;
        for (; todo_[ahead - t].v != Q; ++t) {
          if (merge != 0 && t - i > kScanBand) {
            if (merge < 0) {
              if (columns_.columns == 0) build_columns();
              merge = columns_.column_of(hi) - columns_.column_of(lo) < kMaxMergeColumns ? 1 : 0;
            }
            if (merge) break;
          }
          const Slot& x = todo_[ahead - t];
          if (x.min_x > hi || x.max_x < lo) continue;
          next = visit(x.v);
          if (next != Next::kNextEdge) break;
        }
        if (next == Next::kNextEdge && todo_[ahead - t].v != Q) {
          const SegsStarting* reached = todo_[ahead - t + 1].v;
          const Keyed from{reached->point.y, reached->point.x, nullptr};
          const Keyed until{Q->point.y, Q->point.x, nullptr};
          cursors.clear();
          for (int c = columns_.column_of(lo); c <= columns_.column_of(hi); ++c) {
            const std::vector<Keyed>& list = columns_.lists[c];
            const Keyed* first =
                std::upper_bound(list.data(), list.data() + list.size(), from, key_before<Keyed>);
            const Keyed* last =
                std::lower_bound(first, list.data() + list.size(), until, key_before<Keyed>);
            if (first != last) cursors.emplace_back(first, last);
          }
          const SegsStarting* previous = nullptr;
          while (next == Next::kNextEdge) {
            int best = -1;
            for (int k = 0; k < static_cast<int>(cursors.size()); ++k) {
              if (cursors[k].first == cursors[k].second) continue;
              if (best < 0 || key_before(*cursors[k].first, *cursors[best].first)) best = k;
            }
            if (best < 0) break;
            SegsStarting* T = (cursors[best].first++)->v;
            if (T == previous) continue;
            previous = T;
            if (T->min_x > hi || T->max_x < lo) continue;
            next = visit(T);
          }
        }
        return next;
      };

      Next next = Next::kNextEdge;
      if (tracking_ && P->stamp < P->swept && changed_between(P, Q, lo, hi, near)) {
        // Every other vertex in the walk would test as it did when P was
        // last swept, without a split.
        for (SegsStarting* T : near)
          if ((next = visit(T)) != Next::kNextEdge) break;
      } else {
        next = walk_whole();
      }

      if (next == Next::kNextEdge)
        ++e;
      else if (next == Next::kRestartVertex)
        e = 0;
      else
        break;
    }
    if (jump_to < 0 && tracking_) mark_swept(P);
    i = jump_to >= 0 ? jump_to : i + 1;
    seek(i);
  }
}
