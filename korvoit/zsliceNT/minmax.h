// The scan-line boolean engine of the slicer's contour lists, the one the
// option newBool off selects: every polyline is cut into chains that rise
// monotonically (lowest y first, x breaking ties), crossing and overlapping
// edges get a vertex in both polylines, the chains are broken into pieces
// that meet only at their ends, a sweep from left to right counts winding
// numbers and keeps the pieces that bound the region of the requested level,
// and the kept pieces are linked end to end into new polylines.
//
// The engine changes its input polylines (crossing vertices are inserted
// into them). Linking that cannot close a polyline sets the slicer state's
// booleanFailure flag and gives null; the caller decides what to do then.
#pragma once

class MINMAXLIST;
class POLYLIST;
class VERTEX;

// One monotone chain of a polyline, or a piece of one.
class MINMAX {
 public:
  MINMAX* tested_next = nullptr;  // the neighbour pair last tested for crossings
  VERTEX* start = nullptr;        // where the piece now being measured began
  MINMAX* tested_prev = nullptr;
  int weight = 0;  // starts as direction; coincident pieces add theirs
  double x = 0.0;  // the current low point
  double y = 0.0;
  unsigned state = 0;  // 0 new, 1 its polyline received vertices, 255 settled
  MINMAX* next = nullptr;
  int direction = 1;  // +1 when the polyline runs from low to high here, -1 otherwise
  MINMAXLIST* list = nullptr;
  MINMAXLIST* source = nullptr;
  MINMAX* prev = nullptr;
  MINMAX* parent = nullptr;
  MINMAXLIST* parent_source = nullptr;
  VERTEX* low = nullptr;   // current lower vertex
  VERTEX* high = nullptr;  // upper end
  double high_x = 0.0;
  double high_y = 0.0;

  // The vertex after low along the chain (null when low is high).
  VERTEX* next_vertex() const;
  // The chain order at the current points: -1 when a comes first, 1 when b
  // does, 0 when they are equal (points within 0.001 count as one).
  static int compare_minmaxs(const MINMAX* a, const MINMAX* b);
  // A working copy of this chain inserted before chain in chain's list.
  MINMAX* prepend_minmax(MINMAX* chain);
};

// A doubly linked list of chains; owns them (never their vertices).
class MINMAXLIST {
 public:
  MINMAX* head = nullptr;
  MINMAX* tail = nullptr;

  MINMAXLIST() = default;
  ~MINMAXLIST();
  MINMAXLIST(const MINMAXLIST&) = delete;
  MINMAXLIST& operator=(const MINMAXLIST&) = delete;

  int count() const;

  // The chains of every polyline of list in polyline order; null when there
  // are none. The chains refer to list's vertices.
  static MINMAXLIST* minmax_polylist(POLYLIST* list);
  // Appends the chains of other and empties it.
  void reassign(MINMAXLIST* other);
  // Makes this list the holder of every chain.
  void reassign();
  // Sorts the chains in chain order.
  void do_sort_minmaxs();
  // One crossing pass: every edge of every chain is tested against the
  // edges of the other chains whose y range it meets (with across_only set,
  // not against chains of the same source); crossing and overlap points are
  // put into both polylines. 1 when vertices were inserted. On return
  // y_low and y_high hold the lowest and highest y touched (unchanged when
  // nothing was).
  int split_polylist(int across_only, double& y_low, double& y_high);
  // Re-cuts every chain in state 1 into the monotone chains of its stretch,
  // appended to list; every other chain is marked settled.
  void update_minmaxlist(MINMAXLIST* list);
  // The pieces of the chains: one per edge, with the chain's direction.
  // The caller owns the new list.
  MINMAXLIST* break_minmaxlist();
  // The boundary of the region whose winding number reaches level (1 the
  // union, 2 the intersection of two inputs). Consumes pieces. Null, with
  // the failure flag set, when the kept pieces do not close into polylines;
  // null also when nothing is kept.
  static POLYLIST* boolean_minmax(int level, MINMAXLIST* pieces);

  // A new chain between a and b (swapped, with the direction negated, when
  // a lies above b), appended to list.
  static MINMAX* append_minmax(VERTEX* a, VERTEX* b, int direction, MINMAXLIST* list);
  // A working copy of chain appended to list.
  static MINMAX* append_minmax(MINMAX* chain, MINMAXLIST* list);
  // Unlinks chain and deletes it.
  void remove_minmax(MINMAX* chain);
};

// The scan-line boolean of two contour lists (operation 1 union, 2
// intersection), either may be null; consumes both. A failed linking is
// tried once more; when that fails too, a comes back as it is (b deleted),
// or b when there is no a.
POLYLIST* scanline_boolean_polylists(POLYLIST* a, POLYLIST* b, int operation);
