// STL writers of the triangle mesh (binary, ASCII, the large-mode rewrite and
// the short dump) and the CRC stamp of binary STL headers.
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/CRCdll.h"
#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/base/stdio_file.h"

// PutRecord and the header writers copy floats and integers byte for byte, so a big-endian host
// would produce swapped numbers. The build stops there instead.
static_assert(std::endian::native == std::endian::little,
              "STL records are written little-endian as they stand in memory");

namespace {

constexpr std::size_t kStlHeaderBytes = 80;
// Twelve bytes of normal, 36 bytes for the three corners and 2 bytes of attribute.
constexpr std::size_t kStlRecordBytes = 50;
// The count takes four bytes here, so the first record starts at byte 84.
constexpr std::size_t kStlCountOffset = 80;
// A support STL ("_s.stl") carries its marker in the last four header bytes.
constexpr std::size_t kSupportHeaderTextBytes = 76;
// Matched with case, anywhere in the last path component.
constexpr const char* kSupportFileTag = "_s.stl";
// Records buffered per write.
constexpr std::size_t kRecordsPerWrite = 20000;

constexpr float kMillimetresPerInch = 25.4f;

constexpr const char* kBinaryHeaderPrefix = "Dralvik 1.5 ";
constexpr const char* kLargeHeaderPrefix = "Dralvik Terramond 1.1 ";
constexpr const char* kPlainHeaderText = "Dralvik STL";
// WriterHeaderText puts this text in the header, and crcSTLFile and crcValidateSTLFile search for
// it, so all three must use the same spelling.
constexpr const char* kCrcTag = "CRC";

constexpr const char* kCouldNotSave =
    "The STL file could not be saved. Probable causes might be :\n"
    " 1. The file did not have WRITE permission.\n"
    " 2. The file may not be in the same directory from which it was opened.";

// "<prefix><host> <user> <number> CRC ": who wrote the file, and where the
// CRC stamp goes.
std::string WriterHeaderText(const char* prefix, int number) {
  // Host "h1", user "u1" and number 7 give the prefix followed by "h1 u1 7 CRC ".
  std::string host;
  std::string user;
  FillComputerName(host);
  FillUserName(user);
  return prefix + host + " " + user + " " + std::to_string(number) + " " + kCrcTag + " ";
}

// The 80-byte field of a header text: cut at 80 bytes, zero padded.
std::vector<char> HeaderField(const std::string& text) {
  // The field starts as zeros, which pads a short text. A text of 80 bytes or more fills it
  // without a terminator, so readers must bound their search as TextOf does.
  std::vector<char> field(kStlHeaderBytes, '\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), kStlHeaderBytes));
  return field;
}

// The last path component contains "_s.stl" (a support STL).
bool IsSupportFile(const std::string& path) {
  // A folder whose name contains the tag does not turn the files inside it into support files.
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find(kSupportFileTag) != std::string::npos;
}

// A partial write counts as a failure.
bool WriteAll(std::FILE* file, const void* data, std::size_t bytes) {
  return std::fwrite(data, 1, bytes, file) == bytes;
}

void Normalise(float n[3]) {
  float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero vector is divided by one and stays zero, where dividing by its length would give NaNs.
  if (length == 0.0f) length = 1.0f;
  for (int k = 0; k < 3; ++k) n[k] /= length;
}

// The transformed, normalised direction (nx, ny, nz, 0).
void PlaceNormal(float out[3], const float matrix[4][4], const float normal[3]) {
  // The zero fourth component keeps the matrix's translation out of a direction. Normalise then
  // takes out any scale the matrix put in.
  const float in[4] = {normal[0], normal[1], normal[2], 0.0f};
  float r[4];
  MATRICES::MatVecMult(r, matrix, in);
  std::copy(r, r + 3, out);
  Normalise(out);
}

// The transformed point (x, y, z, 1).
void PlacePoint(float out[3], const float matrix[4][4], const float point[3]) {
  const float in[4] = {point[0], point[1], point[2], 1.0f};
  float r[4];
  MATRICES::MatVecMult(r, matrix, in);
  std::copy(r, r + 3, out);
}

// The point through a matrix in inches: a millimetre point is converted to
// inches for the matrix and back.
void PlacePointInInches(float out[3], const float matrix[4][4], const float point[3],
                        bool millimetres) {
  // With a millimetre point at 50.8 and a matrix that moves by 1 inch, the point goes in as 2,
  // comes out as 3 and is stored as 76.2.
  float in[3] = {point[0], point[1], point[2]};
  if (millimetres) {
    for (float& c : in) c /= kMillimetresPerInch;
  }
  PlacePoint(out, matrix, in);
  if (millimetres) {
    for (int k = 0; k < 3; ++k) out[k] *= kMillimetresPerInch;
  }
}

// A working copy of the caller's matrix whose translation is in the mesh's
// units (inches times 25.4 for a millimetre mesh).
void UnitMatrix(float copy[4][4], const float matrix[4][4], int units) {
  // Only the translation carries a length, so scaling that column gives the same placement as
  // converting each point to inches and back. A move of 1 becomes 25.4, and 50.8 lands on 76.2 as
  // in PlacePointInInches.
  MATRICES::EquateMatrices(copy, matrix);
  if (units == kUnitsMillimetres) {
    for (int row = 0; row < 3; ++row) copy[row][3] *= kMillimetresPerInch;
  }
}

// One 50-byte record.
void PutRecord(unsigned char* record, const float normal[3], const float corners[3][3],
               std::int32_t attribute) {
  // The normal fills bytes 0 to 11, the corners start at 12, 24 and 36, and the attribute sits at
  // 48. Records follow each other every 50 bytes and so are not aligned for floats, which is why
  // the fields are copied with memcpy.
  std::memcpy(record, normal, 12);
  for (int k = 0; k < 3; ++k) std::memcpy(record + 12 + 12 * k, corners[k], 12);
  const auto word = static_cast<std::uint16_t>(attribute);  // low 16 bits
  std::memcpy(record + 48, &word, 2);
}

// Returns -1 when the size cannot be read or the file is not a regular one. That is below any size
// the callers ask for, so their length checks fail.
std::int64_t FileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

// The header text and the register over the triangle records of a binary
// STL; false when the file is shorter than its count says.
bool ReadStlForCrc(const std::string& path, std::vector<char>& text, std::uint32_t& crc) {
  StdioFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  text.assign(kStlHeaderBytes, '\0');
  std::int32_t count;
  // A negative count is refused before it can enter the size calculation.
  if (!(std::fread(text.data(), 1, kStlHeaderBytes, file.get()) == kStlHeaderBytes &&
        std::fread(&count, sizeof count, 1, file.get()) == 1 && count >= 0)) {
    return false;
  }
  // The product needs 64 bits: 50 million triangles already take 2.5 billion bytes, more than a
  // 32-bit int holds.
  const std::int64_t records = std::int64_t{count} * std::int64_t{kStlRecordBytes};
  // Bytes after the last counted record are allowed and stay out of the register.
  if (FileSize(file.get()) < std::int64_t{kStlCountOffset + 4} + records) return false;
  std::vector<unsigned char> chunk(kRecordsPerWrite * kStlRecordBytes);
  // A file with a count of zero skips the loop and ends with this start value.
  crc = CCRC::kInitialRegister;
  // Reads at most 1,000,000 bytes at a time and carries the register along. 30,000 records take
  // one chunk of 1,000,000 bytes and one of 500,000.
  for (std::int64_t left = records; left > 0;) {
    const auto n =
        static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t(chunk.size())));
    if (std::fread(chunk.data(), 1, n, file.get()) != n) return false;
    crc = CCRC::continueCRC(crc, chunk.data(), n);
    left -= static_cast<std::int64_t>(n);
  }
  return true;
}

