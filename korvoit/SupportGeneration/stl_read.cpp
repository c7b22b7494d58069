// STL readers of the triangle mesh: the enciphered work STL of the job runner,
// plain ASCII and binary STL, and the extents-only reader. Equal vertices are
// merged through a hash of their coordinates snapped to MIN_DISTANCE cells.
#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/base/WorkStl.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/task_pool.h"

static_assert(std::endian::native == std::endian::little,
              "STL records are little-endian and are copied as they stand");

namespace {

// Binary STL: an 80-byte header text, a 32-bit count, 50-byte records
// (normal, three vertices, 16-bit attribute).
constexpr int kStlHeaderBytes = 80;
constexpr int kStlRecordBytes = 50;
constexpr int kRecordVertexOffset = 12;
constexpr int kRecordAttributeOffset = 48;

// Records per chunk: the work STL's chunk is 1,638,400 bytes; the plain
// binary reader's chunk is 1,000,000 bytes.
constexpr int kWorkChunkRecords = 32768;
constexpr int kPlainChunkRecords = 20000;

// The ASCII reader's bag: 4000 blocks of 6500 triangles, 26,000,000 in all
// (the most a triangle list file holds).
constexpr int kAsciiBagBlocks = 4000;
constexpr int kAsciiBagBlockSize = 6500;
// Characters of a line or word that are looked at; the rest is skipped.
constexpr std::size_t kAsciiMaxChars = 1023;

// Cell hash weights of vertex merging.
constexpr double kHashWeightX = 31.3;
constexpr double kHashWeightY = 24343.0;
constexpr double kHashWeightZ = 68.265;

constexpr const char* kCountMismatch =
    "Warning: Number of triangles and vertices do not match in the STL file.\n";

// Truncation toward zero to 32 bits that saturates instead of overflowing;
// a value that is not a number gives 0.
std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The coordinate snapped down (toward zero) to its MIN_DISTANCE cell. A zero,
// negative or non-finite distance leaves it as it is.
float SnapToCell(float coordinate, float distance) {
  if (!(distance > 0.0f) || !std::isfinite(distance)) return coordinate;
  return static_cast<float>(TruncateToInt32(coordinate / distance)) * distance;
}

PbVec3f PointAt(const unsigned char* bytes) {
  PbVec3f point;
  std::memcpy(&point, bytes, sizeof point);
  return point;
}

std::int32_t AttributeAt(const unsigned char* bytes) {
  std::uint16_t word;
  std::memcpy(&word, bytes, sizeof word);
  return static_cast<std::int16_t>(word);  // sign-extended
}

// Overwrites key material before its storage is released.
void WipeText(std::string& text) {
  volatile char* data = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) data[i] = 0;
}

// The hash of a point's MIN_DISTANCE cell (distance d): PbVec3f_index.
std::uint32_t CellIndex(const PbVec3f& v, float d) {
  const double sum = static_cast<double>(SnapToCell(v.x, d)) * kHashWeightX +
                     static_cast<double>(SnapToCell(v.y, d)) * kHashWeightY +
                     static_cast<double>(SnapToCell(v.z, d)) * kHashWeightZ;
  const std::int64_t index = TruncateToInt32(sum);
  return static_cast<std::uint32_t>(index < 0 ? -index : index);
}

// Whether two points lie within d of each other on every axis: PbVec3f_same.
bool WithinDistance(const PbVec3f& a, const PbVec3f& b, float d) {
  return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d && std::fabs(a.z - b.z) < d;
}

// Merges vertices into a mesh's vertex array: a vertex that matches a stored
// one gives that one's index, otherwise it is stored at the next index. A
// point is matched against the stored points of its cell's bucket, the
// first one stored in the bucket first, then the others newest first; the
// buckets are chains of indexes in flat arrays, so merging makes no
// allocation per vertex and reads the points it compares side by side.
class VertexMerger {
 public:
  VertexMerger(LinkedArray<PbVec3f>& vertices, int buckets, std::int64_t limit)
      : vertices_(vertices),
        first_(static_cast<std::size_t>(std::max(buckets, 1)), kNone),
        newest_(first_.size(), kNone),
        limit_(limit) {
    points_.reserve(first_.size());
    older_.reserve(first_.size());
  }

