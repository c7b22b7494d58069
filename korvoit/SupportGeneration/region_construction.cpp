#include "korvoit/SupportGeneration/region_construction.h"

#include "korvoit/SupportGeneration/ctl2odf_status.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/o_polylist.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/plane_predicates.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/thin_overhang.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/SupportGeneration/vertical_lines.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Lowest-perimeter tolerance when the rule is off: far above any part
// (100 inches, or 2540 millimetres), so every triangle reaches low.
constexpr float kNoLowestPerimeterInches = 100.0f;
constexpr float kNoLowestPerimeterMillimetres = 2540.0f;
// Segments whose direction vectors' cross product is this small are taken as
// parallel by the overlap test.
constexpr double kParallelCross = 1e-6;
// Outline points closer than this (grid units, 3-D) are merged before a
// record is written.
constexpr int kCloseOutlinePoints = 5;
// A walk round one vertex of a sound mesh ends long before this; the bound
// keeps a broken fan from turning forever.
constexpr int kFanWalkLimit = 1000;

// The element after it in a first-to-last walk of l (null after the last).
LIST_ITEM* next_in(const LIST& l, const LIST_ITEM* it) { return it == l.last ? nullptr : it->next; }

template <class T>
T* data_of(const LIST_ITEM* it) {
  return static_cast<T*>(it->data);
}

// One of the triangle's six segment ends lies at or below the limit.
bool reaches_low(const N_TRIANGLE* t, float limit) {
  for (const N_SEGMENT* s : t->segments) {
    if (s == nullptr) continue;
    if (s->ends[0]->z <= limit || s->ends[1]->z <= limit) return true;
  }
  return false;
}

bool has_all_segments(const N_TRIANGLE* t) {
  return t->segments[0] != nullptr && t->segments[1] != nullptr && t->segments[2] != nullptr;
}

// The triangle growth would cross s into: its first triangle when that is not
// in the region yet, else its second (null on an open edge or when both are).
N_TRIANGLE* candidate_across(const N_SEGMENT* s) {
  if (s->triangles[0] != nullptr && !s->triangles[0]->is_it(kTriInRegion)) return s->triangles[0];
  if (s->triangles[1] != nullptr && !s->triangles[1]->is_it(kTriInRegion)) return s->triangles[1];
  return nullptr;
}

// The triangle outside a down-facing region along s: its first triangle
// unless that one is down-facing, then its second.
N_TRIANGLE* outer_triangle(const N_SEGMENT* s) {
  N_TRIANGLE* first = s->triangles[0];
  if (first != nullptr && !first->is_it(kTriDownFacing)) return first;
  return s->triangles[1];
}

// The triangle's segment that joins a and b; null when it has none.
N_SEGMENT* segment_joining(const N_TRIANGLE* t, const O_VERTEX* a, const O_VERTEX* b) {
  for (N_SEGMENT* s : t->segments) {
    if (s == nullptr) continue;
    if ((s->ends[0] == a && s->ends[1] == b) || (s->ends[0] == b && s->ends[1] == a)) return s;
  }
  return nullptr;
}

