/*
 * Stateless helpers that pick out models small enough to be in inches, format their size in both
 * units and give the scale for the answer.
 */
#include "app/core/print/UnitsConversion.h"

namespace UnitsConversion {

namespace {

constexpr float kInchesPerMillimetre = 0.03937008f;
constexpr float kMillimetresPerInch = 25.4f;

QString sizeText(float value) { return QString::asprintf("%.03f", static_cast<double>(value)); }

}  // namespace

bool isSuspectedInches(float x, float y, float z) {
  // The limit is inclusive and one larger extent is enough to rule inches out: 6 x 6 x 6 is
  // suspected, 6 x 6 x 6.1 is not.
  return x <= kLargestInchExtent && y <= kLargestInchExtent && z <= kLargestInchExtent;
}

std::optional<std::array<QString, 6>> sizeTexts(const UnitsConversionModel& model, int units) {
  const float extents[3] = {model.xExtent, model.yExtent, model.zExtent};
  std::array<QString, 6> texts;
  for (int axis = 0; axis < 3; ++axis) {
    const float e = extents[axis];
    if (units == 0) {
      texts[axis] = sizeText(e);
      texts[axis + 3] = sizeText(e * kInchesPerMillimetre);
    } else if (units == 1) {
      // An extent of 2 in inches gives "50.800" in the millimetre half and "2.000" three slots
      // further on.
      texts[axis] = sizeText(e * kMillimetresPerInch);
      texts[axis + 3] = sizeText(e);
    } else {
      return std::nullopt;
    }
  }
  return texts;
}

double scaleFactor(bool millimetres) { return millimetres ? 1.0 : kInchScale; }

}  // namespace UnitsConversion