  // The index of the vertex, or -1 when storing it would pass the limit.
  // cell is the point's CellIndex and distance the MIN_DISTANCE it was
  // taken with.
  int Merge(const PbVec3f& point, std::uint32_t cell, float distance) {
    const std::size_t bucket = cell % static_cast<std::uint32_t>(first_.size());
    const std::int32_t first = first_[bucket];
    if (first != kNone) {
      if (WithinDistance(points_[static_cast<std::size_t>(first)], point, distance)) return first;
      for (std::int32_t v = newest_[bucket]; v != kNone; v = older_[static_cast<std::size_t>(v)]) {
        if (WithinDistance(points_[static_cast<std::size_t>(v)], point, distance)) return v;
      }
    }
    if (count_ >= limit_ || count_ >= INT32_MAX) return -1;
    const auto index = static_cast<std::int32_t>(count_);
    points_.push_back(point);
    older_.push_back(kNone);
    vertices_[static_cast<std::uint32_t>(index)] = point;
    if (first == kNone) {
      first_[bucket] = index;
    } else {
      older_.back() = newest_[bucket];
      newest_[bucket] = index;
    }
    ++count_;
    return index;
  }

  int count() const { return static_cast<int>(count_); }

 private:
  static constexpr std::int32_t kNone = -1;

  LinkedArray<PbVec3f>& vertices_;
  std::vector<PbVec3f> points_;       // by index
  std::vector<std::int32_t> older_;   // by index: the next older in its bucket
  std::vector<std::int32_t> first_;   // by bucket
  std::vector<std::int32_t> newest_;  // by bucket, besides the first
  std::int64_t limit_;
  std::int64_t count_ = 0;
};

// Stores the triangles of the records at chunk (50 bytes each) from index
// first of the triangle array on, merging their vertices; false when a vertex
// would pass the merger's limit.
bool StoreRecords(const unsigned char* chunk, int records, int first, VertexMerger& merger,
                  LinkedArray<R_INT4>& triangles) {
  // The cells are worked out here, record by record: a pass of the pool for
  // a chunk's cells took longer to start its threads than the pass saved.
  const float distance = korvoit::mesh::state().MIN_DISTANCE;
  for (int r = 0; r < records; ++r) {
    const unsigned char* record = chunk + static_cast<std::size_t>(r) * kStlRecordBytes;
    R_INT4 triangle;
    for (int k = 0; k < 3; ++k) {
      const PbVec3f point = PointAt(record + kRecordVertexOffset + 12 * k);
      const int index = merger.Merge(point, CellIndex(point, distance), distance);
      if (index < 0) return false;
      triangle.v[k] = index;
    }
    triangle.attribute = AttributeAt(record + kRecordAttributeOffset);
    triangles[static_cast<std::uint32_t>(first + r)] = triangle;
  }
  return true;
}

// Up to three vertices per triangle: a mesh whose triangles share no vertex
// is valid.
std::int64_t VertexLimit(int triangles) { return 3 * std::int64_t{triangles}; }

int VertexReserve(int triangles) {
  return static_cast<int>(std::min<std::int64_t>(VertexLimit(triangles), INT_MAX));
}

// Lines and words of an ASCII STL. Any white space separates words; only the
// first kAsciiMaxChars characters of a line or word are kept.
class AsciiScanner {
 public:
  explicit AsciiScanner(std::FILE* file) : file_(file) {}

  // False at the end of the file when nothing was read.
  bool ReadLine(std::string& line) {
    line.clear();
    int c = std::getc(file_);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file_)) {
      if (line.size() < kAsciiMaxChars) line.push_back(static_cast<char>(c));
    }
    return true;
  }

  // The next word, across line ends; false at the end of the file.
  bool ReadWord(std::string& word) {
    word.clear();
    int c = std::getc(file_);
    while (c != EOF && std::isspace(c)) c = std::getc(file_);
    if (c == EOF) return false;
    for (; c != EOF && !std::isspace(c); c = std::getc(file_)) {
      if (word.size() < kAsciiMaxChars) word.push_back(static_cast<char>(c));
    }
    if (c != EOF) std::ungetc(c, file_);
    return true;
  }

  // The next word as a number; false when there is none or it is not one.
  bool ReadNumber(float& value) {
    std::string word;
    if (!ReadWord(word)) return false;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
  }

 private:
  std::FILE* file_;
};

std::string FirstWord(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  std::size_t end = start;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
  return line.substr(start, end - start);
}

bool SameWord(const std::string& word, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  if (word.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  }
  return true;
}

void ReportShortWorkStl(const std::string& path, const char* what) {
  korvoit::print_output(stderr, "ERROR: Work STL file %s: %s\n", what, path.c_str());
}

}  // namespace