double length_3d(const N_SEGMENT* s) {
  const double dx = s->ends[1]->x - s->ends[0]->x;
  const double dy = s->ends[1]->y - s->ends[0]->y;
  const double dz = s->ends[1]->z - s->ends[0]->z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Counts the vertices lower than an end of s met while walking round s's
// second end from the triangle outside s, up to the triangle outside next.
int lower_vertices_round_end(const N_SEGMENT* s, const N_SEGMENT* next) {
  const O_VERTEX* e = s->ends[1];
  N_TRIANGLE* start = outer_triangle(s);
  N_TRIANGLE* stop = next != nullptr ? outer_triangle(next) : nullptr;
  N_TRIANGLE* t = start;
  const N_SEGMENT* current = s;
  int counted = 0;
  for (int steps = 0; t != nullptr && steps < kFanWalkLimit; ++steps) {
    const O_VERTEX* v = other_vertex(t, current);
    if (v == nullptr) break;
    if (v->z < s->ends[0]->z || v->z < s->ends[1]->z) ++counted;
    N_SEGMENT* across = segment_joining(t, e, v);
    if (across == nullptr) break;
    N_TRIANGLE* beyond = across->triangles[0] != t ? across->triangles[0] : across->triangles[1];
    if (beyond == nullptr || beyond == t || beyond == stop || beyond == start) break;
    t = beyond;
    current = across;
  }
  return counted;
}

// std::fmax / std::fmin as plain comparisons (the library calls dominate the
// overlap test otherwise), passing over a NaN argument as they do. Which of
// two equal zeros comes back does not matter to the < tests they feed.
inline float max_of(float a, float b) { return (a < b || a != a) ? b : a; }
inline float min_of(float a, float b) { return (b < a || a != a) ? b : a; }

// A segment's XY extent, for the quick rejection of the crossing test.
struct XYBox {
  float min_x, max_x, min_y, max_y;
};

XYBox box_of(const N_SEGMENT* s) {
  const O_VERTEX* p = s->ends[0];
  const O_VERTEX* q = s->ends[1];
  return XYBox{min_of(p->x, q->x), max_of(p->x, q->x), min_of(p->y, q->y), max_of(p->y, q->y)};
}

bool boxes_apart(const XYBox& a, const XYBox& b) {
  return a.max_x < b.min_x || b.max_x < a.min_x || a.max_y < b.min_y || b.max_y < a.min_y;
}

// The XY crossing test of two mesh segments (see doesnt_overlap); a_box is
// box_of(a).
bool segments_cross(const N_SEGMENT* a, const XYBox& a_box, const N_SEGMENT* b) {
  if (boxes_apart(a_box, box_of(b))) return false;
  const O_VERTEX* a1 = a->ends[0];
  const O_VERTEX* a2 = a->ends[1];
  const O_VERTEX* b1 = b->ends[0];
  const O_VERTEX* b2 = b->ends[1];
  for (const O_VERTEX* p : {a1, a2})
    for (const O_VERTEX* q : {b1, b2})
      if (p->x == q->x && p->y == q->y) return false;
  const double adx = double{a2->x} - a1->x, ady = double{a2->y} - a1->y;
  const double bdx = double{b2->x} - b1->x, bdy = double{b2->y} - b1->y;
  const double cross = adx * bdy - ady * bdx;
  if (std::fabs(cross) <= kParallelCross) return false;
  const double t = ((double{b1->x} - a1->x) * bdy - (double{b1->y} - a1->y) * bdx) / cross;
  const double x = a1->x + t * adx;
  const double y = a1->y + t * ady;
  return between(x, a1->x, a2->x) && between(x, b1->x, b2->x) && between(y, a1->y, a2->y) &&
         between(y, b1->y, b2->y);
}

// The segments of the growing region's front and boundary by the cells of a
// square XY grid that their boxes touch, so that the overlap test looks only
// at the segments near the candidate edge instead of walking the lists.
// Two boxes that are not apart share a point and so a cell, and
// segments_cross rejects every pair whose boxes are apart: the answer is the
// one the walk gives. Mirrors the lists' segments (duplicates included); the
// vertices do not move while a region grows, so a segment leaves the cells it
// entered.
//
// The cells are an open-addressed table of cell keys over a pool of segment
// vectors; clear() empties both but keeps their storage, so the next region
// of the pass grows without asking the allocator for every cell again.
class SegmentCells {
 public:
  // side: the cells' side in grid units, a power of two (see cell_side_for).
  explicit SegmentCells(float side) : inverse_side_(1.0f / side) {}

  void add(const N_SEGMENT* s) {
    CellRange r;
    if (!cells_of(box_of(s), r)) {
      everywhere_.push_back(s);
      return;
    }
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) cell_for(key_of(cx, cy)).push_back(s);
  }

  void remove(const N_SEGMENT* s) {
    CellRange r;
    if (!cells_of(box_of(s), r)) {
      erase_one(everywhere_, s);
      return;
    }
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
        std::vector<const N_SEGMENT*>* cell = find_cell(key_of(cx, cy));
        if (cell != nullptr) erase_one(*cell, s);
      }
    }
  }

  void clear() {
    for (const std::size_t slot : used_slots_) slots_[slot].cell = kNoCell;
    used_slots_.clear();
    for (std::size_t i = 0; i < cells_in_use_; ++i) pool_[i].clear();
    cells_in_use_ = 0;
    everywhere_.clear();
  }

  // Whether edge (of box edge_box) crosses a segment held here. An edge whose
  // box is too large (or not a number) to look up by cells is tried against
  // every segment held.
  bool crosses(const N_SEGMENT* edge, const XYBox& edge_box) const {
    for (const N_SEGMENT* s : everywhere_)
      if (segments_cross(edge, edge_box, s)) return true;
    if (cells_in_use_ == 0) return false;
    CellRange r;
    if (!cells_of(edge_box, r)) {
      for (std::size_t i = 0; i < cells_in_use_; ++i)
        for (const N_SEGMENT* s : pool_[i])
          if (segments_cross(edge, edge_box, s)) return true;
      return false;
    }
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
        const std::vector<const N_SEGMENT*>* cell = find_cell(key_of(cx, cy));
        if (cell == nullptr) continue;
        for (const N_SEGMENT* s : *cell)
          if (segments_cross(edge, edge_box, s)) return true;
      }
    }
    return false;
  }

 private:
  // A box over more cells than this is kept (or looked up) outside the
  // cells: a long edge would cost more cell visits than it saves.
  static constexpr std::int64_t kMaxCells = 64;
  // Coordinates beyond this (grid units) are not put into cells.
  static constexpr float kMaxCoordinate = 1.0e9f;
  static constexpr std::uint32_t kNoCell = UINT32_MAX;
  static constexpr std::size_t kFirstTableSize = 256;  // a power of two

  struct CellRange {
    std::int64_t x0, y0, x1, y1;
  };
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t cell = kNoCell;  // index into pool_
  };

  bool cells_of(const XYBox& b, CellRange& r) const {
    for (const float v : {b.min_x, b.max_x, b.min_y, b.max_y})
      if (!(std::fabs(v) <= kMaxCoordinate)) return false;  // NaN fails too
    r.x0 = cell_of(b.min_x);
    r.x1 = cell_of(b.max_x);
    r.y0 = cell_of(b.min_y);
    r.y1 = cell_of(b.max_y);
    return (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) <= kMaxCells;
  }

  // floor(v / side) for |v| <= kMaxCoordinate, without the library call:
  // the side is a power of two, so the product with its inverse is the
  // quotient exactly, and the truncated quotient is a float as well.
  std::int64_t cell_of(float v) const {
    const float q = v * inverse_side_;
    const auto cell = static_cast<std::int64_t>(q);
    return q < static_cast<float>(cell) ? cell - 1 : cell;
  }

  static std::uint64_t key_of(std::int64_t cx, std::int64_t cy) {
    return static_cast<std::uint64_t>(cx) << 32 ^ static_cast<std::uint32_t>(cy);
  }

  // Neighbouring cells differ in the low bits of both halves of the key; the
  // multiply spreads them over the table's index bits.
  std::size_t first_slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }

  const std::vector<const N_SEGMENT*>* find_cell(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = first_slot(key);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.cell == kNoCell) return nullptr;
      if (slot.key == key) return &pool_[slot.cell];
    }
  }
  std::vector<const N_SEGMENT*>* find_cell(std::uint64_t key) {
    return const_cast<std::vector<const N_SEGMENT*>*>(
        static_cast<const SegmentCells*>(this)->find_cell(key));
  }

  std::vector<const N_SEGMENT*>& cell_for(std::uint64_t key) {
    // At most half full, so that every probe ends soon at a free slot.
    if ((used_slots_.size() + 1) * 2 > slots_.size()) grow_table();
    std::size_t i = first_slot(key);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.cell == kNoCell) break;
      if (slot.key == key) return pool_[slot.cell];
    }
    if (cells_in_use_ == pool_.size()) pool_.emplace_back();
    slots_[i] = Slot{key, static_cast<std::uint32_t>(cells_in_use_)};
    used_slots_.push_back(i);
    return pool_[cells_in_use_++];
  }

  void grow_table() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstTableSize : old.size() * 2, Slot{});
    used_slots_.clear();
    for (const Slot& slot : old) {
      if (slot.cell == kNoCell) continue;
      std::size_t i = first_slot(slot.key);
      while (slots_[i].cell != kNoCell) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
      used_slots_.push_back(i);
    }
  }

  static void erase_one(std::vector<const N_SEGMENT*>& v, const N_SEGMENT* s) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (*it == s) {
        *it = v.back();
        v.pop_back();
        return;
      }
    }
  }

  float inverse_side_;
  std::vector<Slot> slots_;                          // the table; empty until the first add
  std::vector<std::size_t> used_slots_;              // slots holding a key, for clear()
  std::vector<std::vector<const N_SEGMENT*>> pool_;  // cells' segments, reused
  std::size_t cells_in_use_ = 0;                     // pool_[0 .. cells_in_use_) hold a key's cell
  std::vector<const N_SEGMENT*> everywhere_;
};

