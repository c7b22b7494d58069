/*
 * Shows an error in a blocking box, as plain text, with the failure reason beneath when there is
 * one.
 */
#include "app/adapters/system/MessageBoxAlerts.h"

#include <QMessageBox>

void MessageBoxAlerts::presentError(const AppError& error) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora Print"), error.description, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  if (!error.failureReason.isEmpty()) box.setInformativeText(error.failureReason);
  keepTitleWhole(box, titleWidth_);
  box.exec();
}
