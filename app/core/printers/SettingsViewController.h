// The printer management page of the Settings view: a carousel of the known
// printers, the chosen printer's cartridges, firmware, serial number, Wi-Fi
// and Bluetooth, renaming, discovery, the display units, ordering material
// and logging in or out. Choosing a printer here makes it the application's
// current printer. The widget shows face() and forwards input. Main thread
// only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <memory>

#include "app/core/printers/PrinterPageFaces.h"
#include "app/core/printers/PrinterServices.h"
#include "app/ports/Account.h"

class CloudShelfState;
class DisplayUnits;
class IAlerts;
class LinkOpener;
class PrinterListModel;
class PrinterModel;
class Printers;
class SettingsPageExit;

class SettingsViewController : public QObject, public VPLoginServiceDelegate {
  Q_OBJECT
 public:
  // The printers, the printer list and the questions (no jobs), and:
  struct Context : PrinterServices {
    Account* account = nullptr;
    // The stored display units (none: millimetres, not changed).
    DisplayUnits* units = nullptr;
    // Marked out of date after a logout, so that the next sign-in syncs.
    CloudShelfState* shelfState = nullptr;
    // The user's web browser (none: no link opens).
    LinkOpener* links = nullptr;
    // The main window takes the page away, or shows its login window.
    SettingsPageExit* exit = nullptr;
    QString applicationVersion;
    // The maker's web site.
    QString siteHost = QStringLiteral("www.dralvik.com");
  };

  struct Face {
    std::array<CartridgeFace, 2> cartridges;
    QString firmwareVersion;
    QString serialNumber;
    QString wifiConnection;
    QString bluetoothConnected;
    bool renameEnabled = false;
    QString logInLogOutText;
    QString userNameText;
    // Why a login held for this session only is not kept; empty otherwise.
    QString userNameToolTip;
    QString versionText;
  };

  // Subscribes to the login callbacks and loads the printers.
  explicit SettingsViewController(Context context, QObject* parent = nullptr);
  ~SettingsViewController() override;

  // Every time the page shows: the current printer kept valid and shown.
  void initializeSettingsPage();
  void loadPrinters();
  void changePrinterTo(int index);
  void nextClicked(int carouselIndex) { changePrinterTo(carouselIndex); }
  void previousClicked(int carouselIndex) { changePrinterTo(carouselIndex); }
  void updateLogInLogOutState();

  void backClicked();
  void discoverPrinters();
  // Sends the new name of the chosen printer; an empty name is not sent.
  void renameKorvo(const QString& name);
  // 0 "MM", 1 "IN".
  void displayUnitsClicked(int index);
  int displayUnitsIndex() const;
  void orderMaterial();
  void logInLogOutClicked();
  // The maker's web site, for the about link.
  QUrl aboutLink() const;
  void openAboutLink();

  const Face& face() const { return face_; }
  const QList<std::shared_ptr<PrinterModel>>& printers() const { return printers_; }
  QStringList printerNames() const;
  int carouselIndex() const { return carouselIndex_; }

  void didSucceedLoginWithUserName(const QString& userName) override;
  void didFailLoginWithError(const QString&) override {}
  void didFinishLogout() override;

 signals:
  void changed();

 private:
  CartridgeFace cartridgeFace(const PrinterModel& printer, int slot) const;

  Context context_;
  Face face_;
  QList<std::shared_ptr<PrinterModel>> printers_;
  int carouselIndex_ = -1;
};
