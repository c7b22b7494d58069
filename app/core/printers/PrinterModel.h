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
  int materialType = 0;
  QString color;  // six-digit hex text; empty: no colour (clear)
  QString colorName;
  double volume = 0.0;  // percent
  std::int64_t colorCode = 0;
  bool isPresent = false;

  // The colour name of a material code of a print file's header.
  static QString getColorNameFromCode(int code);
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
