/*
 * Loads an indexed triangle mesh from its binary file, writes it back through a placement matrix,
 * and derives extents and face normals from it. Reading fills the vertex and triangle arrays and
 * the counts in the header; the saving, measuring and normal code then loops by those header
 * counts, so they must match what the arrays hold. A file without a usable header or vertices ends
 * the process, while a damaged triangle section leaves a shortened but consistent mesh and a
 * negative result. Normals are stored by a separate pass, and lookups compute them on the spot
 * until that pass has covered the whole mesh.
 */
#include "korvoit/SupportGeneration/ctl.h"

#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/base/stdio_file.h"
#include "platform/Foundation/ProcessExit.h"

namespace {

// Exit statuses of an unreadable triangle list file; callers rely on them.
constexpr int kExitNoHeader = 1;
constexpr int kExitBadMarker = 2;
constexpr int kExitBadCounts = 3;
constexpr int kExitNoVertices = 4;

// Results of a short triangle section (the file ended, reported an error, or
// neither), and of a triangle that names a vertex the file does not hold.
constexpr int kReadEnded = -1;
constexpr int kReadError = -6;
constexpr int kReadShort = -7;
// Same value as kReadEnded, so a caller can tell the two apart only by the message on standard
// error.
constexpr int kReadBadIndex = -1;

// The placement matrix is in inches; millimetre coordinates go through it
// converted.
constexpr float kMillimetresPerInch = 25.4f;

// Coordinates are stored rounded to six decimals.
constexpr float kRoundingScale = 1000000.0f;
// Beyond this a scaled coordinate does not fit a 64-bit integer; such values
// (and non-numbers) are written as they are.
constexpr float kRoundingLimit = 9.0e18f;

[[noreturn]] void InvalidCtlFile(int status, const char* message) {
  korvoit::print_output(stderr, "%s\n", message);
  std::fflush(stderr);
  fatal_exit(status);
}

// Multiply by 1,000,000, add 0.5, truncate toward zero to 64 bits and scale
// back, all in single precision (so -1.2345675 becomes -1.234567).
float RoundToSixDecimals(float value) {
  const float scaled = value * kRoundingScale + 0.5f;
  // The test is negated so that a NaN, for which the comparison is false, also returns here. The
  // cast below is undefined for a NaN or an out-of-range value; the limit lies just under 2^63,
  // about 9.22e18.
  if (!(std::fabs(scaled) < kRoundingLimit)) return value;
  return static_cast<float>(static_cast<std::int64_t>(scaled)) / kRoundingScale;
}

}  // namespace

// The floor also lifts negative and small limits. A block size of 4096 is below kMinBlockSize, so
// block_size keeps its initial 49152.
CTL::CTL(int maxTriangles, int blockSize) {
  const int requested = maxTriangles != 0 ? maxTriangles : kDefaultMaxTriangles;
  max_triangles = std::max(requested, kLargeModeFloor);
  if (blockSize >= kMinBlockSize) block_size = blockSize;
}

CTL::~CTL() = default;

// Units, large_mode and the shell settings keep their values; only contents, counts and the
// extents flag are reset.
void CTL::clear() {
  vertex_array.clear();
  shell_vertex_array.clear();
  vertex_normal_array.clear();
  triangle_array.clear();
  normal_array.clear();
  vertex_face_lists.clear();
  vertex_min_edge.clear();
  vertex_array.numEle = 0;
  shell_vertex_array.numEle = 0;
  vertex_normal_array.numEle = 0;
  triangle_array.numEle = 0;
  normal_array.numEle = 0;
  vertex_face_lists.numEle = 0;
  vertex_min_edge.numEle = 0;
  header.num_vertices = 0;
  header.num_triangles = 0;
  extents_valid = 0;
}

void CTL::SetUnits(int new_units) {
  COMPONENT::SetUnits(new_units);
  header.units = new_units;
}

