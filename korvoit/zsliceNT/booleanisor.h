// The vertex-graph boolean engine. Every input edge goes into one planar
// graph whose vertices are snapped to a grid and found again through a hash;
// the graph is split at every crossing and at every vertex lying on an edge,
// each directed edge learns the winding number of the region on its right,
// and the result is traced along the edges of the requested winding level.
// Self-intersections, touching and overlapping polygons and repeated edges are
// all resolved by that one rule.
//
// Coordinates handed to the engine must stay within kEngineCoordinateLimit
// (whole grid steps stay exact in single precision there); a point beyond it
// empties the engine and throws EngineRangeError.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "korvoit/zsliceNT/block_allocator.h"
#include "korvoit/zsliceNT/dyn_array.h"
#include "korvoit/zsliceNT/pb_vec.h"
#include "korvoit/zsliceNT/point_hash.h"
#include "korvoit/zsliceNT/polyline2f.h"

struct SegsStarting;

// One edge of the graph, kept at one of its ends. While edges are added and
// split, count is the direction (0: from this vertex up to `to`, 1: from `to`
// down to this vertex); once every edge sits at its start vertex, count is
// the winding number of the region just to the right of the edge.
struct LineEntry {
  SegsStarting* to = nullptr;
  int count = 0;
};

// The edge list of a vertex: a growable array whose first few entries live
// in the vertex record itself. Nearly every vertex keeps one or two edges, so
// the engine makes no heap allocation per vertex and reads a vertex and its
// edges from one place.
class EdgeList {
 public:
  int count = 0;

 private:
  // Beside count, so that the two ints share one eight-byte slot.
  int capacity_ = kInline;

 public:
  EdgeList() = default;
  EdgeList(const EdgeList&) = delete;
  EdgeList& operator=(const EdgeList&) = delete;

  LineEntry& operator[](int i) { return data_[i]; }
  const LineEntry& operator[](int i) const { return data_[i]; }
  LineEntry* begin() { return data_; }
  LineEntry* end() { return data_ + count; }
  const LineEntry* begin() const { return data_; }
  const LineEntry* end() const { return data_ + count; }

  void push_back(const LineEntry& v) {
    if (count == capacity_) grow();
    data_[count++] = v;
  }
  // Takes over the entries of other, which is left empty.
  void take(EdgeList& other) {
    heap_.reset();
    data_ = inline_;
    capacity_ = kInline;
    count = other.count;
    if (other.heap_) {
      heap_ = std::move(other.heap_);
      data_ = heap_.get();
      capacity_ = other.capacity_;
    } else {
      for (int i = 0; i < count; ++i) inline_[i] = other.inline_[i];
    }
    other.data_ = other.inline_;
    other.capacity_ = kInline;
    other.count = 0;
  }

  // Removes entry i by moving the last entry into its place.
  void remove_swap_last(int i) {
    --count;
    if (i != count) data_[i] = data_[count];
  }

 private:
  static constexpr int kInline = 3;
  void grow() {
    const int grown = capacity_ * 2;
    std::unique_ptr<LineEntry[]> storage(new LineEntry[static_cast<std::size_t>(grown)]);
    for (int i = 0; i < count; ++i) storage[i] = data_[i];
    heap_ = std::move(storage);
    data_ = heap_.get();
    capacity_ = grown;
  }

  LineEntry inline_[kInline];
  LineEntry* data_ = inline_;
  std::unique_ptr<LineEntry[]> heap_;
};

// One vertex of the graph.
struct SegsStarting {
  EdgeList edges;
  float min_x = 0.0f;  // x extent of the vertex and the far ends of its
  float max_x = 0.0f;  // edges, only ever widened
  PbVec2f point;       // snapped position
  int tag = 0;         // tag of the last input polyline through the vertex

  // Position in the sorted vertex array (set when the array is sorted and
  // again once no more vertices are made), and the strips of the crossing
  // search's x index that list the vertex (first > last: none).
  int index = 0;
  int col_first = 1;
  int col_last = 0;

  // Change tracking of the crossing search (see boolean_intersect.cpp):
  // the search clock when the vertex, its edges or its extent last changed,
  // and when a sweep of its edges last ended with nothing split (0: never).
  std::uint32_t stamp = 0;
  std::uint32_t swept = 0;

  void add(SegsStarting* to, int count);
};

// Vertex order: U is above V when U.y > V.y, or U.y = V.y and U.x > V.x.
inline bool is_above(const SegsStarting* u, const SegsStarting* v) {
  return u->point.y > v->point.y || (u->point.y == v->point.y && u->point.x > v->point.x);
}

// Largest coordinate magnitude the engine takes, in its own units: every whole
// number up to 2^24 is exact in single precision, so snapped vertices stay
// distinct and the hash and snapping arithmetic stay defined.
inline constexpr float kEngineCoordinateLimit = 16777216.0f;

// Whether a coordinate is finite and within the engine's limit.
bool engine_coordinate_ok(float c);