// The growing region's front: segments waiting to be crossed, taken first in
// first out, and taken out from the middle when the region closes round them.
// A vector with holes in place of a LIST so that the pass does not allocate
// an element per segment; reused from region to region.
class Front {
 public:
  bool empty() const { return live_ == 0; }
  void push(N_SEGMENT* s) {
    items_.push_back(s);
    ++live_;
  }
  // The oldest segment still waiting; the front must not be empty.
  N_SEGMENT* pop() {
    while (items_[head_] == nullptr) ++head_;
    N_SEGMENT* s = items_[head_++];
    --live_;
    if (live_ == 0) {
      items_.clear();
      head_ = 0;
    }
    return s;
  }
  // Takes the oldest occurrence of s out; false when s is not waiting.
  bool take(const N_SEGMENT* s) {
    for (std::size_t i = head_; i < items_.size(); ++i) {
      if (items_[i] == s) {
        items_[i] = nullptr;
        if (--live_ == 0) {
          items_.clear();
          head_ = 0;
        }
        return true;
      }
    }
    return false;
  }
  void clear() {
    items_.clear();
    head_ = 0;
    live_ = 0;
  }

 private:
  std::vector<N_SEGMENT*> items_;  // taken ones are null
  std::size_t head_ = 0;           // items_ before it are all taken
  std::size_t live_ = 0;
};

