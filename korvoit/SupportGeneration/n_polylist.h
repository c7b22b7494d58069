// A list of integer polylines with its box and area: region outlines and the
// support, brace and hatch line sets of support design. Owns its polylines
// (allocated with new, released with delete by wipe_out and the destructor;
// never hand `polylines` to LIST::wipe_out).
#pragma once

#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/base/list.h"

#include <cstdio>
#include <string>

class O_POLYLIST;

// Flag bits of the binary list header.
inline constexpr int kPolylistClosedFlag = 1;  // every polyline is closed
inline constexpr int kPolylistLinesFlag = 2;   // a region's stored support lines

class N_POLYLIST {
 public:
  // Sum of the polylines' signed areas (as N_POLYLINE::calculate_area
  // returns them).
  double area = 0.0;
  int max[3] = {kEmptyMax, kEmptyMax, kEmptyMax};
  int min[3] = {kEmptyMin, kEmptyMin, kEmptyMin};
  // Owned N_POLYLINE*.
  LIST polylines;
  // 0, or -1 when the stream constructor met a short or corrupt input (the
  // list is then empty).
  int read_status = 0;

  N_POLYLIST() = default;
  // Converts the extents by get_conversion_factor and every polygon.
  explicit N_POLYLIST(const O_POLYLIST* source);
  // Deep copy of area, extents and polylines.
  explicit N_POLYLIST(const N_POLYLIST* source);
  N_POLYLIST(const N_POLYLIST& source);
  N_POLYLIST& operator=(const N_POLYLIST&) = delete;
  // One polyline per contour at the array's Z, then extents and area.
  N_POLYLIST(const R_POLYGON2_ARRAY* contours, float scale);
  // Reads the binary form with fp_read; check read_status afterwards.
  explicit N_POLYLIST(FILE* stream);
  ~N_POLYLIST();

  // Replaces the contents by a list in binary form (int32 flags, int32 count,
  // the polylines); recomputes extents and, with flag bit 0, closes the
  // polylines and computes the areas. 0 on success; -1 on a negative count or
  // a short or corrupt input, with a message, and the list left empty.
  int fp_read(FILE* stream);

  // The polyline operations of the same name on every polyline, in order.
  void close();
  void open();
  void remove_close_points(int d);
  void remove_close_points_3D(int d);
  void remove_shallow_points(double tol);
  void remove_shallow_points_3D(double tol);
  void extend(int length);
  void shift_z(int dz);
  void MakeEndsStrandsGoDown(int n);

  // Insets every polyline, then recomputes extents and area; 1 when every
  // inset succeeded, else 0 (the others are still inset).
  int inset(float d);
  // Total number of vertices removed.
  int FilterCloseVertices(int ignore_cad, float d, int mode);
  // Quantises every polyline except best-fit lines (type 3).
  void quantize(int step);
  // 1 when every polyline is closed (also for an empty list), else 0.
  int closed();
  // Every polyline's extents, then the list's box.
  void calculate_extents();
  // Sets area to the sum of the polylines' signed areas and returns it.
  double calculate_area();
  double length();
  // Reverses every polyline and negates area.
  void reverse();
  // Removes and destroys every polyline shorter than length.
  void remove_short_lines(int length);
  // Appends a copy of line.
  void AddPolyline(const N_POLYLINE& line);
  // Z of the first vertex of the first polyline; -1 when there is none.
  int z_value();
  // Destroys every polyline.
  void wipe_out();
  void draw() {}

  // Binary form: int32 flags (bit 0 closed, bit 1 = lines), int32 count, then
  // each polyline. 0, or -1 when a write fails.
  int file_dump(FILE* stream, bool lines = false);
  // Text form: no file for an empty list; else "%d\n" polyline count and each
  // polyline's text form. 0, or -1 when the file cannot be written.
  int file_dump(const std::string& path);
  void ascii_dump(FILE* stream);
};
