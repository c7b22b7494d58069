// One layer's contours: a list of POLYLINEs (polyline.h) with the layer's
// number, box and z range. Built from a layer's segments, passed through the
// clean-up, offset and boolean steps (most of which consume their input list
// and return a new one), written to the slice file as one contour record and
// destroyed.
//
// Ownership: a list owns its polylines. A list may sit in a chain of lists
// (POLYLIST_CHAIN, a part's stored layers); deleting it unlinks it there.
// Failures end the slicer run through errexit (errors 5003 to 5051).
#pragma once

#include <cstdint>
#include <vector>

#include "korvoit/zsliceNT/polyline.h"

class SEGLIST;
class STREAM;

class POLYLIST;

// The first and last list of a chain of lists; the holder (a part) embeds it
// and hands its address to POLYLIST::link_into_chain.
struct POLYLIST_CHAIN {
  POLYLIST* first = nullptr;
  POLYLIST* last = nullptr;
};

// Forms of a contour record (newWritePolylist mode).
inline constexpr int POLYLIST_CONTOUR_FORM = 0;  // points in reverse, with a terminator per contour
inline constexpr int POLYLIST_VECTOR_FORM = 1;   // every edge as x1 y1 x2 y2 (support vectors)

// Terminator pair of a contour in high-fidelity records: the float 2^32.
inline constexpr std::uint32_t kContourTerminatorBits = 0x4F800000u;
// Terminator pair of a contour in 16-bit records.
inline constexpr std::uint16_t kContourTerminatorWord = 0xFFFFu;

class POLYLIST {
 public:
  POLYLINE* head = nullptr;
  POLYLINE* tail = nullptr;
  DPOINT max = {kEmptyBoxMax, kEmptyBoxMax};
  double top_z;
  DPOINT min = {kEmptyBoxMin, kEmptyBoxMin};
  double bottom_z;
  POLYLIST* next = nullptr;  // chain of lists
  POLYLIST_CHAIN* owner = nullptr;
  POLYLIST* prev = nullptr;
  std::uint32_t layer;
  double area = 0.0;       // sum of the polyline areas, valid after calcPolyArea
  std::int32_t split = 0;  // set when an intersection fell apart into several polylines

  // Empty list with the empty box.
  POLYLIST(std::uint32_t layer, double bottom_z, double top_z);
  // Copy of every polyline (POLYLINE(source, reverse)) with the source's
  // layer, box and z range. A null source gives an empty list with layer 0,
  // top z 0 and bottom z 1e100.
  POLYLIST(const POLYLIST* source, int reverse);
  // Plain copy whose every vertex (x, y) becomes (x*u + y*v, y*u - x*v),
  // rounded as slice coordinates, unless rotation (u, v) is exactly (1, 0).
  POLYLIST(const POLYLIST* source, const DPOINT& rotation);
  // Contours from a sorted (and usually condensed) segment list; consumes
  // segments. reorient non-zero uses pieces against their direction (#5019
  // to #5022 without a misoriented flag, else *misoriented = 1); gaps_fatal
  // non-zero fails the run (#5023) when a chain cannot be closed, else the
  // chain stays open.
  POLYLIST(SEGLIST* segments, int reorient, int* misoriented, int gaps_fatal);
  // Unlinks the list from its chain and deletes every polyline.
  ~POLYLIST();
  POLYLIST(const POLYLIST&) = delete;
  POLYLIST& operator=(const POLYLIST&) = delete;

  bool empty() const { return head == nullptr; }

  // Links p after the tail (the list owns it from then on) and widens the
  // box by p's box. Fails the run with #5051 on a circular list; p then stays
  // the caller's. Returns p.
  POLYLINE* append_polyline(POLYLINE* p);
  int polyline_count() const;
  // Sums the polyline areas into area (deleting polylines without vertices).
  double calcPolyArea();
  // Recomputes the box of every polyline and list along the chain from here.
  void update_all_extents();
  // Widens the box to hold both points.
  void update_extents(const DPOINT& min_point, const DPOINT& max_point);
  // Closes every open polyline whose last vertex lies on its first.
  void close_polylist();
  // Appends a copy of every polyline of other (left as it is); null adds nothing.
  void appendPolylist(const POLYLIST* other);