// The median XY extent of a segment, taken from at most this many
// triangles spread evenly over the mesh: the cell side only sets how fast the
// crossing test finds its candidates, never its answer.
constexpr int kCellSideSampleTriangles = 4096;

// Cells for the segments of the first count triangles: a power of two near
// half the median XY extent of a segment, so that a typical segment covers
// a few cells and a cell holds few segments (the median, because a few long
// cap triangles do not tell how crowded the mesh is).
float cell_side_for(LinkedArray<N_TRIANGLE>& triangles, int count) {
  constexpr float kSmallestSide = 1.0f;
  constexpr float kLargestSide = 65536.0f;
  if (count <= 0) return kSmallestSide;
  const int step = count > kCellSideSampleTriangles ? count / kCellSideSampleTriangles : 1;
  std::vector<float> extents;
  extents.reserve(static_cast<std::size_t>(count / step + 1) * 3);
  for (int i = 0; i < count; i += step) {
    for (const N_SEGMENT* s : triangles[static_cast<std::uint32_t>(i)].segments) {
      if (s == nullptr) continue;
      const XYBox b = box_of(s);
      const float extent = std::max(b.max_x - b.min_x, b.max_y - b.min_y);
      if (std::isfinite(extent)) extents.push_back(extent);
    }
  }
  if (extents.empty()) return kSmallestSide;
  const auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
  std::nth_element(extents.begin(), middle, extents.end());
  float side = kSmallestSide;
  while (side * 2.0f <= *middle / 2.0f && side < kLargestSide) side *= 2.0f;
  return side;
}

// doesnt_overlap for a list of segments that cells holds.
int doesnt_overlap_by_cells(const N_TRIANGLE* candidate, const N_SEGMENT* s,
                            const SegmentCells& cells) {
  if (korvoit::regionfinding::state().dont_check_overlap) return 1;
  const N_SEGMENT* edge =
      candidate->segments[0] == s ? candidate->segments[1] : candidate->segments[0];
  if (edge == nullptr) return 1;
  return cells.crosses(edge, box_of(edge)) ? 0 : 1;
}

// Puts the triangle into the growing region.
void join_region(N_TRIANGLE* t, LIST& region, MASTER_GRID& master) {
  region.append(t);
  master.mark_boxes(t);
  t->flags |= kTriInRegion;
}

void release_vlines(LIST& vlines) {
  for (LIST_ITEM* it = vlines.first; it; it = next_in(vlines, it)) delete data_of<GUSSET_BASE>(it);
  vlines.clear();
}

