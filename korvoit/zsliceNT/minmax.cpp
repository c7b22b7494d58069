#include "korvoit/zsliceNT/minmax.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/vertex.h"

using korvoit::slicer::state;

namespace {

// Current points closer than this in y (then in x) count as one level.
constexpr double kOrderTolerance = 0.001;
// Crossing passes until the chains stop changing; each pass only adds
// vertices where rounded crossing points made new crossings.
constexpr int kMaxSplitPasses = 16;
constexpr unsigned kChainSettled = 255;
// Pieces closer than this share of their x in the middle of a band are
// ordered further up (bands between two crossings can be very thin).
constexpr double kSameX = 1e-9;
constexpr unsigned kChainChanged = 1;

// P above Q: higher, or as high and further right.
bool above(double px, double py, double qx, double qy) { return py > qy || (py == qy && px > qx); }
bool above(const VERTEX* p, const VERTEX* q) { return above(p->x, p->y, q->x, q->y); }

// Turns smaller than this share of the edge lengths squared are straight:
// contour points lie on a grid, and a product of grid steps that should
// cancel exactly leaves only rounding noise of this order.
constexpr double kStraightTurn = 1e-9;

// The sign of the turn from a-b to a-c.
int orientation(const DPOINT& a, const DPOINT& b, const DPOINT& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
  const double v = ux * vy - uy * vx;
  if (std::fabs(v) <= kStraightTurn * (ux * ux + uy * uy + vx * vx + vy * vy)) return 0;
  return v > 0 ? 1 : -1;
}

// q lies on segment a-b, neither end (q known to be on the line).
bool strictly_inside(const DPOINT& a, const DPOINT& b, const DPOINT& q) {
  if ((q.x == a.x && q.y == a.y) || (q.x == b.x && q.y == b.y)) return false;
  return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
         q.y <= std::max(a.y, b.y);
}

// The vertex after v when walking a chain of the direction.
VERTEX* step(const VERTEX* v, int direction) { return direction > 0 ? v->next : v->prev; }

// One polyline edge as the crossing pass sees it.
struct Edge {
  VERTEX* from;  // the edge runs from here to from->next
  MINMAX* chain;
  double ymin, ymax, xmin, xmax;
};

// Points to put into each edge, keyed by the edge's first vertex.
using Insertions = std::map<VERTEX*, std::vector<DPOINT>>;

void test_edges(const Edge& e, const Edge& f, Insertions& insert) {
  const DPOINT p1 = e.from->point(), p2 = e.from->next->point();
  const DPOINT q1 = f.from->point(), q2 = f.from->next->point();
  const int o1 = orientation(p1, p2, q1), o2 = orientation(p1, p2, q2);
  const int o3 = orientation(q1, q2, p1), o4 = orientation(q1, q2, p2);
  // An end of one edge on the other (collinear overlaps included).
  if (o1 == 0 && strictly_inside(p1, p2, q1)) insert[e.from].push_back(q1);
  if (o2 == 0 && strictly_inside(p1, p2, q2)) insert[e.from].push_back(q2);
  if (o3 == 0 && strictly_inside(q1, q2, p1)) insert[f.from].push_back(p1);
  if (o4 == 0 && strictly_inside(q1, q2, p2)) insert[f.from].push_back(p2);
  if (o1 * o2 < 0 && o3 * o4 < 0) {
    DPOINT p{};
    if (nonparallel_intersection(p1, p2, q1, q2, &p) == 0) {
      const double t = ((q1.x - p1.x) * (q2.y - q1.y) - (q1.y - p1.y) * (q2.x - q1.x)) /
                       ((p2.x - p1.x) * (q2.y - q1.y) - (p2.y - p1.y) * (q2.x - q1.x));
      p = DPOINT{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
    }
    insert[e.from].push_back(p);
    insert[f.from].push_back(p);
  }
}

// Puts the points into the edge from `from` in order along it; points on
// an end are left out. Returns whether any vertex was inserted.
bool insert_points(VERTEX* from, std::vector<DPOINT>& points) {
  const DPOINT a = from->point();
  const DPOINT b = from->next->point();
  std::sort(points.begin(), points.end(), [&](const DPOINT& p, const DPOINT& q) {
    return std::hypot(p.x - a.x, p.y - a.y) < std::hypot(q.x - a.x, q.y - a.y);
  });
  bool inserted = false;
  VERTEX* at = from;
  for (const DPOINT& p : points) {
    if (at->same_point(p) || (p.x == b.x && p.y == b.y)) continue;
    at = at->insert_vertex(p);
    // Exactly at the crossing, also where the inputs reach below zero (new
    // vertices are otherwise kept at slice coordinates of zero or more).
    at->x = p.x;
    at->y = p.y;
    inserted = true;
  }
  return inserted;
}

// The monotone stretches of the vertices v (a ring when closed) as chains
// appended to chains.
void append_chains(const std::vector<VERTEX*>& v, bool closed, MINMAXLIST* chains) {
  const std::size_t n = v.size();
  const std::size_t edges = closed ? n : n - 1;
  std::vector<int> rises(edges, 0);
  for (std::size_t i = 0; i < edges; ++i) {
    const VERTEX* a = v[i];
    const VERTEX* b = v[(i + 1) % n];
    rises[i] = above(b, a) ? 1 : above(a, b) ? -1 : 0;
  }
  // An edge without length goes with the stretch it lies in.
  std::size_t known = 0;
  while (known < edges && rises[known] == 0) ++known;
  if (known == edges) return;
  for (std::size_t k = 1; k <= edges; ++k) {
    const std::size_t i = (known + k) % edges;
    if (rises[i] == 0) rises[i] = rises[(i + edges - 1) % edges];
  }
  std::size_t first = 0;
  if (closed) {
    // Start at a turn, so that no stretch is cut in two.
    while (first < edges && rises[first] == rises[(first + edges - 1) % edges]) ++first;
    if (first == edges) first = 0;
  }
  for (std::size_t done = 0; done < edges;) {
    const std::size_t s = (first + done) % edges;
    std::size_t length = 1;
    while (done + length < edges && rises[(s + length) % edges] == rises[s]) ++length;
    MINMAXLIST::append_minmax(v[s], v[(s + length) % n], 1, chains);
    done += length;
  }
}

// The current point of the chain and the x step to its next vertex.
struct Ahead {
  double dx, dy, nx, ny;
  bool none;
};

Ahead ahead_of(const MINMAX* m) {
  const VERTEX* n = m->next_vertex();
  if (n == nullptr) return {0.0, 0.0, m->x, m->y, true};
  return {n->x - m->x, n->y - m->y, n->x, n->y, false};
}

// A piece of the winding sweep, low end first.
struct Piece {
  double lx, ly, hx, hy;
  int weight;
  double x_at(double y) const {
    if (hy == ly) return lx;
    return lx + (hx - lx) * (y - ly) / (hy - ly);
  }
};

using Point = std::pair<double, double>;

// The winding number at (x, y) left of which the given pieces lie, their
// x taken at y.
int winding_left_of(const std::vector<const Piece*>& active, double x, double y) {
  int d = 0;
  for (const Piece* p : active) {
    if (p->x_at(y) < x) d -= p->weight;
  }
  return d;
}

bool reaches(int winding, int level) { return winding >= level; }

// A working copy of chain, measured from its current low vertex, unlinked
// and without tested neighbours.
std::unique_ptr<MINMAX> working_copy(MINMAX* chain) {
  auto copy = std::make_unique<MINMAX>(*chain);
  copy->start = chain->low;
  copy->parent = chain;
  copy->parent_source = chain->source;
  copy->tested_next = copy->tested_prev = nullptr;
  copy->next = copy->prev = nullptr;
  return copy;
}

void link_at_tail(MINMAXLIST* list, MINMAX* m) {
  m->prev = list->tail;
  m->next = nullptr;
  if (list->tail != nullptr)
    list->tail->next = m;
  else
    list->head = m;
  list->tail = m;
}

}  // namespace

VERTEX* MINMAX::next_vertex() const {
  if (low == nullptr || low == high) return nullptr;
  return step(low, direction);
}

int MINMAX::compare_minmaxs(const MINMAX* a, const MINMAX* b) {
  if (std::fabs(a->y - b->y) > kOrderTolerance) return a->y < b->y ? -1 : 1;
  if (std::fabs(a->x - b->x) > kOrderTolerance) return a->x < b->x ? -1 : 1;
  const bool a_done = a->low == a->high;
  const bool b_done = b->low == b->high;
  if (a_done || b_done) return a_done && b_done ? 0 : a_done ? -1 : 1;
  const Ahead na = ahead_of(a);
  const Ahead nb = ahead_of(b);
  if (na.dx == 0.0 && nb.dx == 0.0) return na.ny < nb.ny ? -1 : na.ny > nb.ny ? 1 : 0;
  if (na.dx <= 0.0 && 0.0 <= nb.dx) return -1;
  if (na.dx >= 0.0 && 0.0 >= nb.dx) return 1;
  const double sa = na.dy / na.dx;
  const double sb = nb.dy / nb.dx;
  if (sa != sb) return sa > sb ? -1 : 1;
  return na.nx < nb.nx ? -1 : na.nx > nb.nx ? 1 : 0;
}

MINMAX* MINMAX::prepend_minmax(MINMAX* chain) {
  std::unique_ptr<MINMAX> copy = working_copy(this);
  MINMAXLIST* holder = chain->list;
  copy->list = holder;
  copy->next = chain;
  copy->prev = chain->prev;
  if (chain->prev != nullptr)
    chain->prev->next = copy.get();
  else
    holder->head = copy.get();
  chain->prev = copy.get();
  return copy.release();
}

MINMAXLIST::~MINMAXLIST() {
  while (head != nullptr) {
    MINMAX* next = head->next;
    delete head;
    head = next;
  }
}

int MINMAXLIST::count() const {
  int n = 0;
  for (const MINMAX* m = head; m != nullptr; m = m->next) ++n;
  return n;
}

MINMAX* MINMAXLIST::append_minmax(VERTEX* a, VERTEX* b, int direction, MINMAXLIST* list) {
  if (above(a, b)) {
    std::swap(a, b);
    direction = -direction;
  }
  auto m = std::make_unique<MINMAX>();
  m->start = m->low = a;
  m->high = b;
  m->x = a->x;
  m->y = a->y;
  m->high_x = b->x;
  m->high_y = b->y;
  m->direction = direction;
  m->weight = direction;
  m->list = m->source = list;
  link_at_tail(list, m.get());
  return m.release();
}

MINMAX* MINMAXLIST::append_minmax(MINMAX* chain, MINMAXLIST* list) {
  std::unique_ptr<MINMAX> m = working_copy(chain);
  m->list = list;
  link_at_tail(list, m.get());
  return m.release();
}

void MINMAXLIST::remove_minmax(MINMAX* chain) {
  if (chain->prev != nullptr)
    chain->prev->next = chain->next;
  else
    head = chain->next;
  if (chain->next != nullptr)
    chain->next->prev = chain->prev;
  else
    tail = chain->prev;
  delete chain;
}

MINMAXLIST* MINMAXLIST::minmax_polylist(POLYLIST* list) {
  if (list == nullptr) return nullptr;
  auto chains = std::make_unique<MINMAXLIST>();
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    if (p->first == nullptr || p->first->next == p->first) continue;
    std::vector<VERTEX*> v;
    for (VERTEX* x = p->first; x != nullptr;) {
      v.push_back(x);
      x = x->next;
      if (x == p->first) break;
    }
    if (v.size() >= 2) append_chains(v, p->is_closed(), chains.get());
  }
  if (chains->head == nullptr) return nullptr;
  return chains.release();
}

