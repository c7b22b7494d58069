// The printer information popover: the current printer's name, serial
// number, firmware, fans, print-jet temperatures, Wi-Fi and Bluetooth, with
// three buttons: update firmware (the maker's firmware page), refresh
// printers (a new discovery run one second later) and enter an address.
// The temperatures follow the status router while the controller lives,
// whether or not the popover shows. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class AppScheduler;
class PrinterListModel;
class PrinterModel;
class Printers;
class QRNVitalParametersCallBack;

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
    // The firmware information page of a printer kind (0 Verdalo, 1 Korvo
    // 3); an empty link opens nothing.
    std::function<QUrl(int printerKind)> firmwareUpgradeLink;
    std::function<void(const QUrl&)> openUrl;
  };

  // The popover's owner; a hook left empty is not called.
  struct Delegate {
    std::function<void()> didPressFirmwareUpdate;
    std::function<void()> didPressRefreshPrinters;
    std::function<void()> didPressEnterIp;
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

  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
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
  Delegate delegate_;
  Fields fields_;
};
