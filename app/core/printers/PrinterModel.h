// The application's records of printers: one printer with its two
// cartridges, and the print job under way on a printer. The print workspace
// fills them from the bridge's snapshots; the main window builds the
// offline printer from them. Used on the main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>

class CartridgeModel {
 public:
  // Material types: 1 PLA, 2 ABS, 3 VRD.
  int materialType = 0;
  QString color;  // six-digit hex text; empty: no colour (clear)
  QString colorName;
  double volume = 0.0;  // percent
  bool isPresent = false;

  // The colour name of a material code of a print file's header.
  static QString getColorNameFromCode(int code);
};

class PrinterModel {
 public:
  QString printerName;
  int printerState = -1;  // no report yet
  QString timeRemaining;
  QList<std::shared_ptr<CartridgeModel>> cartridges;  // left, then right
  QString firmwareVersion;
  QString serialNumber;
  QString wifi;
  QString bluetooth;
  int deviceType = 0;
  int deviceIndex = -1;
  bool isOffline = false;
};

// The print job of one printer, kept in the print-job table under the
// printer's device index.
class CurrentlyPrintingInfo {
 public:
  int deviceIndex = -1;
  // A print file is being sent to the printer.
  bool isTransferring = false;
};