void MINMAXLIST::reassign(MINMAXLIST* other) {
  if (other == nullptr || other->head == nullptr) return;
  other->head->prev = tail;
  if (tail != nullptr)
    tail->next = other->head;
  else
    head = other->head;
  tail = other->tail;
  other->head = other->tail = nullptr;
}

void MINMAXLIST::reassign() {
  for (MINMAX* m = head; m != nullptr; m = m->next) m->list = this;
}

void MINMAXLIST::do_sort_minmaxs() {
  std::vector<MINMAX*> all;
  for (MINMAX* m = head; m != nullptr; m = m->next) all.push_back(m);
  std::stable_sort(all.begin(), all.end(), [](const MINMAX* a, const MINMAX* b) {
    return MINMAX::compare_minmaxs(a, b) < 0;
  });
  head = tail = nullptr;
  for (MINMAX* m : all) link_at_tail(this, m);
}

int MINMAXLIST::split_polylist(int across_only, double& y_low, double& y_high) {
  std::vector<Edge> edges;
  for (MINMAX* m = head; m != nullptr; m = m->next) {
    for (VERTEX* v = m->low; v != m->high;) {
      VERTEX* w = step(v, m->direction);
      if (w == nullptr) break;
      VERTEX* from = v->next == w ? v : w;
      edges.push_back({from, m, std::min(v->y, w->y), std::max(v->y, w->y), std::min(v->x, w->x),
                       std::max(v->x, w->x)});
      v = w;
    }
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.ymin < b.ymin; });

  Insertions insert;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    for (std::size_t j = i + 1; j < edges.size() && edges[j].ymin <= e.ymax; ++j) {
      const Edge& f = edges[j];
      if (f.chain == e.chain) continue;  // a monotone chain never crosses itself
      if (across_only && f.chain->source == e.chain->source) continue;
      if (f.xmax < e.xmin || f.xmin > e.xmax) continue;
      test_edges(e, f, insert);
    }
  }

  bool changed = false;
  double lowest = 1e100, highest = -1e100;
  for (auto& [from, points] : insert) {
    const double y0 = std::min(from->y, from->next->y), y1 = std::max(from->y, from->next->y);
    if (!insert_points(from, points)) continue;
    changed = true;
    lowest = std::min(lowest, y0);
    highest = std::max(highest, y1);
  }
  if (!changed) return 0;
  // The chains whose polylines received vertices are re-cut.
  for (const Edge& e : edges) {
    if (insert.count(e.from) != 0) e.chain->state = kChainChanged;
  }
  y_low = lowest;
  y_high = highest;
  return 1;
}

