/*
 * Fills an alert request with a fixed critical style and icon and passes the caller's three texts
 * on unchanged.
 */
#include "app/core/base/CriticalAlert.h"

AlertRequest criticalAlert(const QString& message, const QString& informativeText, const QString& button) {
  AlertRequest alert;
  alert.style = AlertRequest::Style::Critical;
  alert.icon = QStringLiteral("Actions-failed");
  alert.message = message;
  alert.informativeText = informativeText;
  alert.buttons = {button};
  return alert;
}