int CTL::fp_read(std::FILE* stream) {
  bool swapped = false;
  switch (ctl_read_header(stream, header, swapped)) {
    case CtlHeaderStatus::kNoHeader:
      InvalidCtlFile(kExitNoHeader, "Invalid CTL file - No header");
    case CtlHeaderStatus::kBadMarker:
      InvalidCtlFile(kExitBadMarker, "Invalid CTL file - Invalid Magic Number");
    case CtlHeaderStatus::kOk:
      break;
  }
  const int vertex_count = header.num_vertices;
  const int triangle_count = header.num_triangles;
  if (vertex_count < 1 || triangle_count < 1) {
    InvalidCtlFile(kExitBadCounts, "Invalid CTL file - Wrong number of facets.");
  }

  // Nothing is sized by a count before the file is known to hold it.
  const std::int64_t left = ctl_remaining_bytes(stream);
  // Widened before multiplying: 200 million vertices of 12 bytes take 2.4 billion bytes, more than
  // a 32-bit int holds.
  const std::int64_t vertex_bytes = std::int64_t{vertex_count} * std::int64_t{kCtlVertexBytes};
  // A negative left means the remaining size is unknown; the fixed cap then stands in for the size
  // check.
  if (left >= 0 ? left < vertex_bytes : vertex_count > kCtlMaxCount) {
    InvalidCtlFile(kExitNoVertices, "Invalid CTL file - Cannot read vertex_array");
  }
  const auto block_bytes = static_cast<std::uint32_t>(block_size);
  if (!ctl_read_vertices(stream, vertex_array, vertex_count, swapped, block_bytes)) {
    InvalidCtlFile(kExitNoVertices, "Invalid CTL file - Cannot read vertex_array");
  }

  int to_read = triangle_count;
  if (left >= 0) {
    // Integer division drops a partial last record. The dividend cannot be negative, because the
    // vertex check above has already passed.
    const std::int64_t records = (left - vertex_bytes) / std::int64_t{kCtlTriangleBytes};
    to_read = static_cast<int>(std::min<std::int64_t>(triangle_count, records));
  } else {
    to_read = std::min(triangle_count, kCtlMaxCount);
  }
  CtlReadStatus status = ctl_read_triangles(stream, triangle_array, to_read, swapped, block_bytes);
  // A clamped read can succeed in itself, yet the file held fewer triangles than it announced, so
  // it is still reported as ended.
  if (status == CtlReadStatus::kOk && to_read < triangle_count) status = CtlReadStatus::kEnd;

  // Only whole triangles whose vertices exist count.
  int kept = triangle_array.numEle;
  const int bad = ctl_find_bad_index(triangle_array, kept, vertex_count);
  // The index of the bad triangle is also the number of good ones before it: 7 keeps triangles 0
  // to 6.
  if (bad >= 0) kept = bad;
  // Both counts are set before any of the returns below, so the mesh stays consistent after a
  // failed read too.
  triangle_array.numEle = kept;
  header.num_triangles = kept;

  if (bad >= 0) {
    korvoit::print_output(stderr, "Invalid CTL file - Vertex index out of range in triangle %d\n",
                          bad);
    return kReadBadIndex;
  }
  switch (status) {
    case CtlReadStatus::kOk:
      break;
    case CtlReadStatus::kEnd:
      return kReadEnded;
    case CtlReadStatus::kError:
      return kReadError;
    case CtlReadStatus::kShort:
      return kReadShort;
  }
  // The header already holds the units from the file, so only the base part needs them. The error
  // returns above leave the base units unchanged.
  COMPONENT::SetUnits(header.units);
  return triangle_count;
}

