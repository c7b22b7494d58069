// The application-wide state every controller reaches through the delegate.
// Used on the main thread only. Records of other subsystems are held by
// shared pointer and only declared here.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class CurrentlyPrintingInfo;
class PrinterModel;
class QRNModel;

// Kind of the selected printer, as the print tab and the popovers number it.
enum class CurrentPrinterKind : int {
  Verdalo = 0,
  Korvo3 = 1,
  Offline = 2,
};

struct AppDelegateState {
  // The discovered printers, plus the offline printer while it is shown.
  QList<std::shared_ptr<PrinterModel>> printers;
  // Index into printers; -1, or any index outside the list, means none.
  int currentPrinterIndex = 0;
  CurrentPrinterKind currentPrinter = CurrentPrinterKind::Verdalo;
  bool firmwareAvailableForCurrentPrinter = false;
  // Print-job table, keyed by the printer's device index as decimal text.
  QMap<QString, std::shared_ptr<CurrentlyPrintingInfo>> printerCurrentlyPrintingInfo;
  QList<std::shared_ptr<QRNModel>> globalModelsList;
  QList<std::shared_ptr<QRNModel>> selectedModels;
  QList<std::shared_ptr<QRNModel>> shelfSelectedModels;
  QList<std::shared_ptr<QRNModel>> syncedModels;
  QStringList modelsCurrentlySyncing;
  QStringList cannotAddPrinterArray;
  bool forceUpgradePrompt = false;
  bool displayedCloseMsg = false;

  // The one reading of currentPrinterIndex: whether it names a printer.
  bool hasCurrentPrinter() const {
    return currentPrinterIndex >= 0 && currentPrinterIndex < printers.size();
  }
  // The current printer's record, or nothing.
  std::shared_ptr<PrinterModel> currentPrinterModel() const {
    return hasCurrentPrinter() ? printers[currentPrinterIndex] : nullptr;
  }
};