bool write_tag(std::FILE* file, std::string_view tag) {
  return std::fwrite(tag.data(), 1, tag.size(), file) == tag.size();
}

}  // namespace

int find_regions(std::FILE* file, std::string_view tag, LinkedArray<N_TRIANGLE>& triangles,
                 int count, RegionTest test, float min_area, MASTER_GRID& master, float height) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  const bool upfacing_pass = tag == kOdfTagUpfacing;
  ctl2odf_status_text(upfacing_pass ? "Constructing Upfacing surfaces: \n"
                                    : "Constructing downfacing regions: \n");

  float tolerance = rf.LowestPerimeterSupportTolerance;
  if (rf.SupportLowestPerimeterOnly == 0.0f) {
    tolerance = *inch_part() ? kNoLowestPerimeterInches : kNoLowestPerimeterMillimetres;
    rf.LowestPerimeterSupportTolerance = tolerance;
  }
  const float limit = tolerance + height;
  const bool lowest_only = rf.SupportLowestPerimeterOnly != 0.0f;
  // Values other than 0 and 1 switch surface regions off altogether.
  const bool suppressed = lowest_only && rf.SupportLowestPerimeterOnly != 1.0f;
  // The platform holds up what rests on it: no down-facing region grows
  // there.
  auto held_by_platform = [&](const N_TRIANGLE* t) {
    return !upfacing_pass && t->is_it(kTriOnPlatform);
  };
  auto low_enough = [&](const N_TRIANGLE* t) {
    return !lowest_only || (!suppressed && reaches_low(t, limit));
  };

  for (int i = 0; i < count; ++i) {
    N_TRIANGLE& t = triangles[static_cast<std::uint32_t>(i)];
    t.flags &= static_cast<std::uint16_t>(~kTriInRegion);
    for (N_SEGMENT* s : t.segments)
      if (s != nullptr) s->mark = 0;
  }

  LIST region;
  Front front;
  LIST boundary;
  const float cell_side = cell_side_for(triangles, count);
  // The front and the boundary together, by grid cell: a candidate is
  // refused when its edge crosses a segment of either list, so one look-up
  // in their union answers both.
  SegmentCells cells(cell_side);
  int region_counter = -1;
  for (int i = 0; i < count; ++i) {
    if (rf.abortCtl2odf) return 0;
    ctl2odf_status_percent(i, count);
    N_TRIANGLE* seed = &triangles[static_cast<std::uint32_t>(i)];
    if (seed->is_it(kTriInRegion) || !has_all_segments(seed) || !test(seed) || !low_enough(seed) ||
        held_by_platform(seed))
      continue;

    join_region(seed, region, master);
    for (N_SEGMENT* s : seed->segments) {
      front.push(s);
      cells.add(s);
      s->mark = 1;
    }
    while (!front.empty()) {
      if (rf.abortCtl2odf) return 0;
      N_SEGMENT* s = front.pop();
      cells.remove(s);
      N_TRIANGLE* candidate = candidate_across(s);
      const bool accepted = candidate != nullptr && has_all_segments(candidate) &&
                            (!upfacing_pass || master.test_boxes(candidate)) &&
                            doesnt_overlap_by_cells(candidate, s, cells) &&
                            (test(candidate) || (!upfacing_pass && accept_anyway(candidate))) &&
                            low_enough(candidate) && !held_by_platform(candidate);
      if (!accepted) {
        boundary.append(s);
        cells.add(s);
        continue;
      }
      join_region(candidate, region, master);
      // Segments crossed or closed round become interior; nothing reads the
      // interior, so they are only dropped from the front.
      for (N_SEGMENT* other : candidate->segments) {
        if (other == s) continue;
        if (other->mark && front.take(other)) {
          cells.remove(other);
        } else {
          front.push(other);
          cells.add(other);
        }
        other->mark = 1;
      }
    }
    int result = 0;
    if (boundary.count > 2)
      result = construct_region(file, tag, &boundary, nullptr, &region, master, min_area,
                                &region_counter);
    boundary.clear();
    cells.clear();
    region.clear();
    master.reset();
    if (result != 0) return -1;
  }
  ctl2odf_status_text("done!\n");
  return 0;
}

