// Numbers read from outside (server answers, texts) converted only when they
// fit: a double cast to an integer type it does not fit is undefined, and on
// x86-64 reads as the most negative value.
#pragma once

#include <cstdint>
#include <optional>

namespace Foundation {

// The number's integer part, or nothing for infinities, NaN and numbers
// outside the range of a 64-bit integer.
std::optional<std::int64_t> WholeNumberOf(double number);

// The number if it is finite.
std::optional<double> FiniteNumberOf(double number);

}  // namespace Foundation
