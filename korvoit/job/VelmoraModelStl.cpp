// STL input and output of the job model: format detection, the ASCII and
// binary readers, the plain binary writers and the enciphered work STL.
#include "korvoit/job/VelmoraModel.h"

#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/base/WorkStl.h"
#include "korvoit/base/file_replacing.h"
#include "korvoit/base/stdio_file.h"
#include "korvoit/base/task_pool.h"
#include "korvoit/job/JobFiles.h"
#include "platform/Foundation/PositionalIo.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace Velmora {

namespace {

// Plain binary STL: 80-byte header, 32-bit count at 80, records from 84.
constexpr std::size_t kCountOffset = 80;
constexpr std::size_t kBinaryHeadSize = 84;
// One facet record: normal, three corners (3 floats each), 16-bit attribute.
constexpr std::size_t kRecordSize = 50;
constexpr std::size_t kAttributeOffset = 48;
// Records read from a file per call.
constexpr std::size_t kRecordsPerChunk = 8192;
// Records a piece converts per read: their bytes sit on the task's stack.
constexpr std::size_t kRecordsPerRead = 256;
static_assert(kStlPieceTriangles % kRecordsPerRead == 0);
// Largest reservation made from an announced count when the file size is not
// known (a pipe): the vector grows as records really arrive.
constexpr std::size_t kBlindReserve = 65536;

std::uint32_t LoadU32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
float LoadF32(const unsigned char* p) { return std::bit_cast<float>(LoadU32(p)); }

void StoreU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void StoreF32(unsigned char* p, float v) { StoreU32(p, std::bit_cast<std::uint32_t>(v)); }
void StoreU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The triangle of a binary record into t: its corners and attribute as
// stored, its normal computed from the corners.
void PutTriangle(const unsigned char* p, Triangle& t) {
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 3; ++a) t.vertices[k][a] = LoadF32(p + 12 + 12 * k + 4 * a);
  t.attribute = static_cast<std::uint16_t>(p[kAttributeOffset] | p[kAttributeOffset + 1] << 8);
  t.find_normal();
}

Triangle RecordTriangle(const unsigned char* p) {
  Triangle t;
  PutTriangle(p, t);
  return t;
}

// A record of triangle t under the transform: corners transformed, normal
// computed from them.
void PutRecord(unsigned char* p, const Triangle& t, const VmModelMatrix& transform,
               std::uint16_t attribute) {
  float corners[3][3];
  for (int k = 0; k < 3; ++k) transform.getTransformedVertex(t.vertices[k], corners[k]);
  float normal[3];
  Triangle::find_normal(corners[0], corners[1], corners[2], normal);
  for (int a = 0; a < 3; ++a) StoreF32(p + 4 * a, normal[a]);
  for (int k = 0; k < 3; ++k) {
    for (int a = 0; a < 3; ++a) StoreF32(p + 12 + 12 * k + 4 * a, corners[k][a]);
  }
  StoreU16(p + kAttributeOffset, attribute);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Fields of an ASCII STL are separated by any white space: exporters use
// tabs as well as blanks, and a carriage return ends a line like a line feed.
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

// The pieces of a line split at white space, empty pieces dropped.
std::vector<std::string> Pieces(const std::string& line) {
  std::vector<std::string> pieces;
  Model::tokenize(line, pieces, kWhiteSpace, true);
  return pieces;
}

}  // namespace

bool Model::IsSTLFileASCII(const std::string& path) {
  StdioFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  unsigned char head[kBinaryHeadSize];
  const std::size_t got = std::fread(head, 1, sizeof head, file.get());
  // The first word decides first: only a text that starts with "solid" can
  // be ASCII.
  const std::string start(reinterpret_cast<const char*>(head), got);
  const std::size_t from = start.find_first_not_of(kWhiteSpace);
  if (from == std::string::npos) return false;
  const std::size_t to = std::min(start.find_first_of(kWhiteSpace, from), start.size());
  if (Lower(start.substr(from, to - from)) != "solid") return false;
  // Binary exporters write "solid" into the header too; such a file is
  // binary when the records its count announces fit the file. Text in the
  // count field announces far more than any text file holds.
  if (got < kBinaryHeadSize) return true;
  struct stat info {};
  if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  const std::uint64_t announced =
      kBinaryHeadSize + std::uint64_t{LoadU32(head + kCountOffset)} * kRecordSize;
  return announced > static_cast<std::uint64_t>(info.st_size);
}

int Model::ReadSTL(const std::string& path) {
  return IsSTLFileASCII(path) ? ReadASCIIISTL(path) : ReadBinarySTL(path);
}