int doesnt_overlap(const N_TRIANGLE* candidate, const N_SEGMENT* s, LIST* list) {
  if (korvoit::regionfinding::state().dont_check_overlap) return 1;
  const N_SEGMENT* edge =
      candidate->segments[0] == s ? candidate->segments[1] : candidate->segments[0];
  if (edge == nullptr || list == nullptr) return 1;
  const XYBox edge_box = box_of(edge);
  for (LIST_ITEM* it = list->first; it; it = next_in(*list, it))
    if (segments_cross(edge, edge_box, data_of<N_SEGMENT>(it))) return 0;
  return 1;
}

int construct_region(std::FILE* file, std::string_view tag, LIST* boundary, LIST* /*unused*/,
                     LIST* region_triangles, MASTER_GRID& master, float min_area,
                     int* region_counter) {
  const bool upfacing = tag == kOdfTagUpfacing;
  if (!upfacing) ++*region_counter;

  LIST polygons;
  SeperateSegmentsIntoPolygons(boundary, &polygons);
  if (polygons.count == 0) return 0;

  O_POLYLIST polylist;
  LIST vlines;
  Segments2Polylist(&polygons, &polylist);
  FixPolygonDirection(&polygons, &polylist);
  AddMissingTriangles(region_triangles, &polylist);

  int result = 0;
  // The outline sum is twice the enclosed area (Segments2Polylist's polygons
  // keep the shoelace sum); the minimum is compared with it as it stands.
  const bool small = std::fabs(polylist.calculate_area()) < min_area;
  const bool kept =
      !small || (!upfacing && TestAsmallRegion(&polygons, korvoit::regionfinding::state().t_len));
  if (kept) {
    if (!upfacing) {
      MakeVlines(&polygons, &vlines);
      MarkFlags2(region_triangles);
    }
    polylist.calculate_extents();
    polylist.calculate_area();
    bool written = true;
    if (!upfacing) {
      OverhangRgn overhang;
      const bool thin = IsThinRegion(&polylist, &overhang) != 0;
      const bool overhanging =
          korvoit::regionfinding::state().Enbl_RemoveOverhangRegions && !thin &&
          overhang.TestForOverhangRegion(*region_counter, region_triangles, polygons);
      written = !thin && !overhanging;
    }
    if (written)
      result = SetUpZGrid2(file, tag, &polylist, &vlines, region_triangles, &polygons, master);
  }
  release_vlines(vlines);
  ClearPList(&polylist);
  ClearListList(&polygons);
  return result;
}

int TestAsmallRegion(LIST* polygons, float length) {
  korvoit::mesh::State& mesh_state = korvoit::mesh::state();
  if (polygons == nullptr || polygons->first == nullptr) return 1;
  LIST& first_polygon = *data_of<LIST>(polygons->first);
  const int n = first_polygon.count;
  double perimeter = 0.0;
  for (LIST_ITEM* it = first_polygon.first; it; it = next_in(first_polygon, it))
    perimeter += length_3d(data_of<N_SEGMENT>(it));
  if (mesh_state.debug) korvoit::print_output(stdout, "\n border seg n %d len %f ", n, perimeter);

  int with_lower = 0;
  int total = 0;
  for (LIST_ITEM* p = polygons->first; p; p = next_in(*polygons, p)) {
    LIST& polygon = *data_of<LIST>(p);
    for (LIST_ITEM* it = polygon.first; it; it = next_in(polygon, it)) {
      const LIST_ITEM* following = next_in(polygon, it);
      if (following == nullptr) following = polygon.first;
      const int counted =
          lower_vertices_round_end(data_of<N_SEGMENT>(it), data_of<N_SEGMENT>(following));
      total += counted;
      if (counted > 0) ++with_lower;
    }
  }
  if (mesh_state.debug) korvoit::print_output(stdout, " ver %d totsup %d", with_lower, total);

  const double limit = length;
  const bool dropped = (perimeter < limit && with_lower > 0) ||
                       (perimeter < 2 * limit && with_lower > 1) ||
                       (perimeter < 5 * limit && n > 3 && n / 2 < with_lower);
  if (dropped && mesh_state.debug) korvoit::print_output(stdout, "  -dropped ");
  return dropped ? 0 : 1;
}

