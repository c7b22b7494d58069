// The main window's pages with the printer pages built: the print-status
// page and the printer management page over the delegate's printer list,
// print-job table, status router and printers. The other pages come from
// `others`.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/ui/shell/ShellPageViews.h"

class LatestFirmware;
class VPStorageManager;

class PrinterPagesFactory : public ForwardingPageFactory {
 public:
  struct Services {
    // The display units' store.
    VPStorageManager* storage = nullptr;
    // The latest firmware the update check knows; none: never newer.
    const LatestFirmware* latestFirmware = nullptr;
    // The server environments of the settings panel: their keys, and the
    // switch of the server table to the environment of a key.
    QString stagingKey;
    QString preProductionKey;
    QString productionKey;
    std::function<void(const QString&)> editUrlsForType;
    // The firmware page of a printer kind (0 Verdalo, 1 Korvo 3).
    std::function<QUrl(int printerKind)> firmwareUpgradeLink;
  };

  // `others` outlives the factory.
  PrinterPagesFactory(ShellPageFactory& others, Services services) : ForwardingPageFactory(others), services_(services) {}

  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate& delegate) override;
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate& delegate) override;
  QWidget* makeAppSettingsView(AppDelegate& delegate, QWidget* parent,
                               std::function<void(int)> environmentChanged) override;
  QWidget* makePrinterInformationView(AppDelegate& delegate, QWidget* parent) override;

 private:
  Services services_;
};
