// The application's records of printers: one printer with its two
// cartridges, and the print job under way on a printer. The status router
// fills a printer's record from the values each event brings; the main
// window builds the offline printer from them. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class CartridgeModel {
 public:
  // Material types: 0 ABS, 1 PLA, 3 VRD; -1 when the slot is empty.
  static constexpr int kMaterialABS = 0;
  static constexpr int kMaterialPLA = 1;
  static constexpr int kMaterialVRD = 3;

  CartridgeModel() = default;
  CartridgeModel(int type, const QString& colorHex, const QString& name, double percent)
      : materialType(type), color(colorHex), colorName(name), volume(percent) {}

  int materialType = 0;
  QString color;  // six-digit hex text; empty: no colour (clear)
  QString colorName;
  double volume = 0.0;  // percent
  std::int64_t colorCode = 0;
  bool isPresent = false;
  // The user assigned a material (offline printer).
  bool isSet = false;

  // The material colour name of a code ("PLA_Red", "VRD_RED"); "NA" for a
  // code not in the table.
  static QString getColorNameFromCode(int code);
  // The display name of a code ("Red PLA"); "NA" for a code not in the table.
  static QString getColorNameWithoutUnderScoreFromCode(int code);
  // The code of a plain colour name in the column of a material type, the
  // name compared without regard to case; 0 for a name not in that column or
  // a material type other than 0, 1 and 3.
  static int getCodeFromColorName(const QString& name, int materialType);
};

class PrinterModel {
 public:
  QString printerName;
  int printerState = -1;  // no report yet
  QString timeRemaining;
  int completePercentage = 0;
  QList<std::shared_ptr<CartridgeModel>> cartridges;  // left, then right
  QString firmwareVersion;
  QString serialNumber;  // the printer's hardware id
  QString wifi;
  QString bluetooth;
  QString partFan;
  QString printjetFan;
  QString leftHeater;
  QString rightHeater;
  int recycledBottlesCount = 0;
  int deviceType = 0;
  int deviceIndex = -1;
  bool isCurrentlyPrinting = false;
  bool isOffline = false;

  // The record as a list shows it: its name.
  QString description() const { return printerName; }
  // The cartridge of the slot (0 left, 1 right), or null.
  std::shared_ptr<CartridgeModel> cartridge(int slot) const {
    return slot >= 0 && slot < cartridges.size() ? cartridges[slot] : nullptr;
  }
};

// The print job of one printer, kept in the print-job table under the
// printer's device index.
class CurrentlyPrintingInfo {
 public:
  int deviceIndex = -1;
  QString fileName;
  QString frontviewImagePath;
  double modelHeight = 0.0;
  // A print file is being sent to the printer.
  bool isTransferring = false;
  bool transferComplete = false;
  bool printStarted = false;
};