void MINMAXLIST::update_minmaxlist(MINMAXLIST* list) {
  MINMAX* end = tail;
  for (MINMAX* m = head; m != nullptr;) {
    MINMAX* next = m == end ? nullptr : m->next;
    if (m->state != kChainChanged) {
      m->state = kChainSettled;
    } else if (m->next_vertex() == m->high) {
      m->state = 0;  // a single edge stays as it is
    } else {
      // The stretch walked from low to high, cut wherever the order turns
      // (a rounded crossing point can lie just off the line).
      VERTEX* s = m->low;
      int rising = 0;
      for (VERTEX* v = m->low; v != m->high;) {
        VERTEX* w = step(v, m->direction);
        const int r = above(w, v) ? 1 : above(v, w) ? -1 : rising;
        if (rising != 0 && r != rising) {
          append_minmax(m->direction > 0 ? s : v, m->direction > 0 ? v : s, 1, list);
          s = v;
        }
        rising = r;
        v = w;
      }
      append_minmax(m->direction > 0 ? s : m->high, m->direction > 0 ? m->high : s, 1, list);
      remove_minmax(m);
    }
    m = next;
  }
  reassign();
}

MINMAXLIST* MINMAXLIST::break_minmaxlist() {
  auto pieces = std::make_unique<MINMAXLIST>();
  for (MINMAX* m = head; m != nullptr; m = m->next) {
    for (VERTEX* v = m->low; v != m->high;) {
      VERTEX* w = step(v, m->direction);
      if (w == nullptr) break;
      // In the polyline's own order, so that the piece keeps its direction.
      if (v->next == w)
        append_minmax(v, w, 1, pieces.get());
      else
        append_minmax(w, v, 1, pieces.get());
      v = w;
    }
  }
  return pieces.release();
}