// The header text up to its first zero byte.
std::string TextOf(const std::vector<char>& field) {
  // The length is bounded by the field, because a full header has no zero byte to stop at.
  return std::string(field.data(), strnlen(field.data(), field.size()));
}

}  // namespace

// Writes the 84 bytes that come before the records. In a support file the marker, computed from
// the triangle count, replaces whatever text reached the last four header bytes.
bool CTL::write_stl_head(std::FILE* file, const std::string& path, const std::string& text,
                         int count) {
  std::vector<char> field = HeaderField(text);
  if (IsSupportFile(path)) {
    const std::uint32_t marker = CCRC().CalculateSupportsCRC(count);
    std::memcpy(field.data() + kSupportHeaderTextBytes, &marker, sizeof marker);
  }
  const std::int32_t stored_count = count;
  return WriteAll(file, field.data(), field.size()) &&
         WriteAll(file, &stored_count, sizeof stored_count);
}

// Writes the 84 leading bytes with a fixed text. A null file writes nothing, and the result is 1
// either way.
int CTL::SaveSTLHeader(std::FILE* file, int count) {
  const std::vector<char> field = HeaderField(kPlainHeaderText);
  const std::int32_t stored_count = count;
  if (file != nullptr) {
    WriteAll(file, field.data(), field.size());
    WriteAll(file, &stored_count, sizeof stored_count);
  }
  return 1;
}