int Model::ReadASCIIISTL(const std::string& path) {
  triangles.clear();
  triangleCount = 0;
  lastError.clear();
  header.fill(' ');
  std::memcpy(header.data(), kAsciiHeaderText, std::strlen(kAsciiHeaderText));
  resetExtents();

  std::ifstream in(path);
  if (!in) {
    lastError = "cannot open \"" + path + "\": " + std::strerror(errno);
    return kStlCannotOpen;
  }
  const auto cutShort = [&]() {
    triangles.clear();
    resetExtents();
    lastError = "\"" + path + "\" ends inside a facet";
    return kStlCutShort;
  };
  std::string line;
  // A facet's loop and corners are the next lines that hold anything: blank
  // lines between them carry nothing.
  const auto nextPieces = [&](std::vector<std::string>& pieces) {
    while (std::getline(in, line)) {
      pieces = Pieces(line);
      if (!pieces.empty()) return true;
    }
    return false;
  };
  std::vector<std::string> facet, loop, corner;
  while (std::getline(in, line)) {
    facet = Pieces(line);
    if (facet.size() != 5 || Lower(facet[0]) != "facet" || Lower(facet[1]) != "normal") continue;
    Triangle t;
    for (int a = 0; a < 3; ++a) t.normal[a] = static_cast<float>(string_to_double(facet[2 + a]));
    if (!nextPieces(loop)) return cutShort();
    if (Lower(loop[0]) == "outer") {
      for (auto& vertex : t.vertices) {
        if (!nextPieces(corner)) return cutShort();
        // A short vertex line leaves its missing coordinates at 0.
        for (std::size_t a = 0; a < 3; ++a) {
          vertex[a] =
              a + 1 < corner.size() ? static_cast<float>(string_to_double(corner[a + 1])) : 0.0f;
        }
        widenExtents(vertex);
      }
    }
    triangles.push_back(t);
  }
  if (in.bad()) {
    triangles.clear();
    resetExtents();
    lastError = "cannot read \"" + path + "\"";
    return kStlCannotOpen;
  }
  triangleCount = triangles.size();
  return 0;
}

bool Model::fillFromRecords(
    std::uint32_t count, int threads,
    const std::function<const unsigned char*(std::size_t, std::size_t, unsigned char*)>& records) {
  triangles.resize(count);
  // Each piece keeps its own extents; they are merged in piece order with
  // the same comparisons, so the result is the one a single pass finds.
  struct Piece {
    float min[3];
    float max[3];
    bool whole = false;
  };
  const std::size_t pieces = (std::size_t{count} + kStlPieceTriangles - 1) / kStlPieceTriangles;
  std::vector<Piece> done(pieces);
  korvoit::TaskPool(threads).run(pieces, [&](std::size_t k) {
    Piece& piece = done[k];
    std::copy(std::begin(extentsMin), std::end(extentsMin), piece.min);
    std::copy(std::begin(extentsMax), std::end(extentsMax), piece.max);
    const std::size_t end = std::min<std::size_t>(count, (k + 1) * kStlPieceTriangles);
    unsigned char scratch[kRecordsPerRead * kRecordSize];
    for (std::size_t first = k * kStlPieceTriangles; first < end; first += kRecordsPerRead) {
      const std::size_t n = std::min(kRecordsPerRead, end - first);
      const unsigned char* from = records(first, n, scratch);
      if (from == nullptr) return;
      for (std::size_t r = 0; r < n; ++r) {
        Triangle& t = triangles[first + r];
        PutTriangle(from + r * kRecordSize, t);
        for (const auto& corner : t.vertices) WidenBox(piece.min, piece.max, corner);
      }
    }
    piece.whole = true;
  });
  for (const Piece& piece : done)
    if (!piece.whole) return false;
  for (const Piece& piece : done) {
    for (int a = 0; a < 3; ++a) {
      if (piece.min[a] < extentsMin[a]) extentsMin[a] = piece.min[a];
      if (piece.max[a] > extentsMax[a]) extentsMax[a] = piece.max[a];
    }
  }
  return true;
}

int Model::ReadBinarySTL(const std::string& path) {
  return ReadBinarySTL(path, korvoit::configured_thread_count());
}

