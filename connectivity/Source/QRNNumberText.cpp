/*
 * Reads a number from the start of a text and ignores what follows it. NumberText first cuts out
 * the unsigned part that looks like a number and reports the sign separately; LeadingInt and
 * LeadingFloat then convert that part with from_chars, which does not depend on the locale, and
 * apply the sign.
 */
#include "connectivity/Source/QRNNumberText.h"

#include <charconv>
#include <cstddef>
#include <limits>

namespace VarEze {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the position after the run of digits that starts at `at`, or `at` itself when there is
// none; callers compare the two to learn whether a digit was found.
std::size_t Digits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The leading number's text, its blanks and a '+' sign left out (from_chars
// takes neither); real numbers with their fraction and exponent.
std::string_view NumberText(std::string_view text, bool real, bool& negative) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  negative = false;
  // Takes one sign at most: in "+-5" the '-' is left where a digit must stand, so the text reads
  // as 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t start = at;
  std::size_t end = Digits(text, at);
  bool anyDigit = end > start;
  if (real) {
    if (end < text.size() && text[end] == '.') {
      const std::size_t fractionEnd = Digits(text, end + 1);
      // Digits on either side of the point are enough, so ".5" counts as a number while "." does
      // not.
      anyDigit = anyDigit || fractionEnd > end + 1;
      end = fractionEnd;
    }
    if (anyDigit && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
      std::size_t exponent = end + 1;
      if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
      const std::size_t exponentEnd = Digits(text, exponent);
      // An exponent is taken only with digits behind it: "5e+" keeps "5", while " -12.5e3x" gives
      // "12.5e3" with negative set.
      if (exponentEnd > exponent) end = exponentEnd;
    }
  }
  return anyDigit ? text.substr(start, end - start) : std::string_view();
}

}  // namespace

int LeadingInt(std::string_view text) {
  bool negative = false;
  const std::string_view number = NumberText(text, false, negative);
  long long value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An empty part, from a text without a leading number, fails in from_chars and ends here as 0,
  // as does a value too large for long long.
  if (error != std::errc() || end != number.data() + number.size()) return 0;
  if (negative) value = -value;
  // The wider type lets "-2147483648" be read as a positive number and negated before this check;
  // "2147483648" does not fit an int and gives 0.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

float LeadingFloat(std::string_view text) {
  bool negative = false;
  const std::string_view number = NumberText(text, true, negative);
  float value = 0.0f;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number outside float's range, such as "1e99", is reported as an error and reads as 0, not as
  // infinity.
  if (error != std::errc() || end != number.data() + number.size()) return 0.0f;
  return negative ? -value : value;
}

}  // namespace VarEze
