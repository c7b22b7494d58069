// The triangle list file (".ctl"): a 256-byte header, the vertex records and
// the triangle records. Every writer and reader of the file (the compact
// triangle list and the triangle mesh) goes through the record and helpers
// here, so the layout and its checks live in one place.
//
// On disk, in the byte order of the machine that wrote the file:
//   header (256 bytes, CTL_HEADER below)
//   vertex count x 12 bytes: x, y, z as floats
//   format 3: triangle count x 16 bytes: three 0-based vertex indices, attribute
//   other formats (read only): the indices bit-packed (see BYTE_PACKER)
#pragma once

#include "korvoit/base/linkedarray.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One triangle of a triangle list: three indices into the vertex array and the
// attribute word of the STL record it came from (sign-extended), 0 when none.
struct R_INT4 {
  std::int32_t v[3];
  std::int32_t attribute = 0;
};
static_assert(sizeof(R_INT4) == 16, "a triangle record is four 32-bit words on disk");

// Header size on disk; the record below matches it byte for byte.
inline constexpr std::size_t kCtlHeaderBytes = 256;
inline constexpr int kCtlHeaderWords = static_cast<int>(kCtlHeaderBytes / 4);
// The byte-order marker: a header whose marker reads 121 only after reversing
// every word comes from a machine of the other byte order.
inline constexpr std::int32_t kCtlByteOrderMarker = 121;
// Triangle formats: 3 = four 32-bit integers per triangle (what every writer
// writes); a header made in memory carries 12 until it is written.
inline constexpr std::int32_t kCtlFormatIndexed = 3;
inline constexpr std::int32_t kCtlFormatNew = 12;
// Largest vertex or triangle count a reader accepts (the triangle bag's
// capacity); keeps allocations sane for corrupt headers.
inline constexpr std::int32_t kCtlMaxCount = 26000000;
// Bytes per record in the file.
inline constexpr std::size_t kCtlVertexBytes = 12;
inline constexpr std::size_t kCtlTriangleBytes = 16;
// Length of the STL header text carried in the file.
inline constexpr std::size_t kCtlStlHeaderBytes = 80;

// Triangle order values.
inline constexpr std::int32_t kCtlUnsorted = 0;
inline constexpr std::int32_t kCtlSortedAscending = 1;
inline constexpr std::int32_t kCtlSortedDescending = -1;

// The 256-byte header, read and written as one block. A default-constructed
// record is a new header: counts 0, identity matrix, units 2 (not known),
// unsorted, empty STL text, marker 121, format 12, reserved zeros.
struct CTL_HEADER {
  std::int32_t num_vertices = 0;
  std::int32_t num_triangles = 0;
  float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::int32_t units = 2;  // 0 inches, 1 millimetres, 2 not known
  std::int32_t triangle_order = kCtlUnsorted;
  char stl_header[kCtlStlHeaderBytes] = {};
  std::int32_t byte_order_marker = kCtlByteOrderMarker;
  std::int32_t format = kCtlFormatNew;
  std::int32_t reserved[22] = {};

  // Sets the matrix to the identity.
  void set_identity();
};
static_assert(sizeof(CTL_HEADER) == kCtlHeaderBytes, "the header is 256 bytes on disk");
static_assert(offsetof(CTL_HEADER, matrix) == 8);
static_assert(offsetof(CTL_HEADER, units) == 72);
static_assert(offsetof(CTL_HEADER, triangle_order) == 76);
static_assert(offsetof(CTL_HEADER, stl_header) == 80);
static_assert(offsetof(CTL_HEADER, byte_order_marker) == 160);
static_assert(offsetof(CTL_HEADER, format) == 164);

enum class CtlHeaderStatus {
  kOk,         // header read; `swapped` tells whether it was in the other byte order
  kNoHeader,   // fewer than 256 bytes
  kBadMarker,  // the marker is not 121 in either byte order
};