void SeperateSegmentsIntoPolygons(LIST* segments, LIST* polygons) {
  while (segments->first != nullptr) {
    auto polygon = std::make_unique<LIST>();
    N_SEGMENT* start = data_of<N_SEGMENT>(segments->first);
    segments->first->remove();
    polygon->append(start);
    const O_VERTEX* p = start->ends[0];
    const O_VERTEX* q = start->ends[1];
    while (q != p) {
      LIST_ITEM* found = nullptr;
      for (LIST_ITEM* it = segments->first; it; it = next_in(*segments, it)) {
        N_SEGMENT* s = data_of<N_SEGMENT>(it);
        if (s->ends[0] == q) {
          found = it;
          break;
        }
        if (s->ends[1] == q) {
          std::swap(s->ends[0], s->ends[1]);
          found = it;
          break;
        }
      }
      if (found == nullptr) break;
      N_SEGMENT* s = data_of<N_SEGMENT>(found);
      found->remove();
      polygon->append(s);
      q = s->ends[1];
    }
    // Two segments or fewer enclose nothing.
    if (polygon->count > 2) polygons->append(polygon.release());
  }
}

void Segments2Polylist(LIST* polygons, O_POLYLIST* polylist) {
  for (LIST_ITEM* p = polygons->first; p; p = next_in(*polygons, p)) {
    LIST& polygon = *data_of<LIST>(p);
    auto line = std::make_unique<O_POLYLINE>();
    for (LIST_ITEM* it = polygon.first; it; it = next_in(polygon, it))
      line->vertices.append(data_of<N_SEGMENT>(it)->ends[0]);
    line->close();
    polylist->polygons.append(line.release());
  }
}

void FixPolygonDirection(LIST* polygons, O_POLYLIST* polylist) {
  std::vector<LIST*> loops;
  std::vector<LIST_ITEM*> lines;
  for (LIST_ITEM* p = polygons->first; p; p = next_in(*polygons, p))
    loops.push_back(data_of<LIST>(p));
  for (LIST_ITEM* l = polylist->polygons.first; l; l = next_in(polylist->polygons, l))
    lines.push_back(l);
  const std::size_t n = std::min(loops.size(), lines.size());
  if (n == 0) return;

  std::size_t exterior = 0;
  double largest = -1.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double magnitude = std::fabs(data_of<O_POLYLINE>(lines[k])->calculate_area());
    if (magnitude > largest) {
      largest = magnitude;
      exterior = k;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    auto* line = data_of<O_POLYLINE>(lines[k]);
    const bool reverse = k == exterior ? line->area < 0.0 : line->area >= 0.0;
    if (reverse) {
      line->vertices.reverse();
      line->calculate_area();
      ReverseSegs(loops[k]);
    }
    loops[k]->flag = k == exterior ? 1 : 0;
  }
  if (lines[exterior] != polylist->polygons.first) {
    void* line = lines[exterior]->data;
    lines[exterior]->remove();
    polylist->polygons.prepend(line);
  }
}

void ReverseSegs(LIST* polygon) {
  for (LIST_ITEM* it = polygon->first; it; it = next_in(*polygon, it)) {
    N_SEGMENT* s = data_of<N_SEGMENT>(it);
    std::swap(s->ends[0], s->ends[1]);
  }
  polygon->reverse();
}

void AddMissingTriangles(LIST* region_triangles, O_POLYLIST* polylist) {
  polylist->calculate_extents();
  const double min_x = polylist->min[0], max_x = polylist->max[0];
  const double min_y = polylist->min[1], max_y = polylist->max[1];
  auto outside = [&](const O_VERTEX* v) {
    return v->x < min_x || v->x > max_x || v->y < min_y || v->y > max_y;
  };
  bool added = false;
  for (LIST_ITEM* it = region_triangles->first; it; it = next_in(*region_triangles, it)) {
    O_VERTEX *a, *b, *c;
    data_of<N_TRIANGLE>(it)->vertices(&a, &b, &c);
    if (a == nullptr || b == nullptr || c == nullptr) continue;
    if (!outside(a) && !outside(b) && !outside(c)) continue;
    auto line = std::make_unique<O_POLYLINE>();
    line->vertices.append(a);
    line->vertices.append(c);
    line->vertices.append(b);
    line->close();
    polylist->polygons.append(line.release());
    added = true;
    if (korvoit::mesh::state().verbose)
      korvoit::print_output(stdout, "WARNING: adding missing triangle\n");
  }
  if (added) polylist->calculate_extents();
}

