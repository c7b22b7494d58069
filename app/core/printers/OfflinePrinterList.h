// The offline printer: a placeholder printer record that the main window
// puts into the application's printer list so that models can be prepared
// without a real printer. The record stays between uses; the retaining
// pair moves it in and out of the list with its cartridges, the plain pair
// builds a fresh one. Membership is by identity. The list keeps the offline
// printer's type (PrinterTypeManager), which everything that shows or builds
// the offline printer reads.
#pragma once

#include <QString>

#include <memory>

#include "app/core/printers/PrinterTypeManager.h"

class PrinterListModel;
class PrinterModel;

class OfflinePrinterList {
 public:
  // Offline printer types: 0 Korvo 3, 1 Verdalo edition.
  static constexpr int kOfflineKorvo = 0;
  static constexpr int kOfflineVerdalo = 1;
  static constexpr int kDeviceTypeKorvo3 = 10002;
  static constexpr int kDeviceTypeVerdalo = 10005;

  explicit OfflinePrinterList(PrinterListModel& printers);

  // The offline printer's type: a fresh record takes the type chosen now.
  PrinterTypeManager& printerTypes() { return printerTypes_; }
  const PrinterTypeManager& printerTypes() const { return printerTypes_; }
  int offlineType() const { return printerTypes_.getCurrentPrinterType(); }

  void initializeOfflinePrinter();
  void addOfflinePrinter();
  void removeOfflinePrinter();
  void addOfflinePrinterRetainingPrinterState();
  void removeOfflinePrinterRetainingPrinterState();
  // A fresh record of the type chosen now takes the old one's place: its
  // row of the printer list (and so the current printer stays the offline
  // one when it was), or none when the old one was out of the list.
  void replaceOfflinePrinter();

  const std::shared_ptr<PrinterModel>& offlinePrinter() const { return offlinePrinter_; }
  bool isInPrinterList() const;

  static QString offlinePrinterName(int type);

 private:
  PrinterListModel& printers_;
  PrinterTypeManager printerTypes_;
  std::shared_ptr<PrinterModel> offlinePrinter_;
};