int Model::ReadBinarySTL(const std::string& path, int threads) {
  triangles.clear();
  triangleCount = 0;
  lastError.clear();
  resetExtents();

  StdioFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    lastError = "cannot open \"" + path + "\": " + std::strerror(errno);
    return kStlCannotOpen;
  }
  struct stat info {};
  const bool sized = ::fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode);

  unsigned char head[kBinaryHeadSize];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) {
    lastError = "\"" + path + "\" is shorter than the 84-byte head of a binary STL";
    return kStlCutShort;
  }
  std::memcpy(header.data(), head, kHeaderSize);
  const std::uint32_t count = LoadU32(head + kCountOffset);
  const auto cutShort = [&]() {
    triangles.clear();
    resetExtents();
    lastError = "\"" + path + "\" ends before its " + std::to_string(count) + " triangles";
    return kStlCutShort;
  };
  // The count is checked against what the file really holds before anything
  // is sized by it.
  if (sized) {
    const auto held = (static_cast<std::uint64_t>(info.st_size) - kBinaryHeadSize) / kRecordSize;
    if (count > held) {
      lastError = "\"" + path + "\" announces " + std::to_string(count) +
                  " triangles but holds only " + std::to_string(held);
      return kStlCutShort;
    }
    // A regular file is read at known places, each piece by the thread
    // that converts it.
    const int fd = fileno(file.get());
    const bool whole = fillFromRecords(
        count, threads,
        [fd](std::size_t first, std::size_t n, unsigned char* scratch) -> const unsigned char* {
          return Foundation::ReadFullyAt(fd, scratch, n * kRecordSize,
                                         kBinaryHeadSize + first * kRecordSize)
                     ? scratch
                     : nullptr;
        });
    if (!whole) return cutShort();
    triangleCount = triangles.size();
    return 0;
  }

  // A pipe is read in turn, the vector growing as records really arrive.
  triangles.reserve(std::min<std::size_t>(count, kBlindReserve));
  std::vector<unsigned char> chunk(kRecordsPerChunk * kRecordSize);
  std::uint32_t remaining = count;
  while (remaining > 0) {
    const std::size_t records = std::min<std::size_t>(remaining, kRecordsPerChunk);
    if (std::fread(chunk.data(), kRecordSize, records, file.get()) != records) return cutShort();
    for (std::size_t r = 0; r < records; ++r) {
      const Triangle t = RecordTriangle(chunk.data() + r * kRecordSize);
      for (const auto& corner : t.vertices) widenExtents(corner);
      triangles.push_back(t);
    }
    remaining -= static_cast<std::uint32_t>(records);
  }
  triangleCount = triangles.size();
  return 0;
}

int Model::ReadBinarySTL(const unsigned char* bytes, int length) {
  triangles.clear();
  triangleCount = 0;
  lastError.clear();
  resetExtents();
  if (bytes == nullptr || length < static_cast<int>(kBinaryHeadSize)) {
    lastError = "buffer is shorter than the 84-byte head of a binary STL";
    return kStlCutShort;
  }
  std::memcpy(header.data(), bytes, kHeaderSize);
  const std::uint32_t count = LoadU32(bytes + kCountOffset);
  const auto held = (static_cast<std::size_t>(length) - kBinaryHeadSize) / kRecordSize;
  if (count > held) {
    lastError = "buffer announces " + std::to_string(count) + " triangles but holds only " +
                std::to_string(held);
    return kStlCutShort;
  }
  fillFromRecords(count, korvoit::configured_thread_count(),
                  [bytes](std::size_t first, std::size_t, unsigned char*) {
                    return bytes + kBinaryHeadSize + first * kRecordSize;
                  });
  triangleCount = triangles.size();
  return 0;
}

int Model::WriteSTL() {
  lastError.clear();
  if (triangles.size() > std::numeric_limits<std::uint32_t>::max()) {
    lastError = std::to_string(triangles.size()) + " triangles do not fit the 32-bit count";
    return kStlTooLarge;
  }
  korvoit::work_stl::Image image(header.data(), static_cast<std::uint32_t>(triangles.size()));
  const VmModelMatrix transform = currentMatrix();
  const auto fill = [&](std::size_t first, std::size_t n, unsigned char* records) {
    for (std::size_t i = 0; i < n; ++i) {
      const Triangle& t = triangles[first + i];
      PutRecord(records + kRecordSize * i, t, transform, t.attribute);
    }
  };
  // Each piece goes to the file as soon as it is enciphered: the copy into
  // the file runs beside the enciphering of the pieces after it.
  const auto make = [&](const StagedFile::PiecePut& put) {
    image.build(UnScrambleKey(keyText), fill, korvoit::configured_thread_count(),
                [&](std::size_t offset, std::size_t bytes) {
                  put(reinterpret_cast<const char*>(image.data()) + offset, bytes, offset);
                });
  };
  std::string why;
  StagedFile staged;
  if (!staged.write(workName, make, why) || !staged.commit(why)) {
    lastError = why;
    return kStlCannotWrite;
  }
  return 0;
}

std::size_t Model::WriteSTL(std::ostream& out) {
  if (triangles.size() > std::numeric_limits<std::uint32_t>::max()) return 0;
  unsigned char head[kBinaryHeadSize] = {};
  std::memcpy(head, header.data(), kHeaderSize);
  StoreU32(head + kCountOffset, static_cast<std::uint32_t>(triangles.size()));
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  const VmModelMatrix transform = currentMatrix();
  unsigned char record[kRecordSize];
  for (const Triangle& t : triangles) {
    PutRecord(record, t, transform, 0);
    out.write(reinterpret_cast<const char*>(record), sizeof record);
  }
  if (!out) return 0;
  return kBinaryHeadSize + kRecordSize * triangles.size();
}

int Model::WriteSTL(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || WriteSTL(out) == 0) return 1;
  out.close();
  return out ? 0 : 1;
}

}  // namespace Velmora