std::uint32_t PbVec3f_index(void* point) {
  return CellIndex(*static_cast<const PbVec3f*>(point), korvoit::mesh::state().MIN_DISTANCE);
}

int PbVec3f_same(void* stored, void* key) {
  return WithinDistance(*static_cast<const PbVec3f*>(stored), *static_cast<const PbVec3f*>(key),
                        korvoit::mesh::state().MIN_DISTANCE);
}

void CTL::set_merged_counts(int vertices, int triangles) {
  header.num_vertices = vertices;
  header.num_triangles = triangles;
  vertex_array.numEle = vertices;
  triangle_array.numEle = triangles;
  header.set_identity();
}

int CTL::read_stl_encrypted(const std::string& path) {
  std::string key = KorvoitCipherKey();
  // Merging the vertices keeps this thread busy; the pool reads the next
  // chunk meanwhile.
  korvoit::work_stl::Reader reader(path, key, kWorkChunkRecords, korvoit::configured_thread_count(),
                                   korvoit::work_stl::Reader::kNextChunkMeanwhile);
  WipeText(key);
  if (reader.status() == korvoit::work_stl::Reader::kCannotOpen) return kStlNotOpened;
  if (reader.status() == korvoit::work_stl::Reader::kShortHead) {
    ReportShortWorkStl(path, "is shorter than its header");
    return kStlTruncated;
  }
  std::memcpy(header.stl_header, reader.header(), kStlHeaderBytes);
  const std::int32_t count = reader.count();
  if (count < 1) return kStlNoTriangles;

  // The records and their padding must all be there before anything is sized
  // by the count.
  if (reader.recordsThatFit() < count) {
    ReportShortWorkStl(path, "holds fewer triangles than its count");
    return kStlTruncated;
  }
  if (count >= max_triangles) {
    large_mode = 1;
    header.num_triangles = count;
    header.num_vertices = 0;
    return 0;
  }

  const auto block_bytes = static_cast<std::uint32_t>(block_size);
  vertex_array.init(VertexReserve(count), block_bytes);
  triangle_array.init(count, block_bytes);
  VertexMerger merger(vertex_array, count, VertexLimit(count));

  for (int done = 0; done < count;) {
    const unsigned char* records = nullptr;
    const auto read =
        static_cast<int>(reader.next(static_cast<std::size_t>(count - done), records));
    if (read == 0) {
      ReportShortWorkStl(path, "holds fewer triangles than its count");
      return kStlTruncated;
    }
    if (!StoreRecords(records, read, done, merger, triangle_array)) return kStlTooManyVertices;
    done += read;
  }

  set_merged_counts(merger.count(), count);
  Calculate_normals();
  return 0;
}

int CTL::read_stl_new(std::FILE* file, int units, int* asciiOut, int /*ignored*/, float tolerance) {
  if (file == nullptr) return kStlNotOpened;
  std::rewind(file);
  if (ascii_read(file, units, tolerance, 0, 0) == 0) {
    if (asciiOut) *asciiOut = 0;
    return 0;
  }
  std::rewind(file);

  if (std::fread(header.stl_header, 1, kStlHeaderBytes, file) !=
      static_cast<std::size_t>(kStlHeaderBytes)) {
    return kStlNotOpened;
  }
  std::int32_t count;
  if (std::fread(&count, sizeof count, 1, file) != 1) return kStlNotOpened;
  if (count < 1) return kStlNoTriangles;
  const std::int64_t left = ctl_remaining_bytes(file);
  if (left >= 0 && left < std::int64_t{count} * kStlRecordBytes) {
    MessageDialog(kCountMismatch);
    return kStlTooManyVertices;
  }
  if (count >= max_triangles) {
    large_mode = 1;
    header.num_triangles = count;
    header.num_vertices = 0;
    std::rewind(file);
    return 0;
  }
  return read_binary_records(file, count);
}

int CTL::read_binary_records(std::FILE* file, int count) {
  const auto block_bytes = static_cast<std::uint32_t>(block_size);
  vertex_array.init(VertexReserve(count), block_bytes);
  triangle_array.init(count, block_bytes);
  VertexMerger merger(vertex_array, count, VertexLimit(count));
  std::vector<unsigned char> chunk(std::size_t{kPlainChunkRecords} * kStlRecordBytes);

  for (int done = 0; done < count;) {
    const int records = std::min(count - done, kPlainChunkRecords);
    if (std::fread(chunk.data(), kStlRecordBytes, static_cast<std::size_t>(records), file) !=
        static_cast<std::size_t>(records)) {
      MessageDialog(kCountMismatch);
      return kStlTooManyVertices;
    }
    if (!StoreRecords(chunk.data(), records, done, merger, triangle_array)) {
      MessageDialog(kCountMismatch);
      return kStlTooManyVertices;
    }
    done += records;
  }

  set_merged_counts(merger.count(), count);
  return 0;
}

