// Numbers at the start of texts, as the summary and index readers take them:
// blanks skipped, an optional sign, decimal digits (with a fraction and an
// exponent for reals). A text that does not start with such a number, or
// whose number does not fit the type, reads as 0. Hexadecimal, "inf" and
// "nan" are not numbers here.
#pragma once

#include <string_view>

namespace VarEze {

int LeadingInt(std::string_view text);
float LeadingFloat(std::string_view text);

}  // namespace VarEze
