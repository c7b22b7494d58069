/*
 * Converts element text to int, float or bool and compares element names with property names. The
 * converters share one pattern: skip blanks, take an optional sign, then read as far as the text
 * fits and ignore the rest, so they report no errors and fall back to 0 or false.
 */
#include "korvoit/job/KeyValueSetter.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstddef>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int TextIntValue(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    // The limit is INT_MAX + 1 because that is the magnitude of INT_MIN: "-2147483648" must come
    // through exact, while longer numbers stop here and are clamped below.
    value = value * 10 + (text[at] - '0');
    // Beyond the int range the value saturates; stop before long long would overflow.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float TextFloatValue(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // The longest decimal number: digits, a fraction, an exponent with digits.
  const std::size_t start = at;
  std::size_t end = SkipDigits(text, at);
  // Digits on either side of the point are enough: "5." and ".5" are numbers, "." alone is not.
  bool digits = end > start;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction = SkipDigits(text, end + 1);
    digits = digits || fraction > end + 1;
    end = fraction;
  }
  if (!digits) return 0.0f;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    // An exponent counts only with digits, so "2.5em" reads as 2.5.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  float value = 0.0f;
  // The sign is left out of the range because from_chars does not accept a plus; a minus is
  // applied at the end.
  const auto result =
      std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  // A number beyond the float range counts as no number.
  if (result.ec != std::errc()) return 0.0f;
  return negative ? -value : value;
}

bool TextBoolValue(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && text[at] == '0') ++at;
  if (at >= text.size()) return false;
  // In "007" the zeros lead to '7', which is true; "0.5" stops at '.', which is false.
  const char c = text[at];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool SameKey(std::string_view key, std::string_view name) {
  // The test for an empty key protects key[0] below; two empty names therefore do not match.
  if (key.size() != name.size() || key.empty()) return false;
  return AsciiUpper(key[0]) == AsciiUpper(name[0]) && key.substr(1) == name.substr(1);
}

bool SameKeyInAnyCase(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  // The casts matter because tolower is undefined for negative char values other than EOF.
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(key[i])) !=
        std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}