// Writes records only, from the file's current position, so the header and count must already be
// there for a complete STL. Returns 0 for a null file and 1 otherwise.
int CTL::SaveModifiedCTLDataAsSTL(std::FILE* file, int units_in, const float matrix[4][4]) {
  if (file == nullptr) return 0;
  const bool millimetres = units_in == kUnitsMillimetres;
  unsigned char record[kStlRecordBytes];
  for (int t = 0; t < header.num_triangles; ++t) {
    // The mesh shares vertices through indices, while an STL record repeats the coordinates, so
    // each corner is looked up and written out in full.
    const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    const VECTOR n = normal_of(t);
    const float normal[3] = {n.x, n.y, n.z};
    float corners[3][3];
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
      const float point[3] = {v.x, v.y, v.z};
      PlacePointInInches(corners[k], matrix, point, millimetres);
    }
    PutRecord(record, normal, corners, triangle.attribute);
    WriteAll(file, record, sizeof record);
  }
  return 1;
}

// Writes the mesh from memory, returning 0 on success and 1 on failure. Large mode must branch off
// before the file is opened, because that path reads the existing STL under the same name and
// opening with "wb" would empty it.
int CTL::SaveCTLasBinarySTL(const std::string& path, const float matrix[4][4], int units_in,
                            int number) {
  if (large_mode) return SaveLargeCTLasBinarySTL(path, matrix, units_in, number);
  StdioFile file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    MessageDialog(std::string(kCouldNotSave) + "\n");
    return 1;
  }
  float placement[4][4];
  // Scaling the translation once spares a unit conversion for each point in the loop.
  UnitMatrix(placement, matrix, units_in);

  const int count = header.num_triangles;
  bool written =
      write_stl_head(file.get(), path, WriterHeaderText(kBinaryHeaderPrefix, number), count);
  std::vector<unsigned char> buffer(kRecordsPerWrite * kStlRecordBytes);
  // Fills the buffer with up to 20,000 records per write, so 45,000 triangles go out as 20,000,
  // 20,000 and 5,000. A failed write ends the loop.
  for (int done = 0; written && done < count;) {
    const int n = std::min<int>(count - done, static_cast<int>(kRecordsPerWrite));
    for (int i = 0; i < n; ++i) {
      const int t = done + i;
      const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
      const VECTOR stored = normal_of(t);
      const float in_normal[3] = {stored.x, stored.y, stored.z};
      float normal[3];
      PlaceNormal(normal, placement, in_normal);
      float corners[3][3];
      for (int k = 0; k < 3; ++k) {
        const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
        const float point[3] = {v.x, v.y, v.z};
        PlacePoint(corners[k], placement, point);
      }
      PutRecord(buffer.data() + static_cast<std::size_t>(i) * kStlRecordBytes, normal, corners,
                triangle.attribute);
    }
    written = WriteAll(file.get(), buffer.data(), static_cast<std::size_t>(n) * kStlRecordBytes);
    done += n;
  }
  // Closing flushes what is still buffered and can fail, on a full disk for example, so its result
  // counts too. It comes first in the expression so that the file is closed even after a failed
  // write, and release keeps StdioFile from closing it again.
  written = (std::fclose(file.release()) == 0) && written;
  if (!written) {
    std::remove(path.c_str());  // no truncated STL is left behind
    return 1;
  }
  return 0;
}

