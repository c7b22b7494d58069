// Support mesh input: the sections of the binary support STL read into one
// block array of triangles, converted to slice units.
#include "korvoit/zsliceNT/support_mesh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "platform/Foundation/ProcessExit.h"

using korvoit::slicer::state;

namespace {

// Binary STL: an 80-byte header, a 32-bit triangle count, 50-byte records
// (normal, three vertices, attribute word). Support generation may write
// several such sections one after the other.
constexpr std::size_t kStlHeaderBytes = 80;
constexpr std::size_t kStlSectionHeadBytes = kStlHeaderBytes + 4;
constexpr std::size_t kStlRecordBytes = 50;
constexpr std::size_t kRecordVertexOffset = 12;
constexpr std::size_t kRecordAttributeOffset = 48;
// The old header variant with a 76-byte header.
constexpr std::size_t kSpecialHeaderBytes = 76;
// Records read per call: 20,000 at a time keeps the read buffer at 1 MB.
constexpr std::size_t kRecordsPerChunk = 20000;

// All exponent bits set: an infinity or not-a-number.
constexpr std::uint32_t kFloatExponentBits = 0x7F800000u;

// Inch parts are sliced in millimetres.
constexpr double kMillimetresPerInch = 25.4;

constexpr const char* kHeaderError = "Error reading stl header";

std::uint32_t little_endian_32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// One vertex coordinate of a record; a value that is no number ends the
// run like a part facet does.
float record_float(const unsigned char* b) {
  const std::uint32_t bits = little_endian_32(b);
  if ((bits & kFloatExponentBits) == kFloatExponentBits) {
    errexit("ERROR #3012:  Hexadecimal %08lx is not a valid floating point number",
            static_cast<unsigned long>(bits));
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Bytes of the open file, or 0 when it cannot be measured. Leaves the file
// at its start.
long file_size(FILE* file) {
  long size = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::max(0L, std::ftell(file));
  std::rewind(file);
  return size;
}

void count_code(int code) {
  if (code == SUPPORT_CODE_UP)
    ++state().numberOfUpFacingTriangles;
  else if (code == SUPPORT_CODE_DOWN)
    ++state().numberOfDownFacingTriangles;
  else if (code == SUPPORT_CODE_PLATFORM)
    ++state().numberOfPlatformFacingTriangles;
}

// Slice units of triangles [from, to), and the part's box widened by them.
void convert_section(SupportVertexArray& vertices, std::uint32_t from, std::uint32_t to,
                     TRIPART& part) {
  const double f = state().ui->unit == 0 ? kMillimetresPerInch : 1.0;
  for (std::uint32_t i = from; i < to; ++i) {
    triangle_vertices_attrib& t = vertices[i];
    for (auto& v : t.v) {
      for (int k = 0; k < 3; ++k) {
        const double value = v[k] * f;
        if (state().ui->HiFi) {
          v[k] = static_cast<float>(value);
        } else {
          // z snaps to the nearest layer boundary.
          v[k] = static_cast<float>(ctos(value, k, k == CTOS_AXIS_Z ? CTOS_SNAP : CTOS_ROUND));
        }
        part.min[k] = std::min<double>(part.min[k], v[k]);
        part.max[k] = std::max<double>(part.max[k], v[k]);
      }
    }
  }
}

}  // namespace

int readAndSwap(void* buffer, std::size_t size, std::size_t count, FILE* file, int swap) {
  const std::size_t got = file != nullptr ? std::fread(buffer, size, count, file) : 0;
  if (got == 0 && count != 0 && (file == nullptr || std::feof(file))) {
    dump("End of STL File. ");
    return -1;
  }
  if (got != count) {
    dump("Error reading stl triangle");
    return -2;
  }
  if (swap != 0 && size > 1) AndSwap(buffer, size, count);
  return static_cast<int>(count);
}

int read_stl_header(FILE* file) {
  char header[kStlHeaderBytes];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  if (got == sizeof header) return 1;
  if (got == 0 && std::feof(file)) return 0;
  // A cut-off header ends the whole tool with its own status. The run's
  // files are closed first and its partial slice file removed, as on every
  // failed run.
  if (state().ui) {
    try {
      state().ui->abort_run(std::string(kHeaderError) + "\n");
    } catch (const SliceAbort&) {
    }
  } else {
    std::printf("%s\n", kHeaderError);
    std::fflush(stdout);
  }
  fatal_exit(kSupportHeaderExitStatus);
}

int read_special_supports_stl_header(FILE* file, int flag) {
  char header[kSpecialHeaderBytes];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  if (got == sizeof header) {
    state().InterfaceTriangleEnabled = flag;
    return 1;
  }
  if (got != 0 || !std::feof(file)) dump("%s", kHeaderError);
  return 0;
}

std::unique_ptr<TRIPART> read_stl_file(FILE* file, SupportVertexArray& vertices, int* status) {
  *status = SUPPORT_STL_OK;
  const long size = file_size(file);
  const long reserve =
      size > static_cast<long>(kStlSectionHeadBytes)
          ? (size - static_cast<long>(kStlSectionHeadBytes)) / static_cast<long>(kStlRecordBytes)
          : 0;
  vertices.init(static_cast<int>(std::min<long>(reserve, INT_MAX)));

  state().numberOfUpFacingTriangles = 0;
  state().numberOfDownFacingTriangles = 0;
  state().numberOfPlatformFacingTriangles = 0;
  state().InterfaceTriangleEnabled = 0;
  auto part = std::make_unique<TRIPART>(state().ui->triangleFile.get());
  part->triangles = 0;
  dump("\nStart reading support stl.\n");

  std::vector<unsigned char> buffer(kRecordsPerChunk * kStlRecordBytes);
  std::uint32_t total = 0;  // triangles of all sections so far
  while (*status == SUPPORT_STL_OK && read_stl_header(file)) {
    std::uint32_t count = 0;
    if (readAndSwap(&count, sizeof count, 1, file, 0) != 1) {
      *status = SUPPORT_STL_NO_COUNT;
      break;
    }
    state().InterfaceTriangleEnabled = 1;
    const std::uint32_t section_start = total;
    // Elements are stored only once their record was read: a count larger
    // than the file allocates nothing.
    for (std::uint32_t remaining = count; remaining > 0;) {
      const std::size_t n = std::min<std::size_t>(remaining, kRecordsPerChunk);
      if (total > static_cast<std::uint32_t>(INT_MAX) - n ||
          readAndSwap(buffer.data(), kStlRecordBytes, n, file, 0) != static_cast<int>(n)) {
        std::fprintf(stderr, "ReadBinarySTL:  error reading triangle data\n");
        *status = SUPPORT_STL_SHORT_DATA;
        break;
      }
      for (std::size_t r = 0; r < n; ++r) {
        const unsigned char* record = buffer.data() + r * kStlRecordBytes;
        triangle_vertices_attrib& t = vertices[total++];
        for (int k = 0; k < 9; ++k)
          t.v[k / 3][k % 3] = record_float(record + kRecordVertexOffset + 4 * k);
        const int code = record[kRecordAttributeOffset] | record[kRecordAttributeOffset + 1] << 8;
        t.code = static_cast<float>(code);
        count_code(code);
      }
      remaining -= static_cast<std::uint32_t>(n);
    }
    // Only this section's triangles: earlier ones are converted already.
    convert_section(vertices, section_start, total, *part);
    part->triangles += static_cast<std::int32_t>(total - section_start);
  }
  buffer = {};
  dump("\nComplete reading support stl.\n");
  if (*status == SUPPORT_STL_OK) {
    part->verticals = part->triangles;
    check_assumptions(vertices, part->triangles);
  }
  return part;
}

void check_assumptions(SupportVertexArray& vertices, int count) {
  for (int i = 0; i < count; ++i) {
    auto& v = vertices[static_cast<std::uint32_t>(i)].v;
    // Insertion sort of three: a vertex moves only below strictly higher
    // ones, so equal heights keep their order.
    for (int j = 1; j < 3; ++j) {
      for (int k = j; k > 0 && v[k][2] < v[k - 1][2]; --k) {
        for (int a = 0; a < 3; ++a) std::swap(v[k][a], v[k - 1][a]);
      }
    }
  }
}

int process_stl_file(FILE* file) {
  if (file == nullptr) {
    dump("End of STL File. ");
    return SUPPORT_STL_NO_COUNT;
  }
  SupportVertexArray vertices;
  int status = SUPPORT_STL_OK;
  std::unique_ptr<TRIPART> part = read_stl_file(file, vertices, &status);
  if (status == SUPPORT_STL_OK) status = process_stl_tri(part.get(), vertices);
  vertices.clear();
  return status;
}
