#include "platform/Foundation/NumberRange.h"

#include <cmath>

namespace Foundation {

std::optional<std::int64_t> WholeNumberOf(double number) {
  // -2^63 is exact as a double, 2^63 is the first value past the range;
  // NaN fails both comparisons.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(number >= -kLimit && number < kLimit)) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

std::optional<double> FiniteNumberOf(double number) {
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace Foundation
