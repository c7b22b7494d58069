// The discovery observer: decides, for every printer a discovery run finds,
// whether the application connects to it. Only a Korvo 3 or a Verdalo with
// a free control connection is connected, one second after it was found; a
// printer without one is remembered and left alone. A Korvo 2 is found on its
// one connection, which is up already. A run that found
// nothing is told to the user. Main thread only: the printers port hands
// every discovery over to it there.
#pragma once

#include <QObject>

#include "app/ports/Printers.h"

class AppScheduler;
class IAlerts;
class PrinterListModel;
class PrinterRediscoveryFlow;

class QRNDeviceDIscoveryCallBack : public QObject, public PrinterDiscoveryObserver {
  Q_OBJECT
 public:
  // How long after a printer was found it is connected.
  static constexpr int kConnectDelayMs = 1000;

  QRNDeviceDIscoveryCallBack(Printers& printers, PrinterListModel& printerList, AppScheduler& scheduler,
                             IAlerts& alerts, QObject* parent = nullptr);

  void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) override;
  // "No Printers Discovered".
  void showAlert();
  // While the rediscovery owns the end of a run, a run that found nothing is
  // not told: the run was the application's own search for a missing
  // printer, not the user's. The rediscovery outlives this observer.
  void setQuietWhile(const PrinterRediscoveryFlow* rediscovery) { rediscovery_ = rediscovery; }

 private:
  Printers& printers_;
  PrinterListModel& printerList_;
  AppScheduler& scheduler_;
  IAlerts& alerts_;
  const PrinterRediscoveryFlow* rediscovery_ = nullptr;
};
