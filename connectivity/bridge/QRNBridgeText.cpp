/*
 * Hands a run of bytes on as text only when the whole run decodes as UTF-8, so a single bad
 * sequence empties the result. An empty input passes the check too, and a caller cannot tell it
 * from a refused one.
 */
#include "connectivity/bridge/QRNBridgeText.h"

#include <cstdint>

namespace {

// Whether bytes hold well-formed UTF-8: no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, point = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    // Also bounds the reads of bytes[i + k] below; i is less than the size here, so the
    // subtraction cannot wrap.
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // The smallest value catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string QRNBridgeUtf8OrEmpty(std::string_view bytes) {
  return IsUtf8(bytes) ? std::string(bytes) : std::string();
}
