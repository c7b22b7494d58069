// One facet of a part mesh as the layer slicer holds it: its vertices in
// slice units sorted by height (A lowest, B middle, C highest), the
// orientation that remembers how sorting and mirroring permuted them, the
// facing sign and normal, and the facet's attribute. Also the reading of a
// binary STL facet record, the order of triangles, and the cut of a triangle
// by a horizontal plane, which yields the pieces that become a layer's
// contours.
//
// Cutting rules at a plane through a vertex or along an edge decide whether
// neighbouring facets give one contour piece, two or none:
// - a plane touching only one vertex gives nothing;
// - an edge lying in the plane gives a piece only from the facet on the
//   proper side: at a layer's lower boundary (side 1) the facet above the
//   edge, at its upper boundary (side 0) the facet below it (with zSmooth on,
//   both);
// - a plane through the middle vertex gives a piece ending exactly there;
// - a facet lying flat in the plane gives nothing.
//
// Ownership: a triangle is allocated singly; while it is in a part's chain
// the part owns it and unlinks it before deleting it.
#pragma once

#include <cstdint>
#include <memory>

class PART;
class SEGLIST;
class TRANSFORMATION;

// Size of one binary STL facet record: normal, three vertices, attribute.
inline constexpr int STL_FACET_BYTES = 50;

// A copy of one vertex of the facet.
struct TRIANGLE_VERTEX {
  float x = 0;
  float y = 0;
  float z = 0;
  TRIANGLE_VERTEX* link = nullptr;
  int index = -1;
};

// The two ends of a cut piece, each x, y.
using TRIANGLE_CUT = double (*)[2];

class TRIANGLE {
 public:
  TRIANGLE* next = nullptr;      // following triangle of the part's chain
  std::int32_t orientation = 1;  // +1, or -1 when the vertices run against the facet's normal
  PART* parent = nullptr;        // the part whose chain holds it
  TRIANGLE* prev = nullptr;
  float normal[3] = {0, 0, 0};  // unit normal; 0, 0, 0 for a degenerate facet
  TRIANGLE_VERTEX vertex[3];
  float coords[3][3] = {};      // x, y, z of A (lowest), B (middle), C (highest), slice units
  std::int32_t znorm = 0;       // facing sign: -1 down, 0 vertical, +1 up
  std::uint16_t attribute = 0;  // attribute word of the facet (0, 1 or 2 in use)
  float area = 0;

  // Every field 0 or null, orientation +1 (filled later from the part's
  // intermediate file).
  TRIANGLE() = default;
  // From three CAD points already sorted by height, converted to slice units
  // by the run's options (units, HiFi, zSmooth, zNosnap); needs the run
  // record `ui`, as read_triangle does.
  explicit TRIANGLE(const double points[3][3]);
  // From three CAD points of a facet (any order) and its attribute word:
  // placement, axis and mirror, height sort, conversion and facing sign (no
  // normal). Overwrites points.
  TRIANGLE(double points[3][3], std::uint16_t attribute);
  TRIANGLE(const TRIANGLE&) = delete;
  TRIANGLE& operator=(const TRIANGLE&) = delete;

  double bottom_z() const { return coords[0][2]; }
  double top_z() const { return coords[2][2]; }

  // A new triangle from one binary STL facet record (STL_FACET_BYTES bytes,
  // little-endian): transformed, reordered for the slicing axis and mirror,
  // sorted by height, converted, with its facing sign and normal. Ends the
  // run (#3012) on an infinite or not-a-number coordinate.
  static std::unique_ptr<TRIANGLE> read_triangle(const unsigned char* record);
  // The same steps from three CAD points of a facet (any order) and its
  // attribute word: placement, axis and mirror, height sort, conversion,
  // facing sign and normal.
  static std::unique_ptr<TRIANGLE> build_triangle(double points[3][3], std::uint16_t attribute);
  // Unpacks a record into three points and the attribute word.
  static void read_binary_triangle(const unsigned char* record, double points[3][3],
                                   std::uint16_t* attribute);
  static void transform_triangle(double points[3][3], const TRANSFORMATION& t);
  // Maps the points for the slicing axis (0 x, 1 y, 2 z) and, when mirror is
  // on, exchanges x and y; mirroring negates orientation.
  static void reorder_coordinates(double points[3][3], int axis, int mirror, int& orientation);
  // Sorts the points by rising z; every exchange negates orientation.
  static void reorder_vertices(double points[3][3], int& orientation);

  // Facing sign and unit normal from the vertices and the orientation.
  void calculate_znormal();
  void ComputeNormal();
  // Stores and returns the signed area of the facet's projection on the
  // slicing plane: half the cross product of its edges from A, positive for
  // an up-facing facet (the orientation undoes the height sort).
  float calculate_area();

  // The piece of the cut at height z, or null when there is none. side is 1
  // for a cut at a layer's lower boundary and 0 at its upper boundary. The
  // piece runs so that the facet's material lies on its left; both ends are
  // rounded like slice coordinates.
  TRIANGLE_CUT slice_triangle(double z, int side, double piece[2][2]) const;

  // Cuts for the layer from bottom to top and appends a SEGMENT (count 1)
  // when the piece has length: style < 0 at bottom, 0 at the rounded middle,
  // > 0 at top. The segment takes the attribute 1 or 2; any other attribute
  // is reset to 0, here as well.
  void single_slice_triangle(double bottom, double top, SEGLIST* list, int style);
  // Cuts at bottom (side 1) into lower and at top (side 0) into upper.
  void double_slice_triangle(double bottom, double top, SEGLIST* lower, SEGLIST* upper) const;

  // Order of a part's triangles: bottom z, then top z ascending, then
  // up-facing before down-facing.
  static int compare_triangles(const TRIANGLE* a, const TRIANGLE* b);
  // Stable merge sort of a closed ring (first->prev is the last triangle);
  // returns the head of the sorted ring.
  static TRIANGLE* sort_triangles(TRIANGLE* first);
  // Merges two sorted rings (a first on ties); returns the merged ring's head.
  static TRIANGLE* merge_triangles(TRIANGLE* a, TRIANGLE* b);
  // Cuts a ring of at least two triangles into two rings at the middle,
  // found by walking inward from both ends: first keeps the triangles before
  // it, and the returned head starts the other half (the larger one for an
  // odd count).
  static TRIANGLE* bisect_triangles(TRIANGLE* first);

  // Debug text through dump(); ends the run (#3001) on broken links.
  void dump_triangle() const;

 private:
  // coords and the vertex copies from three points sorted by height,
  // converted to slice units.
  void set_coordinates(const double points[3][3]);
  // The z part of the cross product of the edges A-B and A-C, with the sign
  // the orientation gives it (positive for an up-facing facet).
  double oriented_xy_cross() const;
};
