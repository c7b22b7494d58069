/*
 * Follows one address at a time: searching remembers it, and discovery events are matched against
 * it until one settles the outcome and clears it. While address_ is empty events are ignored, so
 * the last sentence stays in place.
 */
#include "app/core/printers/AddPrinterSearch.h"

#include <QCoreApplication>

namespace {
QString searchText(const char* text) { return QCoreApplication::translate("AddPrinterSearch", text); }
}  // namespace

AddPrinterSearch::AddPrinterSearch(Printers& printers, QObject* parent) : QObject(parent), printers_(printers) {
  printers_.attachDiscoveryObserver(this);
}

// The printers were given a plain pointer to this object, so it must be withdrawn before the
// object goes.
AddPrinterSearch::~AddPrinterSearch() { printers_.detachDiscoveryObserver(this); }

void AddPrinterSearch::searching(const QString& address) {
  address_ = address;
  show(searchText("Looking for a printer at %1…").arg(address));
}

void AddPrinterSearch::deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) {
  if (address_.isEmpty()) return;
  if (deviceIndex == -1) {
    // The run ended without an answer from anyone.
    show(searchText("No printer answered at %1. Check the address and that the printer is on.").arg(address_));
    address_.clear();
    return;
  }
  // An answer from another address leaves the search running.
  if (!printer || printer->address != address_) return;
  if (printer->isSupported()) {
    show(searchText("Found %1 at %2.").arg(printer->name, address_));
  } else {
    show(searchText("The device at %1 answered, but this program cannot print on it.").arg(address_));
  }
  // Cleared last, because the sentences above are built from address_.
  address_.clear();
}

void AddPrinterSearch::show(QString text) {
  text_ = std::move(text);
  emit changed();
}
