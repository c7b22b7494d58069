/*
 * Gives the printer pages stateless helpers that work on the list, record or port passed in. The
 * two material functions convert between type numbers and labels, with VRD as the fallback both
 * ways.
 */
#include "app/core/printers/PrinterPageFaces.h"

#include <cmath>

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/ports/Printers.h"

namespace PrinterPageFaces {

namespace {
// At or below this whole percent of material the warning shows.
constexpr int kLowMaterialPercent = 9;
}  // namespace

// An empty slot's -1 also comes out as "VRD", so a caller has to check for an empty slot itself.
QString getMaterialType(int materialType) {
  switch (materialType) {
    case CartridgeModel::kMaterialABS:
      return QStringLiteral("ABS");
    case CartridgeModel::kMaterialPLA:
      return QStringLiteral("PLA");
    default:
      return QStringLiteral("VRD");
  }
}

// The comparison is case-sensitive: "pla" gives VRD.
int getMaterialTypeFromString(const QString& material) {
  if (material == QLatin1String("ABS")) return CartridgeModel::kMaterialABS;
  if (material == QLatin1String("PLA")) return CartridgeModel::kMaterialPLA;
  return CartridgeModel::kMaterialVRD;
}

// The fraction is cut off, not rounded, so 9.9 warns and 10.0 does not. The negated comparison
// makes a NaN warn too.
bool lowMaterialWarning(double percentLeft) { return !(std::trunc(percentLeft) > kLowMaterialPercent); }

int keepCurrentPrinterIndexValid(PrinterListModel& printers) {
  const int count = printers.count();
  const int index = printers.currentPrinterIndex();
  // Index 5 in a list of three becomes 2.
  if (index < 0 || index >= count) printers.setCurrentPrinterIndex(count - 1);
  return printers.currentPrinterIndex();
}

void wakePrinter(Printers& printers, const PrinterModel& printer) {
  if (printer.isOffline || printer.deviceIndex < 0) return;
  printers.wakeUpDevice(printer.deviceIndex);
  printers.getExtruderTemperature(printer.deviceIndex);
}

// Fills just the record's values; the title and the flags keep their defaults.
CartridgeFace basicFace(const CartridgeModel* cartridge) {
  CartridgeFace face;
  if (!cartridge) return face;
  face.completePercent = cartridge->volume;
  face.sliceColor = cartridge->color;
  face.sliceColorName = cartridge->colorName;
  return face;
}

}  // namespace PrinterPageFaces
