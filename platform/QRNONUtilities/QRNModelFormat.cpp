#include "platform/QRNONUtilities/QRNModelFormat.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"

namespace {

constexpr std::size_t kStlHeaderBytes = 84;  // 80-byte text and a 32-bit count
constexpr std::size_t kStlRecordBytes = 50;  // normal, three vertices, attribute
constexpr std::uint16_t k3dsMainChunk = 0x4D4D;
constexpr std::string_view k3dmSignature = "3D Geometry File Format ";
// A PLY header is a few hundred bytes; one that runs longer is not a header.
constexpr std::size_t kMaxPlyHeaderBytes = 64 * 1024;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  return text.size() >= word.size() && text.substr(0, word.size()) == word;
}

// A line whose first token is `token` (followed by a blank) somewhere in text.
bool HasLineStartingWith(std::string_view text, std::string_view token) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t first = text.find_first_not_of(" \t", at);
    if (first == std::string_view::npos) return false;
    if (text.compare(first, token.size(), token) == 0 && first + token.size() < text.size() &&
        (text[first + token.size()] == ' ' || text[first + token.size()] == '\t'))
      return true;
    const std::size_t end = text.find('\n', first);
    if (end == std::string_view::npos) return false;
    at = end + 1;
  }
  return false;
}

bool IsBinaryStlSize(std::span<const std::uint8_t> bytes, bool exact) {
  if (bytes.size() < kStlHeaderBytes) return false;
  const std::uint64_t needed =
      kStlHeaderBytes + std::uint64_t{ReadU32(bytes.data() + 80)} * kStlRecordBytes;
  return exact ? needed == bytes.size() : needed <= bytes.size();
}

// --- PLY header ---------------------------------------------------------

struct PlyElement {
  std::string name;
  std::uint64_t count = 0;
  std::uint64_t minBytes = 0;  // smallest binary record (lists empty)
  int properties = 0;
};

int PlyTypeBytes(std::string_view type) {
  if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
  if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
  if (type == "int" || type == "uint" || type == "float" || type == "int32" ||
      type == "uint32" || type == "float32")
    return 4;
  if (type == "double" || type == "float64") return 8;
  return 0;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

int CheckPlyHeader(std::string_view text, const QRNModelLoadLimits& limits) {
  const std::size_t end = text.find("end_header");
  if (end == std::string_view::npos || end > kMaxPlyHeaderBytes) return kModelLoadMalformed;
  const std::size_t body_start = text.find('\n', end);
  if (body_start == std::string_view::npos) return kModelLoadMalformed;
  const std::uint64_t body = text.size() - (body_start + 1);

  bool binary = false, have_format = false;
  std::vector<PlyElement> elements;
  for (std::size_t at = 0; at < end;) {
    const std::size_t line_end = std::min(text.find('\n', at), end);
    const auto words = Words(text.substr(at, line_end - at));
    at = line_end + 1;
    if (words.empty()) continue;
    if (words[0] == "format" && words.size() >= 2) {
      have_format = true;
      binary = words[1] != "ascii";
      if (binary && words[1] != "binary_little_endian" && words[1] != "binary_big_endian")
        return kModelLoadMalformed;
    } else if (words[0] == "element") {
      if (words.size() < 3) return kModelLoadMalformed;
      PlyElement element{std::string(words[1])};
      const auto [ptr, ec] = std::from_chars(words[2].data(), words[2].data() + words[2].size(),
                                             element.count);
      if (ec != std::errc()) return kModelLoadMalformed;
      elements.push_back(element);
    } else if (words[0] == "property") {
      if (elements.empty() || words.size() < 3) return kModelLoadMalformed;
      PlyElement& element = elements.back();
      const bool list = words[1] == "list";
      if (list && words.size() < 5) return kModelLoadMalformed;
      const int bytes = PlyTypeBytes(list ? words[2] : words[1]);
      if (bytes == 0 || (list && PlyTypeBytes(words[3]) == 0)) return kModelLoadMalformed;
      element.minBytes += static_cast<std::uint64_t>(bytes);
      ++element.properties;
    }
  }
  if (!have_format) return kModelLoadMalformed;

  // Every announced record must fit into the bytes that follow: at least its
  // smallest binary size, or two characters ("0 ") per value in text.
  std::uint64_t needed = 0;
  for (const PlyElement& element : elements) {
    if (element.count == 0) continue;
    if (element.properties == 0) return kModelLoadMalformed;
    const std::uint64_t per = binary ? element.minBytes : 2u * element.properties;
    if (element.count > body / per) return kModelLoadMalformed;
    needed += element.count * per;
    if (needed > body) return kModelLoadMalformed;
    // A face gives at least one triangle; more vertices than three per
    // allowed triangle are no part of a mesh we could take.
    if (element.name == "face" && element.count > limits.maxTriangles)
      return kModelLoadTooManyTriangles;
    if (element.name == "vertex" && element.count / 3 > limits.maxTriangles)
      return kModelLoadTooManyTriangles;
  }
  return kModelLoadSuccess;
}

}  // namespace

