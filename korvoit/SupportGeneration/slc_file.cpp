#include "korvoit/SupportGeneration/slc_file.h"

#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The header is free text of at most this many characters, ended by
// carriage return, line feed and 0x1A.
constexpr int kMaxHeaderChars = 1024;
constexpr char kHeaderEnd[] = {'\r', '\n', 0x1A};
constexpr std::string_view kUnitKey = "-UNIT ";
// Reserved bytes after the header, and the size of one sampling-table entry.
constexpr long kReservedBytes = 256;
constexpr long kSamplingEntryBytes = 16;
// Boundary count that ends a part.
constexpr std::int32_t kEndOfPart = -1;
// Points are read in chunks of this many, so storage only grows with data
// that is really in the file, whatever the point count claims.
constexpr std::size_t kPointChunk = 4096;

void complain(const char* text) {
  korvoit::write_output(stderr, text);
  korvoit::write_output(stderr, "\n");
}

// Reads one 32-bit value stored in the other byte order.
template <class T>
bool read_reversed(std::FILE* stream, T& value) {
  static_assert(sizeof(T) == 4);
  std::uint32_t word;
  if (std::fread(&word, 4, 1, stream) != 1) return false;
  ReverseBytes4(&word, 1);
  std::memcpy(&value, &word, 4);
  return true;
}

bool skip_bytes(std::FILE* stream, long count) {
  char scratch[kReservedBytes];
  while (count > 0) {
    const long n = std::min<long>(count, kReservedBytes);
    if (std::fread(scratch, 1, static_cast<std::size_t>(n), stream) != static_cast<std::size_t>(n))
      return false;
    count -= n;
  }
  return true;
}

bool read_points(std::FILE* stream, std::int32_t count, std::vector<SbVec2f>& points) {
  std::vector<std::uint32_t> words;
  std::size_t left = static_cast<std::size_t>(count);
  while (left > 0) {
    const std::size_t n = std::min(left, kPointChunk);
    words.resize(2 * n);
    if (std::fread(words.data(), 4, 2 * n, stream) != 2 * n) return false;
    ReverseBytes4(words.data(), static_cast<int>(2 * n));
    const std::size_t start = points.size();
    points.resize(start + n);
    std::memcpy(static_cast<void*>(points.data() + start), words.data(), 8 * n);
    left -= n;
  }
  return true;
}

}  // namespace

void ReverseBytes4(std::uint32_t* words, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t w = words[i];
    words[i] = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
  }
}

SLC_FILE::~SLC_FILE() { wipe_out(); }

void SLC_FILE::wipe_out() { layers.clear(); }

int SLC_FILE::fp_read(std::FILE* stream) {
  // 1. Header text, scanned for "-UNIT " and the terminator.
  std::size_t matched = 0;
  bool unit_seen = false;
  char last[3] = {};
  bool ended = false;
  for (int i = 0; i < kMaxHeaderChars; ++i) {
    const int c = std::fgetc(stream);
    if (c == EOF) break;
    const char ch = static_cast<char>(c);
    if (matched == kUnitKey.size()) {
      // Only the first character after the first "-UNIT " counts.
      if (!unit_seen) {
        if (ch == 'M') SetUnits(kUnitsMillimetres);
        if (ch == 'I') SetUnits(kUnitsInches);
        unit_seen = true;
      }
    } else if (ch == kUnitKey[matched]) {
      ++matched;
    } else {
      matched = 0;  // a breaking character is not taken as a new start
    }
    last[0] = last[1];
    last[1] = last[2];
    last[2] = ch;
    if (i >= 2 && std::memcmp(last, kHeaderEnd, 3) == 0) {
      ended = true;
      break;
    }
  }
  if (!ended) {
    complain("Invalid SLC: missing termination characters");
    return -1;
  }

  // 2. Reserved block and sampling table (count byte taken unsigned).
  unsigned char entries = 0;
  if (!skip_bytes(stream, kReservedBytes) || std::fread(&entries, 1, 1, stream) != 1 ||
      !skip_bytes(stream, kSamplingEntryBytes * entries)) {
    complain("Invalid SLC: Error while reading sampling table in SLC file");
    return -1;
  }

  // 3. Layers until the end record or the layer limit.
  while (num_layers() < kMaxLayers) {
    float z;
    std::int32_t boundary_count;
    if (!read_reversed(stream, z) || !read_reversed(stream, boundary_count) ||
        (boundary_count < 0 && boundary_count != kEndOfPart)) {
      complain("Invalid SLC: Error while reading #boundaries in SLC file");
      return -1;
    }
    if (boundary_count == kEndOfPart) {
      end_z = z;
      has_end_record = true;
      return 1;
    }
    SLC_LAYER layer;
    layer.z = z;
    for (std::int32_t b = 0; b < boundary_count; ++b) {
      std::int32_t point_count;
      std::int32_t gap_count;
      if (!read_reversed(stream, point_count) || point_count < 0) {
        complain("Invalid SLC: Error while reading #points in SLC file");
        return -1;
      }
      if (!read_reversed(stream, gap_count)) {
        complain("Invalid SLC: Error while reading #gaps in SLC file");
        return -1;
      }
      SLC_BOUNDARY boundary;
      if (!read_points(stream, point_count, boundary.points)) {
        complain("Invalid SLC: Error while reading points in SLC file");
        return -1;
      }
      layer.boundaries.push_back(std::move(boundary));
    }
    layers.push_back(std::move(layer));
  }
  end_z = layers.back().z;
  has_end_record = false;
  return 1;
}

void SLC_FILE::recalculate_extents() {
  if (layers.empty() && !has_end_record) return;  // nothing read
  minz = layers.empty() ? end_z : layers.front().z;
  maxz = end_z;
  for (const SLC_LAYER& layer : layers) {
    for (const SLC_BOUNDARY& boundary : layer.boundaries) {
      for (const SbVec2f& p : boundary.points) {
        if (p.x < minx) minx = p.x;
        if (p.x > maxx) maxx = p.x;
        if (p.y < miny) miny = p.y;
        if (p.y > maxy) maxy = p.y;
      }
    }
  }
}
