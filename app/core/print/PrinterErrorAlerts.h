// The printers' refusals and failed exchanges shown to the user: one alert
// per error, with the printer's own message as plain text, shown after the
// error's handling (never inside it). Code 202 is not shown. Main thread
// only.
#pragma once

#include <QObject>

#include "app/ports/Printers.h"

class IAlerts;

class PrinterErrorAlerts : public QObject, public PrinterErrorObserver {
  Q_OBJECT
 public:
  static constexpr int kIgnoredErrorCode = 202;

  // Attaches itself to the printers' errors.
  PrinterErrorAlerts(Printers& printers, IAlerts& alerts, QObject* parent = nullptr);
  ~PrinterErrorAlerts() override;

  void printerErrorNotified(const PrinterError& error) override;

 private:
  Printers& printers_;
  IAlerts& alerts_;
};