POLYLIST* MINMAXLIST::boolean_minmax(int level, MINMAXLIST* pieces) {
  std::unique_ptr<MINMAXLIST> owned(pieces);
  // Coincident pieces add their weights; opposite ones cancel.
  std::map<std::pair<Point, Point>, int> weights;
  if (pieces != nullptr) {
    for (const MINMAX* m = pieces->head; m != nullptr; m = m->next) {
      if (m->low->same_point(m->high)) continue;
      weights[{{m->low->x, m->low->y}, {m->high->x, m->high->y}}] += m->weight;
    }
  }
  std::vector<Piece> rising, flat;
  std::vector<double> levels;
  for (const auto& [ends, w] : weights) {
    if (w == 0) continue;
    const Piece p{ends.first.first, ends.first.second, ends.second.first, ends.second.second, w};
    (p.ly == p.hy ? flat : rising).push_back(p);
    levels.push_back(p.ly);
    levels.push_back(p.hy);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::sort(rising.begin(), rising.end(),
            [](const Piece& a, const Piece& b) { return a.ly < b.ly; });
  std::sort(flat.begin(), flat.end(), [](const Piece& a, const Piece& b) { return a.ly < b.ly; });

  std::vector<std::pair<Point, Point>> kept;  // region on the left
  std::vector<const Piece*> active, below;
  std::size_t nextRising = 0, nextFlat = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const double y = levels[k];
    below = active;
    active.erase(
        std::remove_if(active.begin(), active.end(), [y](const Piece* p) { return p->hy <= y; }),
        active.end());
    while (nextRising < rising.size() && rising[nextRising].ly == y)
      active.push_back(&rising[nextRising++]);

    // Flat pieces at this level: the region above against the one below.
    for (; nextFlat < flat.size() && flat[nextFlat].ly == y; ++nextFlat) {
      const Piece& p = flat[nextFlat];
      const double xm = (p.lx + p.hx) / 2;
      const bool up = reaches(winding_left_of(active, xm, y), level);
      const bool down = reaches(winding_left_of(below, xm, y), level);
      if (up == down) continue;
      if (up)
        kept.push_back({{p.lx, p.ly}, {p.hx, p.hy}});
      else
        kept.push_back({{p.hx, p.hy}, {p.lx, p.ly}});
    }
    if (k + 1 == levels.size()) break;

    // The band up to the next level, left to right.
    const double ym = (y + levels[k + 1]) / 2;
    std::sort(active.begin(), active.end(), [ym](const Piece* a, const Piece* b) {
      const double xa = a->x_at(ym), xb = b->x_at(ym);
      if (std::fabs(xa - xb) > kSameX * (1.0 + std::fabs(xa))) return xa < xb;
      // A band too thin to tell pieces from a common start apart: compare
      // them where the lower of the two ends.
      const double top = std::min(a->hy, b->hy);
      return a->x_at(top) < b->x_at(top);
    });
    int d = 0;
    for (const Piece* p : active) {
      const int g = d - p->weight;
      if (p->ly == y && reaches(d, level) != reaches(g, level)) {
        if (reaches(g, level))
          kept.push_back({{p->hx, p->hy}, {p->lx, p->ly}});
        else
          kept.push_back({{p->lx, p->ly}, {p->hx, p->hy}});
      }
      d = g;
    }
  }

  // Linking: every kept piece leaves from its first point.
  std::map<Point, std::vector<std::size_t>> leaving;
  for (std::size_t i = 0; i < kept.size(); ++i) leaving[kept[i].first].push_back(i);
  bool breakup = false;
  for (const auto& [point, out] : leaving) breakup = breakup || out.size() > 1;

  auto result = std::make_unique<POLYLIST>(0u, 0.0, 0.0);
  std::vector<bool> used(kept.size(), false);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (used[i]) continue;
    auto polyline = std::make_unique<POLYLINE>();
    const Point start = kept[i].first;
    std::size_t piece = i;
    for (;;) {
      used[piece] = true;
      auto v =
          std::make_unique<VERTEX>(DPOINT{kept[piece].first.first, kept[piece].first.second}, 0);
      polyline->append_vertex(v.get(), 1);
      v.release();
      const Point end = kept[piece].second;
      if (end == start) break;
      const auto at = leaving.find(end);
      std::size_t following = kept.size();
      if (at != leaving.end()) {
        for (std::size_t candidate : at->second) {
          if (!used[candidate]) {
            following = candidate;
            break;
          }
        }
      }
      if (following == kept.size()) {
        korvoit::slicer::thread_state().booleanFailure = 1;
        return nullptr;
      }
      piece = following;
    }
    polyline->close_polyline();
    result->append_polyline(polyline.get());
    polyline.release();
  }
  if (breakup) result->breakup_polylist();
  result->update_all_extents();
  return result.release();
}

