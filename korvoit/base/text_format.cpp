/*
 * Formats in two passes, measuring on a copy of the arguments because a va_list cannot be walked
 * twice.
 */
#include "korvoit/base/text_format.h"

#include <cstdio>

namespace korvoit {

std::string vformat(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra one makes room for the terminator, which lands on the string's own.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace korvoit
