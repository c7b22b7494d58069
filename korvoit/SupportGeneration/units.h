// Part units of the current part. Every integer coordinate and length of
// region finding and support design is in thousandths of an inch, for inch
// and millimetre parts alike; these routines give the factor from part units
// to that integer unit.
#pragma once

#include <cstdint>

// The unit flag of the current part (non-zero: inches, 0: millimetres), 1 at
// start, in the mesh state record. Region finding and the region definition
// file reader set it through this address; everything else reads it.
int* inch_part();

// One thousandth of an inch in millimetres: millimetre clearances and margins
// laid out in thousandths of an inch are divided by it.
inline constexpr double kMillimetresPerThou = 0.0254;

// Truncates toward zero into a 32-bit integer, saturating at the ends of its
// range (NaN gives 0), so corrupt or far-off values never make the conversion
// undefined. For in-range values this is the plain C conversion.
std::int32_t truncate_to_int32(double value);

// Part units to thousandths of an inch: 1000 for inches, 1000 / 25.4 for mm.
double get_conversion_factor();

// A value in inches expressed in part units (unchanged for an inch part).
double get_local_units(double value);

// The same three on a second flag that nothing sets (it stays at inches), in
// single precision.
int* inch_part2();
float conversion_factor();
float local_units(float value);

// Sets the matrix to the identity.
void set_unit_matrix(float matrix[4][4]);
void set_unit_matrix2(float matrix[4][4]);
