/*
 * Turns each printer error, except the ignored code, into a one-button modal warning. The
 * constructor attaches the object as an error observer and the destructor detaches it, so the
 * printers must outlive it. A notification builds the whole alert at once, then posts a copy to
 * the event loop, to be shown in turn.
 */
#include "app/core/print/PrinterErrorAlerts.h"

#include <QCoreApplication>

#include "app/core/printers/PrinterAnswerText.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"

PrinterErrorAlerts::PrinterErrorAlerts(Printers& printers, IAlerts& alerts, const PrinterListModel* printerList,
                                       QObject* parent)
    : QObject(parent), printers_(printers), alerts_(alerts), printerList_(printerList) {
  printers_.attachErrorObserver(this);
}

PrinterErrorAlerts::~PrinterErrorAlerts() { printers_.detachErrorObserver(this); }

QString PrinterErrorAlerts::printerName(int deviceIndex) const {
  if (!printerList_) return QString();
  // The device index is mapped to a row first, and the result is tested because the list may lack
  // that device.
  const auto printer = printerList_->at(printerList_->rowOfDevice(deviceIndex));
  return printer ? printer->printerName : QString();
}

void PrinterErrorAlerts::printerErrorNotified(const PrinterError& error) {
  if (error.errorCode == kIgnoredErrorCode) return;
  // The three-argument arg() fills its markers in one pass, so a "%1" inside the printer's message
  // stays plain text.
  QRNLogInfo(QStringLiteral("printtabviewcontroller: error notification device %1, error %2, message \"%3\"")
                 .arg(QString::number(error.deviceIndex), QString::number(error.errorCode), error.message));
  AlertRequest alert;
  alert.style = AlertRequest::Style::Warning;
  alert.icon = QStringLiteral("Actions-failed");
  alert.message = PrinterAnswerText::sentence(error, printerName(error.deviceIndex));
  alert.buttons = {QCoreApplication::translate("PrintTabViewController", "OK")};
  // After this notice's handling, and not over a question that is open.
  QMetaObject::invokeMethod(
      this, [this, alert] { alerts_.askInTurn(this, [this, alert] { alerts_.runModal(alert); }); },
      Qt::QueuedConnection);
}
