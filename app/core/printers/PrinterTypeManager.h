// The kind of the offline printer (0 Korvo 3, 1 Verdalo edition), the name
// shown for it, and the objects told when it changes, in the order they
// subscribed (an object subscribed twice is told twice). Main thread only.
#pragma once

#include <QList>
#include <QString>

class PrinterManagerDelegate {
 public:
  virtual ~PrinterManagerDelegate() = default;
  virtual void didChangePrinterToType(int type) = 0;
};

class PrinterTypeManager {
 public:
  static constexpr int kKorvo3 = 0;
  static constexpr int kVerdalo = 1;

  // Type 0 names the printer "Offline Korvo", 1 "Offline Verdalo"; any
  // other type keeps the name. The observers are told in every case.
  void setCurrentPrinterToType(int type);
  int getCurrentPrinterType() const { return printerType_; }
  // Empty until a type 0 or 1 was set.
  const QString& getCurrentPrinterName() const { return offlineKorvoName_; }

  void subscribeForOfflinePrinterChangeNotifications(PrinterManagerDelegate* observer);
  // Removes every entry of the observer.
  void unsubscribeForOfflinePrinterChangeNotifications(PrinterManagerDelegate* observer);
  void notifyOfflinePrinterChangeToType(int type);

 private:
  int printerType_ = kKorvo3;
  QString offlineKorvoName_;
  QList<PrinterManagerDelegate*> printerObservers_;
};
