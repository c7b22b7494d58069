/*
 * Holds the offline printer's type and name, and calls the subscribed observers on each set, even
 * when the type stays the same.
 */
#include "app/core/printers/PrinterTypeManager.h"

#include "app/core/printers/OfflinePrinterList.h"

void PrinterTypeManager::setCurrentPrinterToType(int type) {
  if (type == kKorvo3 || type == kVerdalo) offlineKorvoName_ = OfflinePrinterList::offlinePrinterName(type);
  printerType_ = type;
  // Name and type are both stored by now, so an observer that reads them back gets the new values.
  notifyOfflinePrinterChangeToType(printerType_);
}

void PrinterTypeManager::subscribeForOfflinePrinterChangeNotifications(PrinterManagerDelegate* observer) {
  if (observer) printerObservers_.append(observer);
}

void PrinterTypeManager::unsubscribeForOfflinePrinterChangeNotifications(PrinterManagerDelegate* observer) {
  printerObservers_.removeAll(observer);
}

void PrinterTypeManager::notifyOfflinePrinterChangeToType(int type) {
  // An observer may unsubscribe while it is told.
  for (PrinterManagerDelegate* observer : QList<PrinterManagerDelegate*>(printerObservers_)) {
    // The loop walks a copy, which still holds an observer removed meanwhile; the live list
    // decides whether it is called.
    if (printerObservers_.contains(observer)) observer->didChangePrinterToType(type);
  }
}
