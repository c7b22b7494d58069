/*
 * Reads, checks and writes the header and triangle records of a triangle list file, in either byte
 * order. Reading the header settles whether the words are reversed, and the caller hands that
 * answer on to the record reads. The size check measures from the stream's current position, so it
 * belongs directly after the header and before any array is sized by the counts. The index check
 * comes last, once the triangles are in memory.
 */
#include "korvoit/SupportGeneration/ctl_file.h"

#include "korvoit/SupportGeneration/byte_order.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>

void CTL_HEADER::set_identity() {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) matrix[row][col] = row == col ? 1.0f : 0.0f;
  }
}

void ctl_swap_header(CTL_HEADER& header) { byte_swap(&header, 4, kCtlHeaderWords); }

bool ctl_read_raw_header(std::FILE* stream, CTL_HEADER& header) {
  return stream != nullptr && std::fread(&header, kCtlHeaderBytes, 1, stream) == 1;
}

CtlHeaderStatus ctl_read_header(std::FILE* stream, CTL_HEADER& header, bool& swapped) {
  swapped = false;
  if (!ctl_read_raw_header(stream, header)) return CtlHeaderStatus::kNoHeader;
  if (header.byte_order_marker == kCtlByteOrderMarker) return CtlHeaderStatus::kOk;
  // The whole header is reversed in place, so the counts and the matrix are usable as soon as the
  // marker matches.
  ctl_swap_header(header);
  if (header.byte_order_marker != kCtlByteOrderMarker) return CtlHeaderStatus::kBadMarker;
  swapped = true;
  return CtlHeaderStatus::kOk;
}

bool ctl_counts_in_range(const CTL_HEADER& header) {
  // One unsigned comparison covers both ends: count - 1 wraps for 0 and below.
  const auto in_range = [](std::int32_t count) {
    return static_cast<std::uint32_t>(count) - 1u <= static_cast<std::uint32_t>(kCtlMaxCount - 1);
  };
  return in_range(header.num_vertices) && in_range(header.num_triangles);
}

namespace {

// Bits per packed index: the smallest n with 2^n >= vertex count.
std::uint64_t packed_bits(std::int32_t vertex_count) {
  // 5 vertices need 3 bits, 8 still need 3, and 9 need 4; a single vertex needs 0.
  std::uint64_t bits = 0;
  while (vertex_count > 0 && (std::uint64_t{1} << bits) < static_cast<std::uint64_t>(vertex_count))
    ++bits;
  return bits;
}

}  // namespace

std::uint64_t ctl_triangle_section_bytes(const CTL_HEADER& header) {
  const std::uint64_t triangles = header.num_triangles > 0 ? header.num_triangles : 0;
  if (header.format == kCtlFormatIndexed) return triangles * kCtlTriangleBytes;
  // The division rounds down and one word is then added, even after an exact fit: 10 triangles
  // over 5 vertices take 90 bits, so 2 + 1 = 3 words or 12 bytes, while 64 bits also give 3 words.
  const std::uint64_t words = 3 * triangles * packed_bits(header.num_vertices) / 32 + 1;
  return words * 4;
}

std::int64_t ctl_remaining_bytes(std::FILE* stream) {
  if (stream == nullptr) return -1;
  struct stat info {};
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const long position = std::ftell(stream);
  if (position < 0 || info.st_size < position) return -1;
  return static_cast<std::int64_t>(info.st_size - position);
}

bool ctl_file_holds_counts(std::FILE* stream, const CTL_HEADER& header) {
  // Negative counts must go first, because the cast to unsigned below would turn them into huge
  // values.
  if (header.num_vertices < 0 || header.num_triangles < 0) return false;
  const std::int64_t remaining = ctl_remaining_bytes(stream);
  if (remaining < 0) return false;
  const std::uint64_t needed = static_cast<std::uint64_t>(header.num_vertices) * kCtlVertexBytes +
                               ctl_triangle_section_bytes(header);
  return needed <= static_cast<std::uint64_t>(remaining);
}

bool ctl_write_header(std::FILE* stream, const CTL_HEADER& header) {
  return stream != nullptr && std::fwrite(&header, kCtlHeaderBytes, 1, stream) == 1;
}

CtlReadStatus ctl_read_triangles(std::FILE* stream, LinkedArray<R_INT4>& triangles, int count,
                                 bool swapped, std::uint32_t block_bytes) {
  triangles.numEle = 0;
  if (count <= 0) return CtlReadStatus::kOk;
  triangles.init(count, block_bytes);
  // Taken after init, which may have changed the block size. With 1000 records per block, 2500
  // triangles arrive as 1000, 1000 and 500.
  const int chunk = static_cast<int>(triangles.elementsPerBlock());
  std::vector<R_INT4> buffer(static_cast<std::size_t>(std::min(chunk, count)));
  for (int done = 0; done < count;) {
    const int want = std::min(chunk, count - done);
    const std::size_t got = std::fread(buffer.data(), kCtlTriangleBytes, want, stream);
    // Only the records that arrived are reversed, four words each; the rest of the buffer is not
    // file data.
    if (swapped) byte_swap(buffer.data(), 4, static_cast<int>(got) * 4);
    for (std::size_t i = 0; i < got; ++i) {
      triangles[static_cast<std::uint32_t>(done + i)] = buffer[i];
    }
    done += static_cast<int>(got);
    // Kept in step with done, so after a short read the array counts exactly the records stored.
    triangles.numEle = done;
    if (got < static_cast<std::size_t>(want)) {
      if (std::feof(stream)) return CtlReadStatus::kEnd;
      if (std::ferror(stream)) return CtlReadStatus::kError;
      return CtlReadStatus::kShort;
    }
  }
  return CtlReadStatus::kOk;
}

bool ctl_write_triangles(std::FILE* stream, LinkedArray<R_INT4>& triangles, int count) {
  if (count <= 0) return true;
  // At least 1, since a chunk of 0 would never advance done and the loop would not end.
  const int chunk = static_cast<int>(std::max<std::uint32_t>(1, triangles.elementsPerBlock()));
  std::vector<R_INT4> buffer(static_cast<std::size_t>(std::min(chunk, count)));
  for (int done = 0; done < count;) {
    const int n = std::min(chunk, count - done);
    for (int i = 0; i < n; ++i) buffer[i] = triangles[static_cast<std::uint32_t>(done + i)];
    if (std::fwrite(buffer.data(), kCtlTriangleBytes, n, stream) != static_cast<std::size_t>(n))
      return false;
    done += n;
  }
  return true;
}

int ctl_find_bad_index(LinkedArray<R_INT4>& triangles, int count, int vertex_count) {
  for (int t = 0; t < count; ++t) {
    const R_INT4& triangle = triangles[static_cast<std::uint32_t>(t)];
    for (std::int32_t index : triangle.v) {
      // An index equal to vertex_count is already out of range, as indices start at 0.
      if (index < 0 || index >= vertex_count) return t;
    }
  }
  return -1;
}
