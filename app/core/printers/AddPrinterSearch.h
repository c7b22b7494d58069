// What became of a printer added by its address: once the address was
// sent, the user reads that the program looks for a printer there, then
// that one was found (with its name) or that none answered before the
// discovery run ended. Discovery events arrive on the main thread.
#pragma once

#include <QObject>
#include <QString>

#include "app/ports/Printers.h"

class AddPrinterSearch : public QObject, public PrinterDiscoveryObserver {
  Q_OBJECT
 public:
  // Attaches itself to the printers' discovery.
  explicit AddPrinterSearch(Printers& printers, QObject* parent = nullptr);
  ~AddPrinterSearch() override;

  // The address was sent to the printers.
  void searching(const QString& address);
  // The sentence to show; empty before any address was sent.
  const QString& text() const { return text_; }
  bool isSearching() const { return !address_.isEmpty(); }

  void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) override;

 signals:
  void changed();

 private:
  void show(QString text);

  Printers& printers_;
  QString address_;  // the address looked for; empty when the search ended
  QString text_;
};
