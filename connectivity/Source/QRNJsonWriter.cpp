#include "connectivity/Source/QRNJsonWriter.h"

#include <charconv>
#include <cmath>

namespace VarEze {

namespace {
// "%g" keeps six significant digits.
constexpr int kSignificantDigits = 6;
}  // namespace

bool QRNJsonWriter::Double(double value) {
  if (!std::isfinite(value)) return false;
  // to_chars writes "%g" without consulting the C locale, so a decimal comma
  // of the user's locale can never reach a printer.
  char text[32];
  const std::to_chars_result written = std::to_chars(
      text, text + sizeof text, value, std::chars_format::general, kSignificantDigits);
  return RawValue(text, static_cast<size_t>(written.ptr - text), rapidjson::kNumberType);
}

}  // namespace VarEze
