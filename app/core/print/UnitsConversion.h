// Models whose numbers may be inches: every model whose three extents are
// at most 6.0 is asked about, one at a time; the answer is the scale it is
// loaded with (1.0 millimetres, 25.4 inches). The question shows the
// model's size both ways.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "app/ports/UnitsQuestion.h"

namespace UnitsConversion {

inline constexpr float kLargestInchExtent = 6.0f;
inline constexpr double kInchScale = 25.4;

// The model is asked about.
bool isSuspectedInches(float x, float y, float z);
// The six size texts ("%.03f"): millimetres x, y, z, then inches x, y, z,
// for numbers in millimetres (units 0) or inches (units 1); nothing for
// any other units.
std::optional<std::array<QString, 6>> sizeTexts(const UnitsConversionModel& model, int units);
// The scale of the answer: 1.0 when the numbers are millimetres, 25.4
// otherwise (Cancel keeps inches).
double scaleFactor(bool millimetres);

}  // namespace UnitsConversion
