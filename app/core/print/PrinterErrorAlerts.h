// The printers' refusals and failed exchanges shown to the user: one alert
// per error, as the sentence a user reads (PrinterAnswerText) in plain text,
// shown after the error's handling (never inside it). Code 202 is not
// shown. Main thread only.
#pragma once

#include <QObject>

#include "app/ports/Printers.h"

class IAlerts;
class PrinterListModel;

class PrinterErrorAlerts : public QObject, public PrinterErrorObserver {
  Q_OBJECT
 public:
  static constexpr int kIgnoredErrorCode = 202;

  // Attaches itself to the printers' errors. The list names the printer of
  // an error (none, or a device it lacks: no name).
  PrinterErrorAlerts(Printers& printers, IAlerts& alerts, const PrinterListModel* printerList = nullptr,
                     QObject* parent = nullptr);
  ~PrinterErrorAlerts() override;

  void printerErrorNotified(const PrinterError& error) override;

 private:
  Printers& printers_;
  IAlerts& alerts_;
  const PrinterListModel* printerList_;

  QString printerName(int deviceIndex) const;
};
