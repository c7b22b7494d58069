/*
 * Turns each discovery result into a message, a note in the printer list, a delayed connect or
 * nothing. Index -1 stands for a run that found nothing and leads to showAlert() once the alerts
 * give it its turn. Other results pass a chain of tests, and the printer that passes them all has
 * its index scheduled for connectDevice().
 */
#include "app/core/printers/QRNDeviceDIscoveryCallBack.h"

#include <QCoreApplication>

#include <chrono>

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterRediscoveryFlow.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"

QRNDeviceDIscoveryCallBack::QRNDeviceDIscoveryCallBack(Printers& printers, PrinterListModel& printerList,
                                                       AppScheduler& scheduler, IAlerts& alerts, QObject* parent)
    : QObject(parent), printers_(printers), printerList_(printerList), scheduler_(scheduler), alerts_(alerts) {}

void QRNDeviceDIscoveryCallBack::deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) {
  if (deviceIndex == -1) {
    // The rediscovery is asked now, not when the queued call runs, so its ending in between does
    // not change the answer.
    if (rediscovery_ && rediscovery_->ownsDiscoveryEnd()) return;
    // Shown once the event is handled, not inside it, and not over another
    // question (the default printer's dialog): after it.
    QMetaObject::invokeMethod(
        this, [this] { alerts_.askInTurn(this, [this] { showAlert(); }); }, Qt::QueuedConnection);
    return;
  }
  if (deviceIndex < 0) return;
  QRNLogInfo(QStringLiteral("qrndevicediscoverycallback: found a printer (index %1)").arg(deviceIndex));
  if (!printer || !printer->isSupported()) return;
  // Found on its one connection, which is up already: the library reports
  // it connected.
  if (printer->isKorvo2()) return;
  if (printer->availableConnections < 1) {
    QStringList& refused = printerList_.cannotAddPrinterArray();
    // The same printer can be found again by a later run; its id is held once.
    if (!refused.contains(printer->hardwareId)) refused.append(printer->hardwareId);
    return;
  }
  // Only the index goes into the delayed call: the snapshot is a reference that need not outlive
  // this method.
  scheduler_.schedule(std::chrono::milliseconds(kConnectDelayMs), this,
                      [this, deviceIndex] { printers_.connectDevice(deviceIndex); });
}

void QRNDeviceDIscoveryCallBack::showAlert() {
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = QCoreApplication::translate("QRNDeviceDIscoveryCallBack", "No Printers Discovered");
  request.buttons = {QCoreApplication::translate("QRNDeviceDIscoveryCallBack", "OK")};
  alerts_.runModal(request);
}
