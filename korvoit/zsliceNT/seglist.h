// One layer's boundary pieces: the list the triangle cuts fill, that is
// sorted and condensed before its pieces are joined into contours
// (POLYLIST, polylist.h), and that the re-orientation sweep rebuilds so that
// material lies to the left of every piece.
//
// Usual order for one layer: SEGLIST(layer, bottom, top), append_segment(s, 1)
// per cut piece, sort_seglist(), condense_seglist(), then
// POLYLIST(list, reorient, misoriented, gaps_fatal), which consumes the list.
// Re-orientation: SEGLIST(contours, 1), sort_seglist(), condense_seglist(),
// split_seglist(), reorient_seglist(list, misoriented).
//
// Ownership: a list owns its segments (deleting the list deletes them).
// Failures end the slicer run through errexit (errors 4002 to 4023).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "korvoit/zsliceNT/segment.h"

class POLYLIST;
class STREAM;

class SEGLIST {
 public:
  SEGMENT* head = nullptr;
  SEGMENT* tail = nullptr;  // equals head while the list is closed into a ring
  std::uint32_t layer;
  DPOINT max;  // box maximum
  double top_z;
  DPOINT min;  // box minimum
  double bottom_z;

  // Empty list with the empty box (min 1e100, max 0).
  SEGLIST(std::uint32_t layer, double bottom_z, double top_z);
  // Every non-zero step of every polyline of contours (closing steps
  // included) as a segment of the given count; takes the contours' layer,
  // box and z range. The contour list is left as it is.
  SEGLIST(const POLYLIST* contours, int count);
  // Deletes every segment still in the list.
  ~SEGLIST();
  SEGLIST(const SEGLIST&) = delete;
  SEGLIST& operator=(const SEGLIST&) = delete;

  bool empty() const { return head == nullptr; }

  // Links s after the tail; the list owns it from then on. With widen
  // non-zero the box grows to hold both ends. Fails the run with #4015 on a
  // closed list; s then stays the caller's (hold it in a unique_ptr and
  // release it after the call).
  SEGLIST* append_segment(SEGMENT* s, int widen);

  // Sorts into the order of SEGMENT::compare_segments (stable, in place).
  void sort_seglist();
  // On a sorted list: coincident neighbours are combined, pieces whose
  // counts cancel are deleted.
  void condense_seglist();
  // Splits the segments at all mutual crossings.
  void split_seglist();

  // One step of the re-orientation sweep; cursor is the first segment not
  // yet reached (in/out). Returns the active list, or null once every
  // segment has been retired (active is then deleted).
  static SEGLIST* resort_seglist(SEGLIST* active, SEGLIST* retired, SEGMENT*& cursor);
  // Re-assigns directions by a sweep (even-odd): consumes list and returns a
  // new sorted list. With a null misoriented pointer a misoriented piece
  // fails the run (#4018, #4021); otherwise *misoriented is set to 1.
  static SEGLIST* reorient_seglist(SEGLIST* list, int* misoriented);

  // Closes the list into a ring (tail = head) / opens it again. Return head.
  SEGMENT* close_seglist();
  SEGMENT* open_seglist();

  // Appends a closed polygon: one segment of count 1 per pair of differing
  // consecutive points, and the closing one. The run of points ends at the
  // first null. Returns list.
  static SEGLIST* append_polygon(SEGLIST* list, std::initializer_list<const DPOINT*> points);

  // One layer of a text segment file, or null at its end.
  static SEGLIST* read_ascii_seglist(STREAM* stream);
  // Not supported: fails the run with #4014.
  static SEGLIST* read_binary_seglist(STREAM* stream);

  // Debug text through dump(); checks the list's links (#4006 to #4009).
  void dump_seglist() const;

 private:
  void widen(const DPOINT& p);
};