  // Writes the list as one contour record (tag, word count, words) of a
  // slice file; an empty list writes nothing. Returns 0; a short write fails
  // the run with the system's error text.
  int write_polylist(STREAM* stream, int tag);
  int newWritePolylist(STREAM* stream, int tag, int mode);

  // Closed, reversed polylines from contours given as x, y float pairs, each
  // ending with a repeat of its first pair; count counts floats.
  static POLYLIST* convertToPolylist(int count, const float* floats);
  // Every polyline reversed in place, then its pairs from the first vertex,
  // the first pair again and (-1, -1); count counts pairs.
  static void convertPolylistToVectorList(POLYLIST* list, int& count, std::vector<float>& floats);

  // Not supported: fails the run (#0000).
  static POLYLIST* read_ascii_polylist(STREAM* stream);
  // One layer of a binary contour file, or null at its end marker. Every read
  // is checked; a short or invalid input fails the run.
  static POLYLIST* read_binary_polylist(STREAM* stream);
  // The vertex step of that reader: count x, y pairs of raw float bits.
  static void processVertices(const std::uint32_t* bits, int count, POLYLINE* polyline);

  // The self-describing form (polylist_internal.cpp): z range, contour
  // count, then per contour its closure byte, vertex count and float pairs.
  // The writer fails the run (#5046 to #5050) on a short write and returns
  // 0; the reader reads one list back, checking every read and every count
  // against the bytes the file still holds (a short or invalid input fails
  // the run), and returns it (owned by the caller).
  int write_internal_polylist(STREAM* stream) const;
  static POLYLIST* read_internal_polylist(STREAM* stream);

  // Appends the list at the end of chain (the list must be in no chain).
  void link_into_chain(POLYLIST_CHAIN* chain);

  // Debug text through dump(); fails the run on broken links.
  void dump_polylist() const;

  // ---- Clean-up of a layer's contours (polylist_degap.cpp,
  // polylist_smooth.cpp, polylist_reorient.cpp, vert_track.cpp) ----

  // Closes open chains by joining nearest ends (last to first; with reorient
  // also first to first and last to last, reversing one chain). Consumes
  // list; returns a new list of closed rings (empty for an empty input, null
  // for a null one). A bridged gap sets *missing (#5052 without it), a
  // reversed chain *misoriented (#5053/#5054 without it).
  static POLYLIST* degap_polylist(POLYLIST* list, int reorient, int* missing, int* misoriented);
  // Removes repeated and collinear vertices of every ring in place and drops
  // rings left with fewer than three vertices. Returns list, or null after
  // deleting it when no polyline is left.
  static POLYLIST* smooth_polylist(POLYLIST* list);
  // Rebuilds the contours through the segment sweep so that material lies to
  // their left, then splits self-touching rings. Consumes a non-empty list
  // and returns a new one; a null or empty list gives null (an empty list
  // stays the caller's).
  static POLYLIST* reorient_polylist(POLYLIST* list, int* misoriented);
  // Splits every ring that passes twice through one point into two rings.
  void breakup_polylist();
  // Raw-output clean-up: chains kept as they are, collinear vertices
  // removed, chains put into nearest-neighbour order. In place; returns list.
  static POLYLIST* smooth_raw_polylist(POLYLIST* list);

  // ---- Contour offsetting (polylist_offset.cpp). A positive distance moves
  // every contour to its left: material shrinks. Distance 0, a null list or
  // a list without polylines returns list itself; otherwise list is consumed
  // and a new list (possibly empty) or null is returned. ----

  // Mitre offset with bevels, spoke check, smoothing and union clean-up.
  static POLYLIST* layer_compensate(POLYLIST* list, double distance, int smooth_first);
  // Every vertex moved along its bisector; rings that flip are dropped.
  static POLYLIST* layer_compensate_New(POLYLIST* list, double distance, int smooth_first);
  // The bisector move without checks or clean-up; vertex and polyline kinds kept.
  static POLYLIST* layer_compensate_raw(POLYLIST* list, double distance);
  // vertex moved by distance along the bisector of the left normals of the
  // edges previous->vertex and vertex->next.
  static DPOINT inset(const DPOINT& previous, const DPOINT& vertex, const DPOINT& next,
                      double distance);
  // One ring offset (mitres and bevels, no checks) into a new cleaned-up list;
  // null for distance 0 or a null or empty polyline. polyline is left as it is.
  static POLYLIST* polylineCompensate(const POLYLINE* polyline, double distance);
  // Keeps the holes and the outer rings whose offset by distance survives.
  // Consumes list (distance 0, null or empty: returned as it is).
  static POLYLIST* filterUpDownBoundaries(POLYLIST* list, double distance);

