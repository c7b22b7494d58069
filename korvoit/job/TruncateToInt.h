// Float-to-int conversion for values that come from files and estimates: a
// plain cast is undefined outside the int range, so the value is held to it.
#pragma once

#include <climits>
#include <cmath>

// The value truncated toward zero as an int, held to the int range (NaN 0).
// Every float converts to double exactly, so float values give the same
// result as a float version would.
inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}
