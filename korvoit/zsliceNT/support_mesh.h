// Slicing of a support mesh: the binary support STL that support generation
// writes, whose triangles carry a facing code in their attribute word (0 wall,
// 1 up-facing, 2 down-facing, 3 platform-facing). Every layer cuts every
// triangle; the pieces of each code are chained into contours separately and
// written as one record per code and layer to the run's slice file.
//
// There is no sorting and no intermediate file: walls come out of support
// generation triangle after triangle, so pieces chain in the order the
// triangles come.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "korvoit/base/linkedarray.h"

class POLYLINE;
class POLYLIST;
class TRIPART;

// Facing codes of a support triangle's attribute word.
inline constexpr int SUPPORT_CODE_WALL = 0;
inline constexpr int SUPPORT_CODE_UP = 1;
inline constexpr int SUPPORT_CODE_DOWN = 2;
inline constexpr int SUPPORT_CODE_PLATFORM = 3;

// Results of process_stl_file.
inline constexpr int SUPPORT_STL_OK = 0;
inline constexpr int SUPPORT_STL_NO_COUNT = -1;     // a triangle count could not be read
inline constexpr int SUPPORT_STL_SHORT_DATA = -2;   // triangle data ran short
inline constexpr int SUPPORT_STL_NO_MEMORY = -777;  // the segment store cannot be allocated

// Exit status of the process when a support STL header is cut off; callers
// of the tool rely on it.
inline constexpr int kSupportHeaderExitStatus = 2;

// One support triangle: x, y, z of three vertices (slice units once read),
// then the facing code as a float.
struct triangle_vertices_attrib {
  float v[3][3];
  float code;
};
static_assert(sizeof(triangle_vertices_attrib) == 40);

// One cut piece: start x, y and end x, y.
struct triangle_segment {
  float x1, y1, x2, y2;
};
static_assert(sizeof(triangle_segment) == 16);

using SupportVertexArray = LinkedArray<triangle_vertices_attrib>;
using SupportSegmentArray = LinkedArray<triangle_segment>;

// Reads the open support STL and writes every layer to the run's slice file.
// Returns SUPPORT_STL_OK or one of the negative results above. A cut-off
// header ends the process (kSupportHeaderExitStatus) after closing the run's
// files; a coordinate that is no number ends the run (#3012).
int process_stl_file(FILE* file);

// Reads every section of the file into vertices (one element per triangle,
// in file order) and returns the part record of counts and extents.
// *status becomes 0, SUPPORT_STL_NO_COUNT or SUPPORT_STL_SHORT_DATA.
std::unique_ptr<TRIPART> read_stl_file(FILE* file, SupportVertexArray& vertices, int* status);

// 1 after reading an 80-byte header, 0 at the end of the file. A partial
// header prints "Error reading stl header", closes the run's files and ends
// the process with kSupportHeaderExitStatus.
int read_stl_header(FILE* file);

// The reader of a 76-byte header variant; sets InterfaceTriangleEnabled to
// flag. 1 after a whole header; 0 at the end of the file or (after
// "Error reading stl header") on a short one.
int read_special_supports_stl_header(FILE* file, int flag);

// Reads count elements of size bytes, each byte-reversed when swap is set.
// Returns count; -1 when nothing was left ("End of STL File. "); -2 on a
// short read ("Error reading stl triangle").
int readAndSwap(void* buffer, std::size_t size, std::size_t count, FILE* file, int swap);

// Puts the vertices of each of the first count triangles in rising z
// (equal heights keep their order).
void check_assumptions(SupportVertexArray& vertices, int count);

// The layer loop over the part record's triangles.
int process_stl_tri(TRIPART* part, SupportVertexArray& vertices);

// The piece of the cut of t at height z (side 1: a layer's lower boundary,
// 0: its upper one), in single precision; null when there is none.
triangle_segment* slice_support_triangle(float z, const triangle_vertices_attrib& t, int side,
                                         triangle_segment* piece);

// Chains pieces into polylines appended to list, in the order given; returns
// list. The first reads count pieces of the segment store, the second count
// pieces of 4 floats each.
POLYLIST* create_segment_polylist(POLYLIST* list, SupportSegmentArray& pieces, int count);
POLYLIST* create_polylist(POLYLIST* list, const float* pieces, int count);

// In high-fidelity mode always true; otherwise true once the sum of the
// squared edge lengths from the first vertex exceeds threshold.
bool long_enough(const POLYLINE* polyline, double threshold);

// Every vertex to whole slice units: (int)(x + 0.5) in single precision.
void integize_polylist(POLYLIST* list);
