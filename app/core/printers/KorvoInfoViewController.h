// The printer information popover: the current printer's name, serial
// number, firmware, fans, print-jet temperatures, Wi-Fi and Bluetooth, with
// three buttons: update firmware (the maker's firmware page), refresh
// printers (a new discovery run one second later, whatever becomes of the
// popover meanwhile) and enter an address.
// The temperatures follow the status router while the controller lives,
// whether or not the popover shows. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

class AppScheduler;
class CloudSite;
class LinkOpener;
class PrinterListModel;
class PrinterModel;
class Printers;
class QRNVitalParametersCallBack;

// The popover's owner, told of the button presses; it answers those it
// wants.
class KorvoInfoViewDelegate {
 public:
  virtual ~KorvoInfoViewDelegate() = default;
  virtual void didPressFirmwareUpdate() {}
  virtual void didPressRefreshPrinters() {}
  virtual void didPressEnterIp() {}
};

class KorvoInfoViewController : public QObject {
  Q_OBJECT
 public:
  // Discovery starts this long after the refresh press.
  static constexpr std::chrono::milliseconds kRefreshDelay{1000};

  struct Context {
    Printers* printers = nullptr;
    PrinterListModel* printerList = nullptr;
    AppScheduler* scheduler = nullptr;
    // Its temperature reports reach the two temperature fields.
    QRNVitalParametersCallBack* router = nullptr;
    // The firmware information page of the printer's kind; an empty link
    // opens nothing.
    const CloudSite* site = nullptr;
    LinkOpener* links = nullptr;
  };

  // The text fields, shown as plain text.
  struct Fields {
    QString printerName;
    QString serialNumber;
    QString firmwareVersion;
    QString partFanStatus;
    QString printJetFanStatus;
    QString leftPrintJetTemp;
    QString rightPrintJetTemp;
    QString wifi;
    QString bluetooth;
  };

  explicit KorvoInfoViewController(Context context, QObject* parent = nullptr);

  // The popover's owner; it outlives the controller.
  void setDelegate(KorvoInfoViewDelegate* delegate) { delegate_ = delegate; }
  // Fills the fields from the printer's record.
  void showPrinter(const PrinterModel& printer);
  const Fields& fields() const { return fields_; }

  // A temperature report of the current printer ("215°C").
  void temperaturesChanged(const QString& left, const QString& right);
  void firmwareUpdateAction();
  void refreshPrinterAction();
  // The widget opens the address dialog; the delegate is told.
  void manuallyEnterIpAction();
  void performClose() {}

 signals:
  void changed();

 private:
  Context context_;
  KorvoInfoViewDelegate* delegate_ = nullptr;
  Fields fields_;
};