// A coordinate beyond kEngineCoordinateLimit (or not finite) reached the
// engine; the engine has emptied itself. value is the coordinate in the
// engine's units: the caller knows what they stand for and words the error.
class EngineRangeError : public std::range_error {
 public:
  explicit EngineRangeError(float coordinate)
      : std::range_error("coordinate beyond the range of the polygon engine"), value(coordinate) {}
  float value;
};

class Booleanisor {
 public:
  float grid;       // snap spacing
  int changed = 0;  // set when a pass split an edge

  explicit Booleanisor(float grid_spacing);

  // Adds every polyline of at least 2 points as a ring of edges (reversed
  // when reverse is non-zero); each vertex takes the polyline's tag.
  void add_poly(const Polylist2f& list, int reverse);
  // Adds one edge p -> q.
  void add_seg(const PbVec2f& p, const PbVec2f& q);

  // The vertex at the snapped point, made (and listed) when new.
  SegsStarting* add_start(const PbVec2f& point);
  // The vertex at the snapped point, made when new (created = 1) but not
  // listed: the caller lists it (as add_start does) and sets its tag.
  SegsStarting* get_start(const PbVec2f& point, int& created);
  // Adds the edge a -> b at its lower end; a zero-length edge vanishes.
  void insert(SegsStarting* a, SegsStarting* b, int direction);

  // Runs the whole boolean and appends the boundary between winding numbers
  // level and level + 1 to result (outer contours counter-clockwise, holes
  // clockwise); leaves the engine empty.
  void extract(Polylist2f& result, int level);

  // Drops everything added so far.
  void clear();

  // The snapped value of one coordinate.
  float snap(float c) const;

  int vertex_count() const { return vertices.count; }
  // Passes the crossing search of the last boolean took (tests).
  int passes() const { return pass_; }

  // The crossing search and the winding pass use x-indexed searches, and the
  // crossing search's later passes test an edge only where something changed
  // since it was last found clean; off, they scan every vertex between an
  // edge's ends on every pass as the plain algorithm does. Both give the
  // same graph; the switch exists so tests can compare them.
  void set_indexed_search(bool on) { indexed_ = on; }

 private:
  BlockAllocator<SegsStarting, 500> allocator_;
  BlockAllocator<SegsStarting, 500> spare_;  // the records move here once sorted
  DynArray<SegsStarting*> vertices;
  Hash<PbVec2f, SegsStarting*, Pbvec2fHash2> hash;
  bool indexed_ = true;

  // Crossing search (boolean_intersect.cpp). During the passes the vertex
  // array lives in done_ (below the vertex in hand) and todo_ (from it on,
  // back to front), each entry with a copy of the vertex's x extent.
  struct Slot {
    SegsStarting* v;
    float min_x, max_x;
  };
  // An entry of a strip: the vertex with its position beside it, so that
  // searches in a strip compare without chasing the pointer.
  struct Keyed {
    float y, x;
    SegsStarting* v;
  };
  struct ColumnIndex {
    float x0 = 0.0f;
    float width = 1.0f;
    int columns = 0;
    std::vector<std::vector<Keyed>> lists;  // each in vertex order
    int column_of(float x) const;
  };
  std::vector<Slot> done_;
  std::vector<Slot> todo_;
  bool in_pass_ = false;
  bool columns_wanted_ = false;
  ColumnIndex columns_;
  Slot& slot(int k);
  int pass_count() const;
  void seek(int k);
  void begin_passes();
  void build_columns();
  void end_passes();
  void extent_changed(SegsStarting* v);
  void index_vertex(SegsStarting* v);
  void widen(SegsStarting* v, float x);
  void intersection_pass();
  // Pass tracking: the clock, the pass under way, the vertices changed during
  // the previous pass (in vertex order) and during this one (as they came),
  // and where the vertex in hand lies among the former.
  std::uint32_t clock_ = 0;
  std::uint32_t pass_start_ = 0;
  int pass_ = 0;
  bool tracking_ = false;
  std::vector<Keyed> changed_before_;
  std::vector<Keyed> changed_now_;
  std::size_t before_at_ = 0;
  void start_pass();
  void mark_changed(SegsStarting* v);
  void mark_swept(SegsStarting* v);
  bool changed_between(const SegsStarting* P, const SegsStarting* Q, float lo, float hi,
                       std::vector<SegsStarting*>& near);
  int find_vertex_index(const SegsStarting* v) const;
  int first_above(const SegsStarting* m) const;
  void insert_vertex(SegsStarting* m, int u);
  void sort_vertices();

  // Winding and tracing (boolean_winding.cpp).
  void make_symmetric();
  void remove_opposite_edges();
  void winding_pass();
  void band_counts_scanned(std::vector<int>& delta) const;
  void band_counts_indexed(std::vector<int>& delta) const;
  void trace(Polylist2f& result, int level);

  [[noreturn]] void out_of_range(float value);
};
