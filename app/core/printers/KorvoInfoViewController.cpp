/*
 * Holds the texts of the printer popover and carries out its buttons. The texts arrive in two
 * ways, both ending in changed(): showPrinter copies a whole record, and the router's signal
 * overwrites the two temperatures in between. Each button method finishes by telling the delegate,
 * if one is set.
 */
#include "app/core/printers/KorvoInfoViewController.h"

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/ports/CloudSite.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/Printers.h"
#include "app/ports/Scheduler.h"

KorvoInfoViewController::KorvoInfoViewController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  // Qt drops the connection when either object is destroyed, so no disconnect is needed.
  if (context_.router) {
    connect(context_.router, &QRNVitalParametersCallBack::printerTemperatureChanged, this,
            &KorvoInfoViewController::temperaturesChanged);
  }
}

void KorvoInfoViewController::showPrinter(const PrinterModel& printer) {
  // These are copies: a later change to the record shows after another showPrinter.
  fields_.printerName = printer.printerName;
  fields_.serialNumber = printer.serialNumber;
  fields_.firmwareVersion = printer.firmwareVersion;
  fields_.partFanStatus = printer.partFan;
  fields_.printJetFanStatus = printer.printjetFan;
  fields_.leftPrintJetTemp = printer.leftHeater;
  fields_.rightPrintJetTemp = printer.rightHeater;
  fields_.wifi = printer.wifi;
  fields_.bluetooth = printer.bluetooth;
  emit changed();
}

void KorvoInfoViewController::temperaturesChanged(const QString& left, const QString& right) {
  fields_.leftPrintJetTemp = left;
  fields_.rightPrintJetTemp = right;
  emit changed();
}

void KorvoInfoViewController::firmwareUpdateAction() {
  // The printer list is required here, whereas site and links may be null.
  const CurrentPrinterKind kind = context_.printerList->currentPrinter();
  // The offline printer has no firmware to update.
  if (kind != CurrentPrinterKind::Offline && context_.site && context_.links) {
    const QUrl link = context_.site->firmwareUpgradeLink(static_cast<int>(kind));
    if (link.isValid() && !link.isEmpty()) context_.links->openLink(link);
  }
  // Told even when no link was opened, as for the offline printer.
  if (delegate_) delegate_->didPressFirmwareUpdate();
}

void KorvoInfoViewController::refreshPrinterAction() {
  PrinterListModel* list = context_.printerList;
  // Emptied at the press itself, not when the delayed run starts.
  list->cannotAddPrinterArray().clear();
  // The search is the printer list's, not the popover's: the press closes
  // the popover, and the popover opened again (or made anew for another
  // kind of printer) within the delay must not cancel it.
  Printers* printers = context_.printers;
  // The lambda captures the printers pointer and not `this`, so the printers must outlive the
  // delay while the controller need not.
  context_.scheduler->schedule(kRefreshDelay, list, [printers] { printers->startDeviceDiscovery(); });
  if (delegate_) delegate_->didPressRefreshPrinters();
}

void KorvoInfoViewController::manuallyEnterIpAction() {
  if (delegate_) delegate_->didPressEnterIp();
}