int CTL::ascii_read(std::FILE* file, int units, float tolerance, int /*ignored1*/,
                    int /*ignored2*/) {
  if (file == nullptr) return -1;
  AsciiScanner in(file);
  std::string line;
  if (!in.ReadLine(line) || FirstWord(line).empty()) return -1;
  if (!in.ReadLine(line) || !SameWord(FirstWord(line), "facet")) return -1;

  auto bag = std::make_unique<TriangleBAG>(kAsciiBagBlocks, kAsciiBagBlockSize);
  std::string word;
  while (in.ReadLine(line)) {
    if (!SameWord(FirstWord(line), "outer")) continue;
    R_TRIANGLE triangle{};
    for (SbVec3f& corner : triangle.vertex) {
      if (!in.ReadWord(word) || !in.ReadNumber(corner.x) || !in.ReadNumber(corner.y) ||
          !in.ReadNumber(corner.z)) {
        return -1;
      }
    }
    triangle.attribute = 0;
    bag->append(triangle);
  }
  return create(*bag, tolerance, units, 0) == 0 ? 0 : -1;
}

int CTL::create(TriangleBAG& bag, float tolerance, int new_units, int /*ignored*/) {
  korvoit::mesh::state().MIN_DISTANCE = tolerance;
  header.units = new_units;
  const int count = bag.count();
  if (count < 1) return -1;  // no mesh to build

  const auto block_bytes = static_cast<std::uint32_t>(block_size);
  vertex_array.init(VertexReserve(count), block_bytes);
  triangle_array.init(count, block_bytes);
  VertexMerger merger(vertex_array, count, VertexLimit(count));
  for (int t = 0; t < count; ++t) {
    const R_TRIANGLE& source = bag[t];
    R_INT4 triangle;
    for (int k = 0; k < 3; ++k) {
      const SbVec3f& corner = source.vertex[k];
      const PbVec3f point{corner.x, corner.y, corner.z};
      const int index = merger.Merge(point, CellIndex(point, tolerance), tolerance);
      if (index < 0) return -1;
      triangle.v[k] = index;
    }
    triangle.attribute = source.attribute;
    triangle_array[static_cast<std::uint32_t>(t)] = triangle;
  }

  set_merged_counts(merger.count(), count);
  return 0;
}

int CTL::LoadSTLExtOnly(std::FILE* file, int /*ignored*/, int* asciiOut) {
  // Extents of a file read for them alone start at +-1,000,000.
  constexpr float kExtentStart = 1000000.0f;
  if (file == nullptr) return kStlNotOpened;
  if (std::fread(header.stl_header, 1, kStlHeaderBytes, file) !=
      static_cast<std::size_t>(kStlHeaderBytes)) {
    return kStlNotOpened;
  }
  std::int32_t count;
  if (std::fread(&count, sizeof count, 1, file) != 1) return kStlNotOpened;
  if (count < 1) return kStlNoTriangles;

  large_mode = 1;
  header.num_vertices = 0;
  minx = miny = minz = kExtentStart;
  maxx = maxy = maxz = -kExtentStart;
  std::vector<unsigned char> chunk(std::size_t{kPlainChunkRecords} * kStlRecordBytes);
  for (int done = 0; done < count;) {
    const int records = std::min(count - done, kPlainChunkRecords);
    const std::size_t got =
        std::fread(chunk.data(), kStlRecordBytes, static_cast<std::size_t>(records), file);
    for (std::size_t r = 0; r < got; ++r) {
      const unsigned char* record = chunk.data() + r * kStlRecordBytes;
      for (int k = 0; k < 3; ++k) {
        const PbVec3f p = PointAt(record + kRecordVertexOffset + 12 * k);
        extend_extents(p.x, p.y, p.z);
      }
    }
    if (got != static_cast<std::size_t>(records)) {
      MessageDialog(kCountMismatch);
      return kStlTooManyVertices;
    }
    done += records;
  }
  header.num_triangles = count;
  header.set_identity();
  if (asciiOut && *asciiOut == 0) ascii_source = 1;
  return 0;
}