// Reads the 256-byte header. When the marker is not 121 every one of the 64
// words is reversed; if it then reads 121 the file is of the other byte order
// (`swapped` true) and every later word must be reversed as well. On
// kBadMarker the header holds the reversed words.
CtlHeaderStatus ctl_read_header(std::FILE* stream, CTL_HEADER& header, bool& swapped);

// Reads 256 bytes into header without looking at the marker; false when fewer
// come. (The unit probe of region finding reads the header this way.)
bool ctl_read_raw_header(std::FILE* stream, CTL_HEADER& header);

// Reverses the bytes of each of the header's 64 words.
void ctl_swap_header(CTL_HEADER& header);

// True when both counts lie between 1 and kCtlMaxCount.
bool ctl_counts_in_range(const CTL_HEADER& header);

// Bytes of the triangle section for the header's counts and format (the
// packed stream for a format other than 3).
std::uint64_t ctl_triangle_section_bytes(const CTL_HEADER& header);

// Bytes from the stream's current position to the end of its file, or -1 when
// that cannot be told (not a regular file).
std::int64_t ctl_remaining_bytes(std::FILE* stream);

// True when the stream holds, from its current position, at least the vertex
// and triangle sections the header announces. Readers call it before sizing
// anything by the counts, so a corrupt count is an error and never an
// allocation. False as well when the stream's size cannot be found.
bool ctl_file_holds_counts(std::FILE* stream, const CTL_HEADER& header);

// Writes the 256-byte header; false on a short write.
bool ctl_write_header(std::FILE* stream, const CTL_HEADER& header);

// Reads count vertex records (12 bytes: three floats) into a fresh array of a
// 12-byte element type, reversing every word when swapped. block_bytes 0 keeps
// the array's block size. False on a short read (the array is then empty).
template <class V>
bool ctl_read_vertices(std::FILE* stream, LinkedArray<V>& vertices, int count, bool swapped,
                       std::uint32_t block_bytes = 0) {
  static_assert(sizeof(V) == kCtlVertexBytes, "a vertex record is three floats");
  if (count <= 0) return false;
  vertices.init(count, block_bytes);
  if (vertices.fileread(count, static_cast<int>(kCtlVertexBytes), stream) != count) return false;
  if (swapped) vertices.byte_swap(4, count * 3);
  return true;
}

// Writes count vertex records (12 bytes each, as stored) from the array.
// False on a short write.
template <class V>
bool ctl_write_vertices(std::FILE* stream, LinkedArray<V>& vertices, int count) {
  static_assert(sizeof(V) == kCtlVertexBytes, "a vertex record is three floats");
  for (int i = 0; i < count; ++i) {
    if (std::fwrite(vertices.getPointer(static_cast<std::uint32_t>(i)), kCtlVertexBytes, 1,
                    stream) != 1) {
      return false;
    }
  }
  return true;
}

enum class CtlReadStatus {
  kOk,
  kEnd,    // the file ended inside the triangle records
  kError,  // the stream reported a read error
  kShort,  // a short read with neither end nor error flagged
};

// Reads count 16-byte triangle records (format 3) into a fresh array, one
// block's worth at a time, reversing every word when swapped; the array's
// numEle is set to the records read. block_bytes 0 keeps the array's block
// size. The triangles read before a failure stay in the array.
CtlReadStatus ctl_read_triangles(std::FILE* stream, LinkedArray<R_INT4>& triangles, int count,
                                 bool swapped, std::uint32_t block_bytes = 0);

// Writes count triangle records (16 bytes each) in array order, a block at a
// time. False on a short write.
bool ctl_write_triangles(std::FILE* stream, LinkedArray<R_INT4>& triangles, int count);

// Index of the first of count triangles with a vertex index outside
// [0, vertex_count), or -1 when every index is valid. Readers reject a file
// with such a triangle, so no later step indexes outside the vertex array.
int ctl_find_bad_index(LinkedArray<R_INT4>& triangles, int count, int vertex_count);
