#include "korvoit/zsliceNT/booleanisor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void SegsStarting::add(SegsStarting* to, int count) {
  edges.push_back(LineEntry{to, count});
  if (to->point.x < min_x)
    min_x = to->point.x;
  else if (to->point.x > max_x)
    max_x = to->point.x;
}

bool engine_coordinate_ok(float c) { return std::fabs(c) < kEngineCoordinateLimit; }

Booleanisor::Booleanisor(float grid_spacing) : grid(grid_spacing) {}

float Booleanisor::snap(float c) const {
  const float s = c / grid;
  const double rounded = c > 0.0f ? static_cast<double>(s) + 0.5 : static_cast<double>(s) - 0.5;
  return static_cast<float>(static_cast<int>(rounded)) * grid;
}

SegsStarting* Booleanisor::get_start(const PbVec2f& point, int& created) {
  if (!engine_coordinate_ok(point.x)) out_of_range(point.x);
  if (!engine_coordinate_ok(point.y)) out_of_range(point.y);
  const PbVec2f snapped(snap(point.x), snap(point.y));
  if (SegsStarting** found = hash.find(snapped)) {
    created = 0;
    return *found;
  }
  SegsStarting* v = allocator_.alloc();
  v->point = snapped;
  v->min_x = v->max_x = snapped.x;
  hash.insert(snapped, v);
  created = 1;
  return v;
}

SegsStarting* Booleanisor::add_start(const PbVec2f& point) {
  int created = 0;
  SegsStarting* v = get_start(point, created);
  if (created) vertices.push_back(v);
  return v;
}

void Booleanisor::insert(SegsStarting* a, SegsStarting* b, int direction) {
  if (a == b) return;  // both ends snapped to one vertex: the edge vanishes
  SegsStarting* lower = a;
  if (is_above(a, b)) {
    lower = b;
    b = a;
    direction = direction == 0 ? 1 : 0;
  }
  lower->add(b, direction);
  extent_changed(lower);
}

void Booleanisor::add_poly(const Polylist2f& list, int reverse) {
  const int direction = reverse ? 1 : 0;
  int points = 0;
  for (int p = 0; p < list.size(); ++p) points += list[p].size();
  hash.reserve(hash.entries + points);
  std::vector<SegsStarting*> ring;
  for (int p = 0; p < list.size(); ++p) {
    const Polyline2f& poly = list[p];
    const int n = poly.size();
    if (n < 2) continue;
    ring.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      ring[i] = add_start(poly[i]);
      ring[i]->tag = poly.tag;
    }
    for (int i = 0; i < n; ++i) insert(ring[i], ring[(i + 1 == n) ? 0 : i + 1], direction);
  }
}

void Booleanisor::add_seg(const PbVec2f& p, const PbVec2f& q) {
  SegsStarting* a = add_start(p);
  SegsStarting* b = add_start(q);
  insert(a, b, 0);
}

void Booleanisor::clear() {
  in_pass_ = false;  // nothing to keep from an interrupted pass
  end_passes();
  vertices.resize(0);
  allocator_.clear();
  spare_.clear();
  hash.reset();
}

void Booleanisor::extract(Polylist2f& result, int level) {
  sort_vertices();
  begin_passes();
  do {
    changed = 0;
    start_pass();
    intersection_pass();
  } while (changed);
  end_passes();
  for (int i = 0; i < vertices.count; ++i) vertices[i]->index = i;
  make_symmetric();
  remove_opposite_edges();
  winding_pass();
  trace(result, level);
  clear();
}

void Booleanisor::sort_vertices() {
  // Vertices are distinct snapped points, so the order is total and any sort
  // gives the same array. The keys sit beside the positions so that
  // comparing does not chase pointers.
  const int n = vertices.count;
  struct Keyed {
    float y, x;
    int made;  // position before sorting
  };
  std::vector<Keyed> keyed(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keyed[i] = Keyed{vertices[i]->point.y, vertices[i]->point.x, i};
  std::sort(keyed.begin(), keyed.end(),
            [](const Keyed& a, const Keyed& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  for (int s = 0; s < n; ++s) vertices[keyed[s].made]->index = s;

  // Every later step walks the vertices in this order: the records move to
  // fresh blocks in the same order, so that those walks read memory in
  // sequence instead of all over the blocks filled while adding.
  std::vector<SegsStarting*> moved(static_cast<std::size_t>(n));
  for (int s = 0; s < n; ++s) moved[s] = spare_.alloc();
  for (int i = 0; i < n; ++i) {
    SegsStarting* from = vertices[i];
    SegsStarting* to = moved[from->index];
    to->edges.take(from->edges);
    for (LineEntry& entry : to->edges) entry.to = moved[entry.to->index];
    to->min_x = from->min_x;
    to->max_x = from->max_x;
    to->point = from->point;
    to->tag = from->tag;
    to->index = from->index;
  }
  hash.reset();
  hash.reserve(n);
  for (int s = 0; s < n; ++s) {
    vertices[s] = moved[s];
    hash.insert(moved[s]->point, moved[s]);
  }
  std::swap(allocator_, spare_);
  spare_.clear();
}

void Booleanisor::out_of_range(float value) {
  // The engine must not keep half a boolean for the next caller.
  clear();
  throw EngineRangeError(value);
}