  // ---- Contour booleans (contour_boolean.cpp; keep flags and operation
  // numbers in contour_boolean.h). Either operand may be null. keep: 1 keeps
  // a (the operation works on a copy), 2 keeps b; an operand without its
  // flag is consumed. Results belong to the caller. ----

  // Union (operation 1) or intersection (2) through the boolean engine;
  // consumes a and b and returns a new list.
  static POLYLIST* boolean_polylists(POLYLIST* a, POLYLIST* b, int operation);
  static POLYLIST* union_polylists(POLYLIST* a, POLYLIST* b, int keep);
  static POLYLIST* intersect_polylists(POLYLIST* a, POLYLIST* b, int keep);
  // a minus b: the union of a with b's rings turned round.
  static POLYLIST* difference_polylists(POLYLIST* a, POLYLIST* b, int keep);
  // The intersection of the list with a copy of polyline when it is exactly
  // one polyline (new list), else null; several polylines set split to 1.
  // The list is kept.
  POLYLIST* intersectPolylineWithPolylist(const POLYLINE* polyline);
  // A copy of the first polyline of the list that overlaps polyline, or null.
  POLYLINE* findIntersectingPolyline(const POLYLINE* polyline) const;
  // The stored (not recomputed) area of the hole closest to 0 in magnitude;
  // 0 without holes, 1e8 for a null list.
  static double smallestHole(POLYLIST* list);
  // Deletes every polyline whose area magnitude is below |limit|.
  static void remove_all_small_areas(POLYLIST* list, double limit);
  // Deletes the holes below 0.9 |limit| and 4000 in magnitude (every hole
  // for limit 0); outer contours stay.
  static void remove_small_areas(POLYLIST* list, double limit);
  // Mode 1 deletes every hole, mode 2 every polyline of kind 1. Every mode
  // deletes polylines without vertices.
  static void removeInteriorBoundaries(POLYLIST* list, int mode);

  // ---- Seam randomizing (seam_random.cpp). ----

  // Consumes list; a new list of its rings, each from a random start vertex.
  static POLYLIST* randomizePolylist(POLYLIST* list);
  // A new ring with polyline's positions in order from a random start vertex
  // (a plain copy when the draw picks the first vertex).
  static POLYLINE* randomizePolyline(const POLYLINE* polyline);

  // ---- Segment predicates (contour_predicates.cpp). ----

  // Whether segments a-b and c-d meet (parallel segments never do).
  static bool doLinesIntersect(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d);
  // Twice the signed area of the triangle a, b, c.
  static double Area_Tri(const DPOINT& a, const DPOINT& b, const DPOINT& c);
  static bool Left(const DPOINT& a, const DPOINT& b, const DPOINT& c);
  static bool Collinear(const DPOINT& a, const DPOINT& b, const DPOINT& c);
  static bool Xor(bool p, bool q);
  // A proper crossing: no three of the points collinear.
  static bool IntersectProp(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d);
  // c collinear with a and b and between them, bounds included.
  static bool Between(const DPOINT& a, const DPOINT& b, const DPOINT& c);
  static bool Intersect(const DPOINT& a, const DPOINT& b, const DPOINT& c, const DPOINT& d);
  // The crossing of the infinite lines through a, b and c, d, each coordinate
  // rounded to single precision; false (out unchanged) for parallel lines.
  // Takes out by reference: inside POLYLIST this name hides the segment
  // crossing of slice_numeric.h, so a call meant for that one (pointer out)
  // does not compile instead of landing here.
  static bool nonparallel_intersection(const DPOINT& a, const DPOINT& b, const DPOINT& c,
                                       const DPOINT& d, DPOINT& out);

 private:
  void build_from_segments(SEGLIST* segments, int reorient, int* misoriented, int gaps_fatal);
  void delete_all_polylines();
};

// Releases the process-wide free lists of vertices and polylines (end of a
// slicer run).
void deleteVertexFreeList();
void deletePolylineFreeList();
