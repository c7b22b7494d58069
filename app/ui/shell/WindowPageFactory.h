// The one factory of the main window's pages, as the program builds it:
// the design and store web pages (made by the web layer), the Shelf tab over
// the store, the sync service and the thumbnails, the print status page and
// the printer management page over the printer list, print-job table and
// status router the core registered, and the panels laid over the window
// (application settings, printer information). A page without its maker is
// not made.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/core/print/PrintSettingsPanel.h"
#include "app/core/settings/ServerEnvironmentChange.h"
#include "app/ui/common/ShellPageViews.h"

class CloudSite;
class ShelfSync;
class ShelfThumbnails;
class VPStorageManager;

// It also answers the pages' calls to the window: the print settings
// prepared anew, and what follows a switch of the server environment.
class WindowPageFactory : public ShellPageFactory, private PrintSettingsPanel, private ServerEnvironmentChange {
 public:
  struct Services {
    // The design and store pages.
    std::function<std::unique_ptr<WebPageView>()> makeDesignPage;
    std::function<std::unique_ptr<WebPageView>()> makeShopPage;
    // The shelf's rows, and the display units' store.
    VPStorageManager* storage = nullptr;
    ShelfSync* sync = nullptr;
    ShelfThumbnails* thumbnails = nullptr;
    // The start page's "Sign Up": the link and the web browser.
    std::function<QUrl()> signUpLink;
    std::function<void(const QUrl&)> openInBrowser;
    // The server environments of the settings panel: their keys, and the
    // switch of the server table to the environment of a key.
    QString stagingKey;
    QString preProductionKey;
    QString productionKey;
    std::function<void(const QString&)> editUrlsForType;
    // The firmware pages of the printer kinds.
    const CloudSite* site = nullptr;
  };

  explicit WindowPageFactory(Services services) : services_(std::move(services)) {}

  std::unique_ptr<WebPageView> makeDesignPage() override;
  std::unique_ptr<WebPageView> makeShopPage() override;
  std::unique_ptr<ShelfPageView> makeShelfPage(const MainWindowParts& parts) override;
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(const MainWindowParts& parts, WindowFrame& window) override;
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(const MainWindowParts& parts,
                                                                   WindowFrame& window) override;
  QWidget* makeAppSettingsView(const MainWindowParts& parts, QWidget* parent,
                               std::function<void(int)> environmentChanged) override;
  QWidget* makePrinterInformationView(const MainWindowParts& parts, QWidget* parent,
                                      KorvoInfoViewDelegate& owner) override;

 private:
  void initializeSettings() override;
  void editUrlsForType(const QString& key) override;
  void deleteUserDataifLoggedIn() override;
  void didSelectSegmentIndex(int segment) override;

  Services services_;
  // The window whose print-status page this factory made last.
  WindowFrame* window_ = nullptr;
  // The window's tabs refreshed after a switch of the environment.
  std::function<void(int)> environmentChanged_;
};
