// Float polygons in part units: the outlines region finding traces before it
// turns them into integer polylines. O_VERTEX is one float point, O_POLYLINE
// an open or closed polygon of them with its extents and signed area.
//
// Allocation: O_VERTEX records that a polygon or its owner allocates for a
// list are made with new_O_VERTEX (std::calloc) and released with std::free
// (delete_O_VERTEX), like every record LIST::wipe_out may release.
//
// Ownership: a polygon never releases vertices handed to it (they usually
// point into region finding's vertex array). It does release, when it is
// destroyed, exactly the vertices it allocated itself: the copies made by the
// copy constructor, the vertices read by the float stream reader and the
// closing vertex appended by open(). Do not wipe_out the vertex list of a
// polygon that made its own vertices.
#pragma once

#include "korvoit/base/list.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

// A float point in part units. Plain data without initialisation, so large
// arrays of it (the region-finding vertex array) cost nothing to create.
struct O_VERTEX {
  float x;
  float y;
  float z;

  // A "greater" test for the sorts: 1 when x exceeds other's by more than
  // 1e-6, or when the x lie within 1e-6 and y is strictly greater; else 0.
  int compare(const O_VERTEX* other) const;
  // A strict order for merging mesh vertices: x (beyond 1e-6), then y (beyond
  // 1e-6), then z strictly greater.
  int compare_never_same(const O_VERTEX* other) const;
  // Hash value of the vertex for vertex-merging tables.
  int index() const;
  // "%8.2e %8.2e %8.2e\n".
  void ascii_dump(FILE* stream) const;
};

static_assert(sizeof(O_VERTEX) == 12, "O_VERTEX is three packed floats");
static_assert(std::is_trivial_v<O_VERTEX>, "O_VERTEX arrays are left uninitialised");

// The comparisons in the form the LIST and array sorts take (O_VERTEX* data).
int O_VERTEXcompare(void* a, void* b);
int O_VERTEXcompare_never_same(void* a, void* b);

// Heap vertices for lists (std::calloc); never null. Release with
// delete_O_VERTEX or std::free.
O_VERTEX* new_O_VERTEX(float x, float y, float z);
void delete_O_VERTEX(O_VERTEX* vertex);

// Empty extents of float polygons: the single-precision 1e30 widened to double.
inline constexpr double kOEmptyExtent = static_cast<double>(1e30f);

class O_POLYLINE {
 public:
  // Twice the signed XY area (the shoelace sum, not halved), positive for
  // counter-clockwise order; 0 until computed and for open polygons.
  double area = 0.0;
  // Extents by axis (0 x, 1 y, 2 z); empty: max -1e30, min +1e30.
  double max[3] = {-kOEmptyExtent, -kOEmptyExtent, -kOEmptyExtent};
  double min[3] = {kOEmptyExtent, kOEmptyExtent, kOEmptyExtent};
  // Data are O_VERTEX*; the polygon is closed when the list is circular.
  LIST vertices;

  O_POLYLINE() = default;
  // Copies area, extents and every vertex (new vertices, owned by the copy);
  // the copy is closed when other is closed and has more than 2 vertices.
  explicit O_POLYLINE(const O_POLYLINE* other);
  O_POLYLINE(const O_POLYLINE& other);
  O_POLYLINE& operator=(const O_POLYLINE&) = delete;
  // Reads with fp_read; check read_status() afterwards.
  explicit O_POLYLINE(FILE* stream);
  O_POLYLINE(O_VERTEX* array, int array_count, FILE* stream);
  ~O_POLYLINE();

  // Reads an int32 vertex count and that many vertices of three float32 each
  // (new vertices, owned). 0 on success; -1 on a short or corrupt input, with
  // a message, and the polygon left empty.
  int fp_read(FILE* stream);
  // Reads an int32 vertex count and that many int32 indices into array (of
  // array_count vertices); the polygon's data point into the array. An index
  // outside the array is corrupt input. 0 or -1 as above.
  int fp_read(O_VERTEX* array, int array_count, FILE* stream);
  // 0, or -1 when the stream constructor met a short or corrupt input.
  int read_status() const { return read_status_; }

  // Closes the polygon when it has at least 3 vertices.
  void close();
  // Cuts a closed polygon open and appends a copy of its first vertex.
  void open();
  void calculate_extents();
  // Stores and returns twice the signed XY area of a closed polygon of more
  // than 2 vertices (0 otherwise).
  double calculate_area();
  // The same sum over another coordinate pair: '1' (y, z), '2' (x, z),
  // '3' (z, y), '4' (z, x); any other character gives 0. Stored in area.
  double calculate_area_xy(char plane);
  // XY length, including the closing segment when closed.
  double length();
  // The point at the given XY distance along the polygon (round the ring of a
  // closed one); the last vertex reached when the polygon is shorter. Needs
  // at least two vertices; out is left alone for an empty polygon.
  void vertex(double distance, O_VERTEX* out);
  // Drops (without releasing) each vertex within 1e-6 in x, y and z of the
  // vertex examined before it.
  void remove_duplicates();
  // Writes the int32 vertex count only (no vertex data: each vertex prints
  // "should not be called"). 0, or -1 when the write fails.
  int file_dump(FILE* stream);
  void ascii_dump(FILE* stream);

 private:
  O_VERTEX* own_vertex(const O_VERTEX& values);
  void release_own_vertices();

  std::vector<O_VERTEX*> own_vertices_;
  int read_status_ = 0;
};

// Plain-function forms for LIST::apply0 over O_POLYLINE* data.
void O_POLYLINEclose(void* polygon);
void O_POLYLINEcalculate_extents(void* polygon);
