#include "app/core/print/PrinterErrorAlerts.h"

#include <QCoreApplication>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/ports/Alerts.h"

PrinterErrorAlerts::PrinterErrorAlerts(Printers& printers, IAlerts& alerts, QObject* parent)
    : QObject(parent), printers_(printers), alerts_(alerts) {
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
  alert.message = error.message;
  alert.buttons = {QCoreApplication::translate("PrintTabViewController", "OK")};
  QMetaObject::invokeMethod(this, [this, alert] { alerts_.runModal(alert); }, Qt::QueuedConnection);
}
