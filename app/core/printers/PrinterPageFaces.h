// What the printer pages share: the face of one cartridge pie, the material
// label of a material type, the rule that keeps the current printer index on
// a printer of the list, and the wake-up of the printer a page comes to.
// Main thread only.
#pragma once

#include <QString>

class CartridgeModel;
class PrinterListModel;
class PrinterModel;
class Printers;

// One cartridge pie as a page shows it.
struct CartridgeFace {
  QString overlayTitle;  // "ABS", "PLA", "VRD" or empty
  double completePercent = 0.0;
  QString sliceColor;  // six-digit hex; empty: no colour
  QString sliceColorName;
  bool percentageLabelShown = false;
  bool materialLabelShown = false;
  // The picture of an unset cartridge of the offline printer.
  bool offlineImage = false;
  // The recycled-material emblem of a Verdalo printer's cartridge.
  bool vrdEmblemShown = false;
  // Little material left.
  bool warningShown = false;

  bool operator==(const CartridgeFace&) const = default;
};

namespace PrinterPageFaces {

// 0 "ABS", 1 "PLA", any other "VRD".
QString getMaterialType(int materialType);
// "ABS" 0, "PLA" 1, any other 3.
int getMaterialTypeFromString(const QString& material);
// The warning shows while the whole percent left is 9 or less.
bool lowMaterialWarning(double percentLeft);
// A current index of -1 or past the end of the list becomes the last
// printer's (-1 for an empty list). Returns the index.
int keepCurrentPrinterIndexValid(PrinterListModel& printers);
// A real printer is woken and asked for its print-jet temperatures; the
// offline printer, and a record without a device, is sent nothing.
void wakePrinter(Printers& printers, const PrinterModel& printer);
// The pie of a cartridge slot: colour, name and volume of the record (none:
// an empty pie).
CartridgeFace basicFace(const CartridgeModel* cartridge);

}  // namespace PrinterPageFaces
