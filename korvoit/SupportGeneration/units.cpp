/*
 * Converts between part units and thousandths of an inch by reading a unit flag in the shared mesh
 * state, and narrows doubles to integers. The flag is read afresh on each call, so a change
 * through the returned address shows in the next conversion, while factors fetched earlier keep
 * the old unit.
 */
#include "korvoit/SupportGeneration/units.h"

#include "korvoit/SupportGeneration/mesh_state.h"

#include <cmath>
#include <limits>

namespace {

// Millimetres per inch.
constexpr double kMillimetresPerInch = 25.4;
// The integer unit: thousandths of an inch.
constexpr double kUnitsPerInch = 1000.0;

void set_identity(float matrix[4][4]) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) matrix[row][col] = row == col ? 1.0f : 0.0f;
}

}  // namespace

int* inch_part() { return &korvoit::mesh::state().inch_part; }

double get_conversion_factor() {
  // On a millimetre part 10 mm gives 10 * 1000 / 25.4, about 393.7 units.
  return *inch_part() ? kUnitsPerInch : kUnitsPerInch / kMillimetresPerInch;
}

double get_local_units(double value) { return *inch_part() ? value : value * kMillimetresPerInch; }

int* inch_part2() { return &korvoit::mesh::state().inch_part2; }

float conversion_factor() {
  return *inch_part2() ? static_cast<float>(kUnitsPerInch)
                       : static_cast<float>(kUnitsPerInch / kMillimetresPerInch);
}

float local_units(float value) {
  return *inch_part2() ? value : value * static_cast<float>(kMillimetresPerInch);
}

void set_unit_matrix(float matrix[4][4]) { set_identity(matrix); }

void set_unit_matrix2(float matrix[4][4]) { set_identity(matrix); }

std::int32_t truncate_to_int32(double value) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  // Comparisons with NaN are false, so without this test NaN would pass both range checks and
  // reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}
