// Integer polylines: region outlines, support lines, braces, hatch lines and
// strands as lists of N2_VERTEX in thousandths of an inch, with the
// operations support design transforms them by (inset, extension,
// quantisation, thinning of close or nearly collinear vertices) and their
// binary and text forms.
//
// Ownership and allocation: a polyline owns its vertices, which are
// new_N2_VERTEX records (std::calloc) released with std::free (see
// n2_vertex.h); wipe_out and the destructor release them. Vertices appended
// to `vertices` by other code must come from new_N2_VERTEX too. Polylines
// themselves are C++ objects (they hold a LIST): allocate them with new and
// release them with delete, never with std::free or LIST::wipe_out.
//
// Extents and area are not kept current by the vertex operations; callers
// recompute them (calculate_extents, calculate_area) where they need them.
#pragma once

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/base/list.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class O_POLYLINE;

// Values of N_POLYLINE::type.
inline constexpr int kLineSupport = 0;
inline constexpr int kLineBrace = 1;
inline constexpr int kLineHatch = 2;    // hatch or scaffold line
inline constexpr int kLineBestFit = 3;  // best-fit low-point line

// Empty extents of integer polylines and lists: min above max on every axis.
inline constexpr int kEmptyMin = 214748364;
inline constexpr int kEmptyMax = -214748364;

// Contour input of the polyline constructors: one closed contour of float
// points (the point count is points.size()) and a layer of contours at one Z.
struct R_POINT2 {
  float x;
  float y;
};
struct R_POLYGON2 {
  std::vector<R_POINT2> points;
};
struct R_POLYGON2_ARRAY {
  float z = 0.0f;
  std::vector<R_POLYGON2> polygons;
};

// A small record of an 8-byte value and a flag; the constructor clears the
// flag only.
struct Branch {
  double value;
  unsigned char flag;
  Branch() : flag(0) {}
};

class N_POLYLINE {
 public:
  // Twice the signed XY area of the closed polyline (positive for
  // counter-clockwise order); 0 when not computed.
  double area = 0.0;
  int max[3] = {kEmptyMax, kEmptyMax, kEmptyMax};
  int min[3] = {kEmptyMin, kEmptyMin, kEmptyMin};
  // Owned N2_VERTEX*; the polyline is closed exactly when the list is circular.
  LIST vertices;
  int type = kLineSupport;
  // 0, or -1 when the stream constructor met a short or corrupt input (the
  // polyline is then empty).
  int read_status = 0;

  N_POLYLINE() = default;
  // Converts every float vertex and the float extents (times
  // get_conversion_factor, truncated); closed when the source is closed and
  // has more than two vertices.
  explicit N_POLYLINE(const O_POLYLINE* source);
  // Deep copy of area, extents, type and every vertex (all 24 bytes); closed
  // when the source is closed and has more than two vertices.
  explicit N_POLYLINE(const N_POLYLINE* source);
  N_POLYLINE(const N_POLYLINE& source);
  N_POLYLINE& operator=(const N_POLYLINE&) = delete;
  // The first count-1 points, scaled and truncated, at height z * scale;
  // closed when the last point equals the first (and more than two vertices
  // remain). Fewer than two points give an empty polyline.
  N_POLYLINE(const R_POLYGON2* polygon, float z, float scale);
  // Reads the binary form with fp_read; check read_status afterwards.
  explicit N_POLYLINE(FILE* stream);
  ~N_POLYLINE();

  // Replaces the contents by one polyline in binary form (int32 count n, then
  // n 24-byte vertices). The result is open, type 0, area 0 and extents all 0.
  // 0 on success; -1 on a negative count or a short input, with a message,
  // and the polyline left empty.
  int fp_read(FILE* stream);

