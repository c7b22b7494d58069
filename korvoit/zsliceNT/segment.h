// One straight piece of a layer's boundary, as the cut of one triangle leaves
// it, with the ordering, merging and splitting rules the segment list
// (seglist.h) is built on.
//
// A segment is stored bottom-up: start is the lower end (smaller y; at equal
// y the smaller or equal x), end the upper one. Its true direction is kept in
// the sign of count: positive runs start to end, negative end to start; the
// magnitude is the number of coincident copies. Ends are compared by exact
// equality everywhere, without tolerance.
//
// Ownership: a segment is allocated singly with new and owned by the SEGLIST
// it is linked into (parent); deleting a linked segment unlinks it first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvoit/zsliceNT/slice_numeric.h"

class SEGLIST;
class TRANSFORMATION;

// Bits of SEGMENT::flags.
inline constexpr std::uint32_t SEGMENT_INTERIOR =
    1;  // deleted, not retired, when the sweep leaves it
inline constexpr std::uint32_t SEGMENT_SETTLED = 2;   // orientation fixed during the current sweep
inline constexpr std::uint32_t SEGMENT_UNTESTED = 4;  // still to be tested for crossings

class SEGMENT {
 public:
  SEGLIST* parent = nullptr;  // the list holding the segment; null while in none
  SEGMENT* next = nullptr;
  SEGMENT* prev = nullptr;
  DPOINT start;  // lower end
  DPOINT sweep;  // crossing with the current sweep line; equal to start outside a sweep
  DPOINT end;    // upper end
  std::uint32_t flags;
  std::int32_t count;  // multiplicity, signed by the true direction
  std::uint32_t attribute =
      0;  // attribute of the cut triangle (0, 1, 2), handed to contour vertices

  // Segment from p1 to p2. The lower point becomes the start; count is
  // stored as given when p1 is the start, negated otherwise.
  SEGMENT(const DPOINT& p1, const DPOINT& p2, int count, std::uint32_t flags = 0);
  // The same from two x, y pairs (the pieces of a triangle cut).
  SEGMENT(const double* p1, const double* p2, int count, std::uint32_t flags = 0);
  // Unlinks the segment from its list when it has one.
  ~SEGMENT();
  SEGMENT(const SEGMENT&) = delete;
  // Each cut of a layer makes and drops a segment per triangle it meets:
  // storage comes from the slicer's free list (contour_free_lists.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  SEGMENT& operator=(const SEGMENT&) = delete;

  // The list order: sweep y, sweep x, direction (cross product of a and b,
  // negative puts a first), end y, end x. 0 means coincident pieces.
  static int compare_segments(const SEGMENT* a, const SEGMENT* b);
  // Order on sweep x alone, then direction.
  static int compare_segments1(const SEGMENT* a, const SEGMENT* b);

  // keep.count += gone.count; gone is unlinked and deleted. Returns keep.
  static SEGMENT* combine_segments(SEGMENT* keep, SEGMENT* gone);
  // s.count -= n; a count of 0 unlinks and deletes s. Returns s, or null
  // when it was deleted.
  static SEGMENT* deplete_segment(SEGMENT* s, int n);
  // Takes the segment out of its list (head and tail moved on), clears parent;
  // its own next and prev are left as they were.
  void delink_segment();
  // Restores the start/end rule after end was moved: swaps the ends (and
  // negates count, resets sweep) when end now lies below start.
  void renew_segment();

  // Inserts s into p's list at its place in front of p, searching backward;
  // an equal segment absorbs s. Returns the segment now holding s.
  static SEGMENT* preorder_segment(SEGMENT* s, SEGMENT* p);
  // Mirror image: inserts s at its place behind p, searching forward.
  static SEGMENT* postorder_segment(SEGMENT* p, SEGMENT* s);
  // Splits s at a point on it, keeping the list ordered. Returns the segment
  // from which a scan continues. Fails the run with #4003 when a piece
  // coincides with its neighbour.
  static SEGMENT* split_segment(SEGMENT* s, const DPOINT& point);

  // Stable merge sort of a closed ring starting at first; returns the head of
  // the sorted ring. Allocates nothing.
  static SEGMENT* sort_segments(SEGMENT* first);
  // Merges two sorted rings; returns the head of the merged ring.
  static SEGMENT* merge_segments(SEGMENT* a, SEGMENT* b);
  // Cuts a ring in two at its middle; returns the head of the second ring,
  // or null for a ring of one segment.
  static SEGMENT* bisect_segments(SEGMENT* ring);

  // Maps the two points of a segment in place by the plane part of t.
  static void transform_segment(DPOINT points[2], const TRANSFORMATION& t);

  // Debug text through dump(); checks the links around the segment.
  void dump_segment() const;
};