QRNModelFormat SniffModelFormat(std::span<const std::uint8_t> bytes) {
  const std::string_view text = AsText(bytes);
  if (text.size() >= 4 && text.substr(0, 3) == "ply" && (text[3] == '\n' || text[3] == '\r'))
    return QRNModelFormat::Ply;
  if (text.substr(0, k3dmSignature.size()) == k3dmSignature) return QRNModelFormat::ThreeDM;
  // A binary STL header may begin with "solid" too; an exact size settles it.
  if (IsBinaryStlSize(bytes, true)) return QRNModelFormat::StlBinary;
  if (bytes.size() >= 6 && (bytes[0] | bytes[1] << 8) == k3dsMainChunk) {
    const std::uint32_t length = ReadU32(bytes.data() + 2);
    if (length >= 6 && length <= bytes.size()) return QRNModelFormat::ThreeDS;
  }
  const std::string_view head = text.substr(0, 64 * 1024);
  const bool looks_text = head.find('\0') == std::string_view::npos;
  if (looks_text && StartsWithWord(text, "solid") &&
      (text.find("facet") != std::string_view::npos || text.find("endsolid") != std::string_view::npos))
    return QRNModelFormat::StlAscii;
  if (looks_text && HasLineStartingWith(text, "v")) return QRNModelFormat::Obj;
  if (!StartsWithWord(text, "solid") && IsBinaryStlSize(bytes, false))
    return QRNModelFormat::StlBinary;
  return QRNModelFormat::Unknown;
}

std::string_view ModelFormatExtension(QRNModelFormat format) {
  switch (format) {
    case QRNModelFormat::StlAscii:
    case QRNModelFormat::StlBinary: return "stl";
    case QRNModelFormat::Obj: return "obj";
    case QRNModelFormat::Ply: return "ply";
    case QRNModelFormat::ThreeDS: return "3ds";
    default: return {};
  }
}

bool IsReadableModelExtension(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "stl" || lower == "obj" || lower == "ply" || lower == "3ds";
}

int CheckModelHeader(QRNModelFormat format, std::span<const std::uint8_t> bytes,
                     const QRNModelLoadLimits& limits) {
  switch (format) {
    case QRNModelFormat::StlBinary:
      if (!IsBinaryStlSize(bytes, false)) return kModelLoadMalformed;
      if (ReadU32(bytes.data() + 80) > limits.maxTriangles) return kModelLoadTooManyTriangles;
      return kModelLoadSuccess;
    case QRNModelFormat::Ply: return CheckPlyHeader(AsText(bytes), limits);
    case QRNModelFormat::StlAscii:
    case QRNModelFormat::Obj:
    case QRNModelFormat::ThreeDS:
      // Text formats and 3DS's 16-bit counts can only describe as much as
      // the (size-limited) file holds; their triangles are counted after
      // reading.
      return kModelLoadSuccess;
    default: return kModelLoadUnsupportedType;
  }
}