  // Makes the vertex list circular when it has more than two vertices.
  void close();
  // Cuts a closed polyline open at its extreme vertex (largest X when the X
  // range is the wider, else largest Y) and repeats that vertex at the end.
  void open();
  // Moves every vertex of a closed polyline inward (for counter-clockwise
  // order) by d; 1, or 0 when the polyline is open or has fewer than three
  // vertices after dropping points closer than d/2. Extents and area stay.
  int inset(float d);
  // Removes vertices closer than d in XY (3-D) to the previously kept vertex;
  // the 3-D form never removes a vertex of kind 125.
  void remove_close_points(int d);
  void remove_close_points_3D(int d);
  // Removes close vertices by the kept-vertex rule; returns the number removed.
  int FilterCloseVertices(int ignore_cad, float d, int mode);
  // Removes vertices whose XY corner angle exceeds tol degrees (a straight
  // run has 180); the end vertices and the first vertex stay.
  void remove_shallow_points(double tol);
  void remove_shallow_points_3D(double tol);
  void remove_shallow_points_3D(double xy, double xz, double yz, int distance);
  // Inserts vertices so that no segment is longer than step in XY; marks
  // every original vertex kept. A closed result repeats its first vertex at
  // the end. A step of 0 or less leaves the polyline unchanged.
  void quantize(int step);
  // The same so that no segment spans more than step in Z.
  void quantize_z(int step);
  // Lengthens the polyline at both ends (half the shortfall each, new end
  // vertices with end_mark 56) to the length; nothing for type 3.
  void extend(int length);
  // Replaces the polyline by its start extension, a copy of middle (the
  // caller keeps middle) and its end extension; unchanged when the line is
  // long enough or an extension cannot be made.
  void extend_brace_upline(int length, const N2_VERTEX* middle);
  // Replaces the polyline by its two end extensions.
  void extend_brace_downline(int length);
  // With more than two vertices, lowers the first and last vertex by 5 * n.
  void MakeEndsStrandsGoDown(int n);
  // Recomputes area (twice the signed area) and returns the signed area.
  double calculate_area();
  void calculate_extents();
  // Copies the vertices at the ends of the longer axis (stored extents) into
  // lo and hi.
  void extent_verts(N2_VERTEX* lo, N2_VERTEX* hi);
  // XY length, including the closing segment of a closed polyline.
  double length();
  // Reverses the vertex order and negates area.
  void reverse();
  void shift_z(int dz);
  // Releases every vertex.
  void wipe_out();

  // Binary form: int32 vertex count, then the 24-byte vertices once round.
  // 0, or -1 when a write fails.
  int file_dump(FILE* stream);
  // Text form (a new file): "%d\n" vertex count, then "%d %d %d\n" per
  // vertex. 0, or -1 when the file cannot be written.
  int file_dump(const std::string& path);
  void ascii_dump(FILE* stream);

 private:
  // Walks for the two close-point filters.
  template <class IsClose>
  void remove_close(IsClose is_close);
  template <class IsShallow>
  void remove_shallow(IsShallow is_shallow);
  // Shared walk of quantize and quantize_z.
  template <class Subdivide>
  void rebuild_segments(Subdivide subdivide);
  // Replaces the vertices by the elements of replacement (emptied).
  void take_vertices(LIST& replacement);
};

// The inset corner at cur between prev and next: a new vertex d along the
// left-hand normal of the average edge direction (see N_POLYLINE::inset).
N2_VERTEX* inset(const N2_VERTEX* prev, const N2_VERTEX* cur, const N2_VERTEX* next, float d);

// A new vertex distance beyond `to` on the XY line from `from`; null when the
// two coincide in XY.
N2_VERTEX* extend_line(const N2_VERTEX* from, const N2_VERTEX* to, int distance);

// The unsigned corner angle at b in degrees in the XY, XZ and YZ planes
// (180 when a or c coincides with b in that plane).
float angle_between(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c);
double zx_angle(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c);
double zy_angle(const N2_VERTEX* a, const N2_VERTEX* b, const N2_VERTEX* c);

// The polyline whose vertex list holds the element (null for null).
N_POLYLINE* owner(LIST_ITEM* item);

// Plain-function forms for LIST::apply0 over N_POLYLINE* data.
void N_POLYLINEclose(void* polyline);
void N_POLYLINEcalculate_extents(void* polyline);
