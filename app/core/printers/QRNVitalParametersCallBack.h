// The status router: every status code a printer raises arrives here on the
// main thread, with the printer's values. It keeps the printer list and the
// print-job table in step with the printers (records made when a printer's
// properties arrive, updated by its answers, removed when it disconnects)
// and tells whoever shows the printers that the list changed. Transfers and
// builds are the print job machine's, which listens after the router.
#pragma once

#include <QObject>

#include "app/ports/Printers.h"

class AppScheduler;
class PrintJobTable;
class PrinterListModel;

class QRNVitalParametersCallBack : public QObject, public PrinterStatusObserver {
  Q_OBJECT
 public:
  // A build-status answer is told this long after its event.
  static constexpr int kProgressDelayMs = 500;

  QRNVitalParametersCallBack(Printers& printers, PrinterListModel& printerList, PrintJobTable& jobs,
                             AppScheduler& scheduler, QObject* parent = nullptr);

  void printerStatusChanged(const PrinterEvent& event) override;

 signals:
  // The current printer's print-jet temperatures ("215°C").
  void printerTemperatureChanged(const QString& left, const QString& right);
  // A build-status answer of the printer was recorded, told half a second
  // after its event (for the print-status page).
  void buildStatusUpdated(int deviceIndex);
  // The printer list or a printer's state changed: the views of the list
  // show it again.
  void printersRefreshed();

 private:
  // The row of the printer's record (found by its hardware id), -1 without.
  int recordRow(const PrinterSnapshot& printer) const;
  void handleDeviceState(const PrinterSnapshot& printer);
  void handleCartridgeInfo(const PrinterSnapshot& printer);
  void handleDeviceInfo(const PrinterSnapshot& printer);
  void handleBuildStatus(const PrinterSnapshot& printer);
  void addPrinterRecord(const PrinterSnapshot& printer);
  void removePrinter(int handle);
  // The print tab and the views of the printer list show the list again.
  void refreshPrinterViews();

  Printers& printers_;
  PrinterListModel& printerList_;
  PrintJobTable& jobs_;
  AppScheduler& scheduler_;
};
