// The printers' refusals and failed exchanges shown to the user: one alert
// per error, as the sentence a user reads (PrinterAnswerText) in plain text,
// shown after the error's handling (never inside it). Code 202 is not
// shown. Main thread only.
#pragma once

#include <QObject>

#include <functional>

#include "app/ports/Printers.h"

class IAlerts;

class PrinterErrorAlerts : public QObject, public PrinterErrorObserver {
  Q_OBJECT
 public:
  static constexpr int kIgnoredErrorCode = 202;

  // The name of the printer with a device index; empty when unknown.
  using PrinterName = std::function<QString(int deviceIndex)>;

  // Attaches itself to the printers' errors.
  PrinterErrorAlerts(Printers& printers, IAlerts& alerts, PrinterName printerName = {}, QObject* parent = nullptr);
  ~PrinterErrorAlerts() override;

  void printerErrorNotified(const PrinterError& error) override;

 private:
  Printers& printers_;
  IAlerts& alerts_;
  PrinterName printerName_;
};
