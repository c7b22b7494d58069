// The compact triangle list: the part's mesh as shared vertices and triangles
// that refer to them by index, read from and written to the triangle list
// file (ctl_file.h). Region finding works on it; it also offers the mesh
// measurements (area, volume) and clean-ups (degenerate triangles, vertex
// merging, sorting by height) of the mesh layer.
#pragma once

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/ctl_file.h"
#include "korvoit/SupportGeneration/sb_vec.h"
#include "korvoit/base/linkedarray.h"

#include <cstdint>
#include <cstdio>

class TriangleBAG;

// The merge distance of the vertex hashing below (MIN_DISTANCE_DOUBLE: 0 at
// start, set by approximate, create and the STL reader, its collapse
// distance) and the vertex view used while z_sort runs (temp_array, so the
// comparison can reach the vertex heights) live in the mesh state record.

// Hash of a vertex (an SbVec3f at the key address) for the merge table: the
// coordinates snapped down to MIN_DISTANCE_DOUBLE cells, mixed, made
// non-negative. Vertices closer than the distance but in different cells get
// different hashes and are not merged.
std::uint32_t SbVec3f_index(void* vertex);
// Non-zero when each coordinate of the two vertices differs by less than
// MIN_DISTANCE_DOUBLE.
int SbVec3f_same(void* stored, void* key);

class COMPRESSED_STL : public COMPONENT {
 public:
  COMPRESSED_STL();
  ~COMPRESSED_STL() override;

  // Lowers the minimum and raises the maximum over every vertex, starting
  // from the current extents.
  void recalculate_extents() override;
  // Reads a whole triangle list file: the triangle count, or -1 on any
  // failure (with nothing of the failed section kept: see compressed.cpp).
  int fp_read(std::FILE* stream) override;
  const char* suffix() const override { return "ctl"; }
  // The component's units and the header's units.
  void SetUnits(int new_units) override;
  // Adds the offset to every vertex and to both extent corners.
  void translate(float dx, float dy, float dz) override;

  // Reads the file's units from its header, rewinds the stream and sets the
  // component's units; -1 when 256 bytes cannot be read.
  int get_units(std::FILE* stream);
  // Writes the list (header with format 3, vertices, triangles): 0; 1 when
  // there are no triangles or no stream; -1 when the file cannot take it all.
  int write(std::FILE* stream);
  // Reverses the bytes of each of count items of item_size bytes. Items above
  // 1000 bytes are refused with message 17: -1. Otherwise 0.
  static int byte_swap(void* data, int count, int item_size);
  // Releases the vertices and triangles; counts 0, extents empty.
  void clear();
  // Kept for the component interface; the list's extents come from its
  // vertices.
  void getExtents(std::FILE* /*stream*/) {}

  int num_vertices() const { return header.num_vertices; }
  int num_triangles() const { return header.num_triangles; }
  // The triangle at index, or null outside [0, num_triangles()).
  R_INT4* nth(int index);

  // Sorts the triangles ascending by the height of their lowest vertex (each
  // triangle rotated to start there); only when the order is still 0.
  void z_sort();
  // Heap-sort order of z_sort: non-zero when the first triangle's first
  // vertex is strictly higher than the other's (vertices read via temp_array).
  static int higher(void* a, void* b);
  // Removes every triangle with two equal vertex indices (the last triangle
  // takes its place; order is not kept).
  void eliminate_degenerates();
  // (2 x area)^2 of the triangle, by Lagrange's identity on its longest edge.
  float areaX2sq(int triangle);
  // Surface area: half the sum of the square roots of positive areaX2sq.
  double area();
  // Signed enclosed volume (positive for outward-facing triangles).
  double volume();
  // Merges vertices closer than sqrt(area / target) and drops the triangles
  // that collapse: 1. Nothing (0) when target is not below the triangle count
  // or below 1.
  int approximate(int target);

  // Reads one binary STL solid (see read_stl_new); report and message stream
  // are not used.
  int read_stl(std::FILE* stream, int new_units, int open, double collapse, int report,
               std::FILE* message_stream);
  // Reads one binary STL solid, merging vertices closer than collapse:
  // 0; -1 no header (end of file), -2 triangle count missing, below 1 or above
  // kCtlMaxCount, -4 triangles missing (with a warning on standard output).
  int read_stl_new(std::FILE* stream, int new_units, int open, double collapse);
  // Builds the list from a triangle bag, merging corners closer than
  // merge_distance: 0, or -1 for an empty bag. A bag whose triangles share no
  // corner is valid (up to three distinct vertices per triangle).
  int create(TriangleBAG& bag, double merge_distance, int new_units, int unused);

  LinkedArray<SbVec3f> vertex_array;
  LinkedArray<R_INT4> triangle_array;
  // The file header; its counts are the list's counts.
  CTL_HEADER header;
};
