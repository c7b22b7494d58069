#include "korvoit/job/FixedDecimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kvf_text {

namespace {

constexpr int kMaxDecimals = 9;
constexpr std::uint64_t kPowersOfTen[kMaxDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Values at or above this take the general conversion: their integer part
// times 10^decimals would not fit the integer arithmetic below.
constexpr double kLargestFast = 1e9;

char* General(char* first, char* last, double value, int decimals) {
  const auto [end, error] = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
  return error == std::errc{} ? end : nullptr;
}

}  // namespace

char* WriteFixed(char* first, char* last, double value, int decimals) {
  if (decimals < 1 || decimals > kMaxDecimals || !std::isfinite(value) ||
      std::fabs(value) >= kLargestFast)
    return General(first, last, value, decimals);

  // value = mantissa * 2^-shift exactly; value * 10^decimals, rounded half
  // to even on that exact quotient, is the number the text shows.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // a subnormal: mantissa * 2^-1074
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - biased;  // > 0: the value is below 2^30
  }
  unsigned __int128 scaled = 0;
  if (mantissa != 0 && shift < 120) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];  // < 2^84
    scaled = product >> shift;
    const unsigned __int128 rest = product - (scaled << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
  }
  // Below 2^120 the product (< 2^84) is less than half a unit: zero.

  const std::uint64_t power = kPowersOfTen[decimals];
  const auto units = static_cast<std::uint64_t>(scaled);  // <= 10^9 * 10^9 < 2^64
  const std::uint64_t whole = units / power;
  std::uint64_t part = units % power;

  char digits[24];
  const auto [wholeEnd, error] = std::to_chars(digits, digits + sizeof digits, whole);
  if (error != std::errc{}) return nullptr;
  const auto wholeLength = static_cast<std::size_t>(wholeEnd - digits);
  const std::size_t length =
      (negative ? 1 : 0) + wholeLength + 1 + static_cast<std::size_t>(decimals);
  if (last - first < static_cast<std::ptrdiff_t>(length)) return nullptr;

  char* out = first;
  if (negative) *out++ = '-';
  std::memcpy(out, digits, wholeLength);
  out += wholeLength;
  *out++ = '.';
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + part % 10);
    part /= 10;
  }
  return out + decimals;
}

float ReadFloat(const char* text, char** end) {
  // A whole number up to 2^24 and a power of ten up to 10^10 are both
  // exact in a float, so one division rounds the decimal the way strtof
  // does (to nearest).
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                           1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  constexpr std::uint32_t kExactWhole = 1u << 24;
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint32_t whole = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (;; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (whole > kExactWhole / 10) return std::strtof(text, end);
      whole = whole * 10 + static_cast<std::uint32_t>(*p - '0');
      ++digits;
      if (point) ++decimals;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || whole > kExactWhole || decimals > 10 || *p == 'e' || *p == 'E' || *p == 'x' ||
      *p == 'X') {
    return std::strtof(text, end);
  }
  if (end != nullptr) *end = const_cast<char*>(p);
  const float value = static_cast<float>(whole) / kPowersOfTen[decimals];
  return negative ? -value : value;
}

}  // namespace kvf_text