POLYLIST* scanline_boolean_polylists(POLYLIST* a, POLYLIST* b, int operation) {
  std::unique_ptr<POLYLIST> first(a);
  std::unique_ptr<POLYLIST> second(b);
  const int level = operation == 2 ? 2 : 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<MINMAXLIST> chains(MINMAXLIST::minmax_polylist(first.get()));
    std::unique_ptr<MINMAXLIST> other(MINMAXLIST::minmax_polylist(second.get()));
    if (chains == nullptr && other == nullptr) return nullptr;
    const bool two = chains != nullptr && other != nullptr;
    const std::uint32_t layer = chains != nullptr ? first->layer : second->layer;
    if (chains == nullptr) {
      chains = std::move(other);
    } else if (two) {
      chains->reassign(other.get());
      chains->reassign();
    }

    chains->do_sort_minmaxs();
    double y_low = 0.0, y_high = 1e100;
    for (int pass = 0; pass < kMaxSplitPasses; ++pass) {
      if (chains->split_polylist(two && pass == 0 && attempt == 0 ? 1 : 0, y_low, y_high) == 0)
        break;
      chains->update_minmaxlist(chains.get());
      chains->do_sort_minmaxs();
    }
    std::unique_ptr<MINMAXLIST> pieces(chains->break_minmaxlist());
    pieces->do_sort_minmaxs();
    std::unique_ptr<POLYLIST> result(MINMAXLIST::boolean_minmax(level, pieces.release()));
    if (korvoit::slicer::thread_state().booleanFailure == 0) {
      if (result != nullptr) result->layer = layer;
      return result.release();
    }
    korvoit::slicer::thread_state().booleanFailure = 0;
  }
  // Both attempts failed: the first operand stands for the result.
  if (first != nullptr) return first.release();
  return second.release();
}
