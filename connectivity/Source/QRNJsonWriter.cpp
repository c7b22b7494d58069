/*
 * Turns a parsed RapidJSON value into text by walking it recursively and appending each piece to
 * the caller's string. Write picks the form from the value's type and calls itself for members and
 * elements, while WriteString quotes string values and object keys alike. Nothing is cleared first
 * or rolled back: a false from a nested value passes straight up and leaves the string cut off at
 * that point.
 */
#include "connectivity/Source/QRNJsonWriter.h"

#include <charconv>
#include <cmath>

namespace VarEze {

namespace {

// "%g" keeps six significant digits.
constexpr int kSignificantDigits = 6;

// Takes 64-bit integers, whose longest text is 20 characters (-9223372036854775808), so 32 bytes
// suffice and the error code needs no check. to_chars writes no closing NUL, hence the append up
// to ptr.
template <typename Number>
void WriteNumber(Number number, std::string& text) {
  char digits[32];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  text.append(digits, written.ptr);
}

}  // namespace

void QRNJsonWriter::WriteString(const char* bytes, std::size_t size, std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  text += '"';
  for (std::size_t i = 0; i < size; ++i) {
    // Unsigned, because plain char may be signed: a UTF-8 byte such as 0xC3 would then be
    // negative, pass the test for c < 0x20 and index kHex out of bounds.
    const auto c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\b':
        text += "\\b";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\f':
        text += "\\f";
        break;
      case '\r':
        text += "\\r";
        break;
      default:
        if (c < 0x20) {
          text += "\\u00";
          text += kHex[c >> 4];
          text += kHex[c & 0xF];
        } else {
          text += static_cast<char>(c);
        }
    }
  }
  text += '"';
}

bool QRNJsonWriter::Write(const rapidjson::Value& value, std::string& text) {
  switch (value.GetType()) {
    case rapidjson::kNullType:
      text += "null";
      return true;
    case rapidjson::kFalseType:
      text += "false";
      return true;
    case rapidjson::kTrueType:
      text += "true";
      return true;
    case rapidjson::kStringType:
      WriteString(value.GetString(), value.GetStringLength(), text);
      return true;
    case rapidjson::kObjectType: {
      text += '{';
      bool first = true;
      for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        if (!first) text += ',';
        first = false;
        WriteString(member->name.GetString(), member->name.GetStringLength(), text);
        text += ':';
        if (!Write(member->value, text)) return false;
      }
      text += '}';
      return true;
    }
    case rapidjson::kArrayType: {
      text += '[';
      for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        if (i > 0) text += ',';
        if (!Write(value[i], text)) return false;
      }
      text += ']';
      return true;
    }
    case rapidjson::kNumberType:
      if (value.IsDouble()) {
        const double number = value.GetDouble();
        if (!std::isfinite(number)) return false;
        // to_chars writes "%g" without consulting the C locale, so a decimal
        // comma of the user's locale can never reach a printer.
        char digits[32];
        const std::to_chars_result written = std::to_chars(
            digits, digits + sizeof digits, number, std::chars_format::general, kSignificantDigits);
        text.append(digits, written.ptr);
      } else if (value.IsInt64()) {
        WriteNumber(value.GetInt64(), text);
      } else {
        // Reached only above 9223372036854775807, since RapidJSON reports smaller integers as
        // Int64 too.
        WriteNumber(value.GetUint64(), text);
      }
      return true;
  }
  return false;
}

}  // namespace VarEze
