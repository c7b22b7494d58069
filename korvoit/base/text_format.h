// printf-style formatting into a std::string, for the tool's messages, log
// lines and build-text lines.
#pragma once

#include <cstdarg>
#include <string>

namespace korvoit {

// The text `format` makes of `args`; empty when formatting fails. `args` is
// used up, as by vsnprintf.
std::string vformat(const char* format, va_list args);

}  // namespace korvoit