// Takes the triangles from the binary STL already on disk at path, not from the mesh arrays. That
// file becomes the ".orig" backup, its records are streamed through the matrix into a new file,
// and on failure the backup takes its name back.
int CTL::SaveLargeCTLasBinarySTL(const std::string& path, const float matrix[4][4], int units_in,
                                 int number) {
  if (!large_mode) return 1;
  const std::string backup = path + ".orig";
  std::remove(backup.c_str());
  // If the rename fails nothing has been opened yet, and the earlier file still has its name.
  if (std::rename(path.c_str(), backup.c_str()) != 0) return 1;
  // Puts the earlier file back under its name.
  const auto restore = [&]() {
    std::remove(path.c_str());
    std::rename(backup.c_str(), path.c_str());
  };

  StdioFile source(std::fopen(backup.c_str(), "rb"));
  StdioFile target(source ? std::fopen(path.c_str(), "wb") : nullptr);
  if (!source || !target) {
    // Both files are closed before restore removes and renames them.
    source.reset();
    target.reset();
    restore();
    MessageDialog(std::string(kCouldNotSave) + "\n");
    return 1;
  }

  // Stays at -1 if the count cannot be read.
  std::int32_t count = -1;
  const std::int64_t size = FileSize(source.get());
  // Skips the old header and reads the count, which leaves the source standing on its first
  // record. The size check keeps a truncated source from being rewritten.
  bool ok = std::fseek(source.get(), static_cast<long>(kStlCountOffset), SEEK_SET) == 0 &&
            std::fread(&count, sizeof count, 1, source.get()) == 1 && count >= 0 &&
            size >= std::int64_t{kStlCountOffset + 4} +
                        std::int64_t{count} * std::int64_t{kStlRecordBytes};
  float placement[4][4];
  UnitMatrix(placement, matrix, units_in);  // the caller's matrix stays as it is
  // The new header is written only after the source has passed its checks.
  ok =
      ok && write_stl_head(target.get(), path, WriterHeaderText(kLargeHeaderPrefix, number), count);
  std::vector<unsigned char> buffer(kRecordsPerWrite * kStlRecordBytes);
  for (std::int32_t done = 0; ok && done < count;) {
    const int n = std::min<int>(count - done, static_cast<int>(kRecordsPerWrite));
    const std::size_t bytes = static_cast<std::size_t>(n) * kStlRecordBytes;
    ok = std::fread(buffer.data(), 1, bytes, source.get()) == bytes;
    for (int i = 0; ok && i < n; ++i) {
      unsigned char* record = buffer.data() + static_cast<std::size_t>(i) * kStlRecordBytes;
      // The twelve floats of a record: the normal at 0 to 2 and the corners from 3, 6 and 9.
      float values[12];
      std::memcpy(values, record, sizeof values);
      float normal[3];
      PlaceNormal(normal, placement, values);
      float corners[3][3];
      for (int k = 0; k < 3; ++k) PlacePoint(corners[k], placement, values + 3 + 3 * k);
      // The two attribute bytes survive the detour through a signed 32-bit argument: 0xFFFF
      // becomes -1, and PutRecord keeps its low 16 bits, 0xFFFF again.
      std::int16_t attribute;
      std::memcpy(&attribute, record + 48, sizeof attribute);
      // The record can be overwritten in place because its floats and attribute have been copied
      // out.
      PutRecord(record, normal, corners, attribute);
    }
    ok = ok && WriteAll(target.get(), buffer.data(), bytes);
    done += n;
  }
  source.reset();
  ok = (std::fclose(target.release()) == 0) && ok;
  if (!ok) {
    restore();
    return 1;
  }
  // The backup goes only once the new file is complete and closed.
  std::remove(backup.c_str());
  return 0;
}

