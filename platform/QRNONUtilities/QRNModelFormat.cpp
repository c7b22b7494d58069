/*
 * Tells a model's format from its first bytes and its size, without looking at the file name.
 * SniffModelFormat runs its tests in order and the first match wins: signatures, an exact binary
 * STL size, the 3DS chunk, text keywords, and last a looser STL size. The order matters because
 * some contents would pass more than one test. The extension helpers serve the file reader, which
 * takes an empty ModelFormatExtension to mean that the content cannot be read.
 */
#include "platform/QRNONUtilities/QRNModelFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/QRNONUtilities/QRNByteOrder.h"

namespace {

constexpr std::size_t kStlHeaderBytes = 84;  // 80-byte text and a 32-bit count
constexpr std::size_t kStlRecordBytes = 50;  // normal, three vertices, attribute
constexpr std::uint16_t k3dsMainChunk = 0x4D4D;
constexpr std::string_view k3dmSignature = "3D Geometry File Format ";

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  // Only a prefix is compared, so "solids" passes for "solid" as well.
  return text.size() >= word.size() && text.substr(0, word.size()) == word;
}

// A line whose first token is `token` (followed by a blank) somewhere in text.
bool HasLineStartingWith(std::string_view text, std::string_view token) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t first = text.find_first_not_of(" \t", at);
    if (first == std::string_view::npos) return false;
    // The blank after the token matters: for "v", the line "v 1 0 0" counts, while "vn 0 0 1" does
    // not.
    if (text.compare(first, token.size(), token) == 0 && first + token.size() < text.size() &&
        (text[first + token.size()] == ' ' || text[first + token.size()] == '\t'))
      return true;
    const std::size_t end = text.find('\n', first);
    if (end == std::string_view::npos) return false;
    at = end + 1;
  }
  return false;
}

bool IsBinaryStlSize(std::span<const std::uint8_t> head, std::uint64_t file_size, bool exact) {
  if (head.size() < kStlHeaderBytes || file_size < kStlHeaderBytes) return false;
  // Widened to 64 bits before multiplying: 100,000,000 records need 5,000,000,084 bytes, more than
  // 32 bits hold. A count of 2 needs 184, which exact demands and the loose test takes as a
  // minimum.
  const std::uint64_t needed =
      kStlHeaderBytes + std::uint64_t{qrn_bytes::LoadU32(head.data() + 80)} * kStlRecordBytes;
  return exact ? needed == file_size : needed <= file_size;
}

}  // namespace

QRNModelFormat SniffModelFormat(std::span<const std::uint8_t> bytes, std::uint64_t file_size) {
  // One caller passes a whole buffer, another only the head of a file; cutting both to the same
  // length gives them the same answer.
  bytes = bytes.first(std::min<std::size_t>(bytes.size(), kSniffBytes));
  const std::string_view text = AsText(bytes);
  if (text.size() >= 4 && text.substr(0, 3) == "ply" && (text[3] == '\n' || text[3] == '\r'))
    return QRNModelFormat::Ply;
  if (text.substr(0, k3dmSignature.size()) == k3dmSignature) return QRNModelFormat::ThreeDM;
  // A binary STL header may begin with "solid" too; an exact size settles it.
  if (IsBinaryStlSize(bytes, file_size, true)) return QRNModelFormat::StlBinary;
  // The chunk id is little-endian, and the length after it includes the 6 bytes of id and length,
  // hence the lower bound.
  if (bytes.size() >= 6 && (bytes[0] | bytes[1] << 8) == k3dsMainChunk) {
    const std::uint32_t length = qrn_bytes::LoadU32(bytes.data() + 2);
    if (length >= 6 && length <= file_size) return QRNModelFormat::ThreeDS;
  }
  // A zero byte within the examined part rules out both text formats.
  const bool looks_text = text.find('\0') == std::string_view::npos;
  if (looks_text && StartsWithWord(text, "solid") &&
      (text.find("facet") != std::string_view::npos ||
       text.find("endsolid") != std::string_view::npos))
    return QRNModelFormat::StlAscii;
  if (looks_text && HasLineStartingWith(text, "v")) return QRNModelFormat::Obj;
  // Accepts a binary STL with extra bytes after its last record, but not when the header reads
  // like the start of a text STL.
  if (!StartsWithWord(text, "solid") && IsBinaryStlSize(bytes, file_size, false))
    return QRNModelFormat::StlBinary;
  return QRNModelFormat::Unknown;
}

std::string_view ModelFormatExtension(QRNModelFormat format) {
  switch (format) {
    case QRNModelFormat::StlAscii:
    case QRNModelFormat::StlBinary:
      return "stl";
    case QRNModelFormat::Obj:
      return "obj";
    case QRNModelFormat::Ply:
      return "ply";
    case QRNModelFormat::ThreeDS:
      return "3ds";
    case QRNModelFormat::ThreeDM:
      return "3dm";
    default:
      return {};
  }
}

bool IsReadableModelExtension(std::string_view extension) {
  std::string lower(extension);
  // Lowered by hand for ASCII only, so the locale has no say. The extension is expected without
  // its dot.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "stl" || lower == "obj" || lower == "ply" || lower == "3ds" || lower == "3dm";
}