// The placed coordinates exist only in the write buffer; the mesh keeps its own vertices, but its
// header takes on the new format and units once the file is open.
int CTL::SaveCTLModel(const std::string& path, const float matrix[4][4], int new_units) {
  if (header.num_triangles <= 0) return 1;
  if (large_mode) return SaveLargeCTLModel(path, matrix, new_units);

  StdioFile file(std::fopen(path.c_str(), "wb"));
  if (!file) return 1;
  header.format = kCtlFormatIndexed;
  header.units = new_units;
  const bool millimetres = new_units == kUnitsMillimetres;

  bool written = ctl_write_header(file.get(), header);
  const int vertex_count = header.num_vertices;
  // At least 1, since a chunk of zero would never advance the loop below.
  const int chunk = static_cast<int>(std::max<std::uint32_t>(1, vertex_array.elementsPerBlock()));
  std::vector<PbVec3f> buffer(static_cast<std::size_t>(std::min(chunk, std::max(vertex_count, 1))));
  for (int done = 0; written && done < vertex_count;) {
    const int n = std::min(chunk, vertex_count - done);
    for (int i = 0; i < n; ++i) {
      const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(done + i)];
      float point[4] = {v.x, v.y, v.z, 1.0f};
      if (millimetres) {
        // The fourth component stays 1, so the matrix translation applies in inches: 50.8 mm
        // becomes 2, a shift of 1 makes it 3, and converting back gives 76.2 mm.
        for (int k = 0; k < 3; ++k) point[k] /= kMillimetresPerInch;
      }
      float placed[4];
      MATRICES::MatVecMult(placed, matrix, point);
      if (millimetres) {
        for (int k = 0; k < 3; ++k) placed[k] *= kMillimetresPerInch;
      }
      buffer[static_cast<std::size_t>(i)] = {RoundToSixDecimals(placed[0]),
                                             RoundToSixDecimals(placed[1]),
                                             RoundToSixDecimals(placed[2])};
    }
    written = std::fwrite(buffer.data(), kCtlVertexBytes, static_cast<std::size_t>(n),
                          file.get()) == static_cast<std::size_t>(n);
    done += n;
  }
  written = written && ctl_write_triangles(file.get(), triangle_array, header.num_triangles);
  // fclose stands first so that it runs even after a failed write, and its result counts because
  // buffered data may fail only at this point. release() gives up ownership, which prevents a
  // second close.
  written = (std::fclose(file.release()) == 0) && written;
  if (!written) {
    std::remove(path.c_str());  // no half-written triangle list is left behind
    return 1;
  }
  return 0;
}

int CTL::SaveLargeCTLModel(const std::string& /*path*/, const float /*matrix*/[4][4],
                           int /*units*/) {
  // Large mode starts above the largest count a triangle list file may hold,
  // so every reader would refuse the file.
  return 1;
}

void CTL::recalculate_extents() {
  if (large_mode) return;
  // Without the reset, extents from earlier coordinates could linger, as the loop only extends
  // them.
  reset_extents();
  for (int i = 0; i < header.num_vertices; ++i) {
    const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    extend_extents(v.x, v.y, v.z);
  }
}

// The corner order decides the direction: a (1,0,0), b (0,1,0) and c at the origin give (0,0,1),
// and swapping a and b gives (0,0,-1).
VECTOR CTL::get_normal(const VECTOR& a, const VECTOR& b, const VECTOR& c) const {
  const float ux = a.x - c.x, uy = a.y - c.y, uz = a.z - c.z;
  const float vx = b.x - c.x, vy = b.y - c.y, vz = b.z - c.z;
  VECTOR n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0.0f) length = 1.0f;  // a degenerate triangle keeps the zero vector
  n.x /= length;
  n.y /= length;
  n.z /= length;
  return n;
}

int CTL::Calculate_normals() {
  if (large_mode) return 0;
  const int count = header.num_triangles;
  normal_array.init(count, static_cast<std::uint32_t>(block_size));
  const int vertex_count = header.num_vertices;
  for (int t = 0; t < count; ++t) {
    const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    VECTOR corner[3];
    for (int k = 0; k < 3; ++k) {
      const int index = triangle.v[k];
      if (index < 0 || index >= vertex_count) return 1;
      const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(index)];
      if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) return 1;
      corner[k] = {v.x, v.y, v.z};
    }
    normal_array[static_cast<std::uint32_t>(t)] = get_normal(corner[0], corner[1], corner[2]);
    // Kept in step with the loop so that an early return at triangle 5 leaves numEle at 5;
    // normal_of then sees an incomplete set and computes normals itself.
    normal_array.numEle = t + 1;
  }
  normal_array.numEle = count;
  return 0;
}

// A full normal_array is recognised by its count alone. The fallback does not store its result and
// checks no vertex index, so the triangle's indices must already be valid.
VECTOR CTL::normal_of(int triangle) {
  if (normal_array.numEle == header.num_triangles) {
    return normal_array[static_cast<std::uint32_t>(triangle)];
  }
  const R_INT4& t = triangle_array[static_cast<std::uint32_t>(triangle)];
  VECTOR corner[3];
  for (int k = 0; k < 3; ++k) {
    const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(t.v[k])];
    corner[k] = {v.x, v.y, v.z};
  }
  return get_normal(corner[0], corner[1], corner[2]);
}