// Places points through inches with the caller's own matrix instead of a scaled copy. Large mode
// is refused before the file is opened, so an existing file stays untouched.
int CTL::SaveCTLasAsciiSTL(const std::string& path, const float matrix[4][4], int units_in) {
  if (large_mode) return 1;
  StdioFile file(std::fopen(path.c_str(), "w"));
  if (!file) {
    MessageDialog(std::string(kCouldNotSave) + "\n");
    return 1;
  }
  const bool millimetres = units_in == kUnitsMillimetres;
  std::FILE* out = file.get();
  std::fputs("solid Dralvik STL\n", out);
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    const VECTOR stored = normal_of(t);
    const float in_normal[3] = {stored.x, stored.y, stored.z};
    float normal[3];
    PlaceNormal(normal, matrix, in_normal);
    // The %e format gives six digits after the decimal point.
    std::fprintf(out, "  facet normal %e %e %e\n    outer loop\n", normal[0], normal[1], normal[2]);
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
      const float point[3] = {v.x, v.y, v.z};
      float placed[3];
      PlacePointInInches(placed, matrix, point, millimetres);
      std::fprintf(out, "      vertex   %e %e %e\n", placed[0], placed[1], placed[2]);
    }
    std::fputs("    endloop\n  endfacet\n", out);
  }
  std::fputs("endsolid\n", out);
  // The stream's error flag stays set after a failed print, so one look after the loop covers all
  // of them. It must be read before fclose ends the stream.
  const bool failed = std::ferror(out) != 0;
  if ((std::fclose(file.release()) != 0) || failed) {
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}

// Dumps the stored header bytes and the untransformed vertices, rounded to two decimals. The facet
// normals are a fixed 1 1 1, and no closing "endsolid" is written.
void CTL::ascii_dump(std::FILE* file) {
  if (file == nullptr) return;
  std::fwrite(header.stl_header, 1, kStlHeaderBytes, file);
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    std::fputs("  facet normal 1 1 1\n    outer loop\n", file);
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& v = vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
      std::fprintf(file, "      vertex   %7.2f %7.2f %7.2f\n", v.x, v.y, v.z);
    }
    std::fputs("    endloop\n  endfacet\n", file);
  }
}

// Stamps the register over the triangle records into the header behind the tag. Returns 0 when
// stamped or when there is no tag, and -1 on failure.
int CTL::crcSTLFile(const std::string& path) {
  std::vector<char> field;
  std::uint32_t crc = 0;
  if (!ReadStlForCrc(path, field, crc)) return -1;
  const std::string text = TextOf(field);
  const std::size_t tag = text.find(kCrcTag);
  if (tag == std::string::npos) return 0;  // nowhere to stamp it
  // A stamp replaces anything after the tag, so stamping twice reads back.
  const std::string stamped =
      text.substr(0, tag + std::strlen(kCrcTag)) + " " + std::to_string(crc);
  // A stamp adds a space and up to ten digits, so a tag that ends by byte 69 always leaves enough
  // room.
  if (stamped.size() > kStlHeaderBytes) return -1;  // it would be cut short
  const std::vector<char> out = HeaderField(stamped);
  // Opening with "r+b" keeps the records, and only the 80 header bytes are overwritten. The
  // register does not cover the header, so stamping leaves it valid.
  StdioFile file(std::fopen(path.c_str(), "r+b"));
  if (!file || !WriteAll(file.get(), out.data(), out.size())) return -1;
  return std::fclose(file.release()) == 0 ? 0 : -1;
}

bool CTL::crcValidateSTLFile(const std::string& path) {
  std::vector<char> field;
  std::uint32_t crc = 0;
  if (!ReadStlForCrc(path, field, crc)) return false;
  const std::string text = TextOf(field);
  const std::size_t tag = text.find(kCrcTag);
  if (tag == std::string::npos) return crc == 0;
  // Takes the word between the spaces after the tag and the next space or the end of the text. A
  // header that was never stamped gives an empty word and fails below.
  std::size_t start = tag + std::strlen(kCrcTag);
  while (start < text.size() && text[start] == ' ') ++start;
  std::size_t end = start;
  while (end < text.size() && text[end] != ' ') ++end;
  const std::string word = text.substr(start, end - start);
  // A stamp is an unsigned 32-bit decimal number.
  constexpr std::size_t kMaxDigits = 10;
  // Checked by hand because strtoull would accept a sign and would read "12x" as 12.
  if (word.empty() || word.size() > kMaxDigits ||
      word.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // Ten digits can exceed 32 bits. In 64 bits such a number simply differs from the register
  // instead of wrapping round to a possible match.
  const unsigned long long stored = std::strtoull(word.c_str(), nullptr, 10);
  return stored == crc;
}