int IsThinRegion(O_POLYLIST* polylist, OverhangRgn* overhang) {
  std::vector<std::vector<const O_VERTEX*>> outlines;
  for (LIST_ITEM* l = polylist->polygons.first; l; l = next_in(polylist->polygons, l)) {
    O_POLYLINE* line = data_of<O_POLYLINE>(l);
    std::vector<const O_VERTEX*> points;
    for (LIST_ITEM* it = line->vertices.first; it; it = next_in(line->vertices, it))
      points.push_back(data_of<O_VERTEX>(it));
    outlines.push_back(std::move(points));
  }

  // The two vertices of one polyline that lie farthest apart in XY.
  const O_VERTEX* a = nullptr;
  const O_VERTEX* b = nullptr;
  double farthest = 0.0;
  for (const auto& points : outlines) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      for (std::size_t j = i + 1; j < points.size(); ++j) {
        const double dx = double{points[j]->x} - points[i]->x;
        const double dy = double{points[j]->y} - points[i]->y;
        const double d = dx * dx + dy * dy;
        if (d > farthest) {
          farthest = d;
          a = points[i];
          b = points[j];
        }
      }
    }
  }
  if (a == nullptr) return 1;

  const double ux = double{b->x} - a->x, uy = double{b->y} - a->y;
  const double chord = std::sqrt(farthest);
  double most_negative = 0.0;
  double most_positive = 0.0;
  for (const auto& points : outlines) {
    for (const O_VERTEX* v : points) {
      if (v == a || v == b) continue;
      const double d = (ux * (double{v->y} - a->y) - uy * (double{v->x} - a->x)) / chord;
      if (d < most_negative) {
        most_negative = d;
      } else if (d > most_positive) {
        most_positive = d;
      }
    }
  }
  const double width = std::fabs(most_negative) + most_positive;
  if (overhang != nullptr) overhang->SetRectEnvelopeWidth(width);
  return korvoit::regionfinding::state().ThinRegionFactor >= width ? 1 : 0;
}

void MarkFlags2(LIST* region_triangles) {
  for (LIST_ITEM* it = region_triangles->first; it; it = next_in(*region_triangles, it)) {
    N_TRIANGLE* t = data_of<N_TRIANGLE>(it);
    O_VERTEX *a, *b, *c;
    t->vertices(&a, &b, &c);
    for (const O_VERTEX* v : {a, b, c})
      if (v != nullptr) set(v, kVtxSupported);
    for (N_SEGMENT* s : t->segments)
      if (s != nullptr) s->set(kSegTaken);
  }
}

void ClearListList(LIST* polygons) {
  for (LIST_ITEM* it = polygons->first; it; it = next_in(*polygons, it)) delete data_of<LIST>(it);
  polygons->clear();
}

void ClearPList(O_POLYLIST* polylist) {
  for (LIST_ITEM* it = polylist->polygons.first; it; it = next_in(polylist->polygons, it))
    delete data_of<O_POLYLINE>(it);
  polylist->polygons.clear();
}

int SetUpZGrid2(std::FILE* file, std::string_view tag, O_POLYLIST* polylist, LIST* vlines,
                LIST* /*region_triangles*/, LIST* polygons, MASTER_GRID& master) {
  auto outline = std::make_unique<N_POLYLIST>(polylist);
  outline->remove_close_points_3D(kCloseOutlinePoints);
  SURFACE_GRID grid(std::move(outline));
  grid.mark_from(master);
  grid.reset_master(master);
  grid.mark_boxes_from_segs(polygons);

  if (tag == kOdfTagUpfacing)
    return write_tag(file, kOdfTagUpfacing) && grid.file_dump(file) == 0 ? 0 : -1;

  // A down-facing region: the SURFACE record of a region without stored
  // parameters or lines, its grid and its vertical lines.
  bool ok = write_tag(file, kOdfTagSurface) && write_an_empty_support_lines(file) == 0 &&
            grid.file_dump(file) == 0;
  const std::int32_t lines = vlines != nullptr ? vlines->count : 0;
  ok = ok && std::fwrite(&lines, sizeof lines, 1, file) == 1;
  if (vlines != nullptr)
    for (LIST_ITEM* it = vlines->first; ok && it; it = next_in(*vlines, it))
      ok = data_of<GUSSET_BASE>(it)->file_dump(file) == 0;
  return ok ? 0 : -1;
}
