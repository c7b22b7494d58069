// Process-wide settings of region finding and support generation that are not
// owned by one class.
#pragma once

#include <cstdint>

// Box size of the support grid in thousandths of an inch.
extern short grid_size;

// Start value of grid_size.
inline constexpr short kDefaultGridSize = 50;

// The largest number of boxes one support grid may hold (start value
// kDefaultGridBoxLimit, grid_index.h).
extern std::int64_t grid_box_limit;

// Diagnostic flags set by "-debug" and "-verbose"; never cleared by a run.
extern int debug_flag;
extern int verbose_flag;
