#include "app/core/print/PrinterErrorAlerts.h"

#include <QCoreApplication>

#include "app/core/printers/PrinterAnswerText.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"

PrinterErrorAlerts::PrinterErrorAlerts(Printers& printers, IAlerts& alerts, PrinterName printerName, QObject* parent)
    : QObject(parent), printers_(printers), alerts_(alerts), printerName_(std::move(printerName)) {
  printers_.attachErrorObserver(this);
}

PrinterErrorAlerts::~PrinterErrorAlerts() { printers_.detachErrorObserver(this); }

void PrinterErrorAlerts::printerErrorNotified(const PrinterError& error) {
  if (error.errorCode == kIgnoredErrorCode) return;
  QRNLogInfo(QStringLiteral("printtabviewcontroller: error notification device %1, error %2, message \"%3\"")
                 .arg(QString::number(error.deviceIndex), QString::number(error.errorCode), error.message));
  AlertRequest alert;
  alert.style = AlertRequest::Style::Warning;
  alert.icon = QStringLiteral("Actions-failed");
  alert.message = PrinterAnswerText::sentence(error, printerName_ ? printerName_(error.deviceIndex) : QString());
  alert.buttons = {QCoreApplication::translate("PrintTabViewController", "OK")};
  QMetaObject::invokeMethod(
      this, [this, alert] { alerts_.runModal(alert); }, Qt::QueuedConnection);
}
