/*
 * Assembles the main window's pages by filling each page's context from two sources: the services
 * given at construction and the parts the window passes in. The factory also hands itself to the
 * print status page and the application settings view, whose calls come back to the private
 * overrides at the end. Those use window_ and environmentChanged_, which are saved while these two
 * are made. The factory must therefore outlive both.
 */
#include "app/ui/shell/WindowPageFactory.h"

#include "app/core/base/ShellView.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/core/shell/Navigation.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/ShelfSync.h"
#include "app/ui/common/WindowFrame.h"
#include "app/ui/printers/AddKorvoDialog.h"
#include "app/ui/printers/AppSettingsView.h"
#include "app/ui/printers/KorvoInfoView.h"
#include "app/ui/printers/PrintStatusView.h"
#include "app/ui/printers/SettingsView.h"
#include "app/ui/shelf/ShelfTabViewController.h"

// Null when no maker was given, so the caller must cope with a window that lacks this page.
std::unique_ptr<WebPageView> WindowPageFactory::makeDesignPage() {
  return services_.makeDesignPage ? services_.makeDesignPage() : nullptr;
}

std::unique_ptr<WebPageView> WindowPageFactory::makeShopPage() {
  return services_.makeShopPage ? services_.makeShopPage() : nullptr;
}

std::unique_ptr<ShelfPageView> WindowPageFactory::makeShelfPage(const MainWindowParts& parts) {
  ShelfTabViewController::Services shelf;
  shelf.storage = services_.storage;
  shelf.importer = parts.importer;
  shelf.alerts = parts.questions;
  shelf.sync = services_.sync;
  shelf.thumbnails = services_.thumbnails;
  shelf.host = parts.modelLoading;
  shelf.updateCheck = parts.updateCheck;
  shelf.signUpLink = services_.signUpLink;
  shelf.openInBrowser = services_.openInBrowser;
  // The lambda copies this pointer instead of capturing parts, which is only a reference to the
  // caller's object. The view is looked up when the login window is asked for, not now, so one set
  // later is still found; without a navigation or view nothing happens.
  Navigation* navigation = parts.navigation;
  shelf.showLoginWindow = [navigation] {
    if (ShellView* view = navigation ? navigation->view() : nullptr) view->showLoginWindow(true);
  };
  return std::make_unique<ShelfTabViewController>(std::move(shelf));
}

std::unique_ptr<PrintStatusPageView> WindowPageFactory::makePrintStatusPage(const MainWindowParts& parts,
                                                                            WindowFrame& window) {
  PrintStatusViewController::Context context;
  context.printers = parts.printers;
  context.printerList = parts.printerList;
  context.jobs = parts.printJobs;
  context.alerts = parts.questions;
  context.scheduler = parts.scheduler;
  context.state = parts.state;
  context.latestFirmware = parts.latestFirmware;
  context.router = parts.status;
  context.machine = parts.machine;
  // Saved before the page exists, so that a call to initializeSettings() already finds its window.
  // Making another status page replaces it, and calls from an earlier page would then go to the
  // newer window.
  window_ = &window;
  context.settingsPanel = this;
  return std::make_unique<PrintStatusView>(std::move(context));
}

QWidget* WindowPageFactory::makeAppSettingsView(const MainWindowParts& parts, QWidget* parent,
                                                std::function<void(int)> environmentChanged) {
  AppSettingsViewModel::Context context;
  context.settings = parts.settings;
  context.units = services_.storage;
  context.stagingKey = services_.stagingKey;
  context.preProductionKey = services_.preProductionKey;
  context.productionKey = services_.productionKey;
  // Called by didSelectSegmentIndex() when the panel reports a choice. There is one slot, so
  // making a second panel replaces the callback for the first as well.
  environmentChanged_ = std::move(environmentChanged);
  context.environment = this;
  context.applicationVersion = parts.applicationVersion;
  return new AppSettingsView(std::move(context), parent);
}

std::unique_ptr<PrinterSettingsPageView> WindowPageFactory::makePrinterSettingsPage(const MainWindowParts& parts,
                                                                                    WindowFrame& /*window*/) {
  SettingsViewController::Context context;
  context.printers = parts.printers;
  context.printerList = parts.printerList;
  context.alerts = parts.questions;
  context.account = parts.account;
  // The one storage object fills two roles here, the display units and the shelf's state.
  context.units = services_.storage;
  context.shelfState = services_.storage;
  context.links = parts.links;
  // The page leaves through the window's navigation, so it needs nothing from the window itself
  // and that parameter stays unnamed.
  context.exit = parts.navigation;
  context.applicationVersion = parts.applicationVersion;
  context.siteHost = parts.siteHost;
  return std::make_unique<SettingsView>(std::move(context));
}

QWidget* WindowPageFactory::makePrinterInformationView(const MainWindowParts& parts, QWidget* parent,
                                                       KorvoInfoViewDelegate& owner) {
  // The view takes the questions by reference, so without them it cannot be made, and the caller
  // gets null.
  if (!parts.questions) return nullptr;
  KorvoInfoViewController::Context context;
  context.printers = parts.printers;
  context.printerList = parts.printerList;
  context.scheduler = parts.scheduler;
  context.router = parts.status;
  context.site = services_.site;
  context.links = parts.links;
  auto* view = new KorvoInfoView(std::move(context), *parts.questions, parent);
  // Refresh and Enter IP close the popover.
  view->controller().setDelegate(&owner);
  // The delegate is already set when the first printer is shown. Without a current printer the
  // view is returned with none chosen.
  if (const auto printer = parts.printerList->currentPrinterModel()) view->controller().showPrinter(*printer);
  return view;
}

void WindowPageFactory::initializeSettings() {
  // Does nothing until a print status page has been made, as only that sets window_.
  if (window_) window_->initializeSettings();
}

void WindowPageFactory::editUrlsForType(const QString& key) {
  if (services_.editUrlsForType) services_.editUrlsForType(key);
}

void WindowPageFactory::deleteUserDataifLoggedIn() {
  // This comes before the sync service is told, which the note below relies on. Either service may
  // be absent, and the other is still called.
  if (services_.storage) services_.storage->deleteUserDataifLoggedIn();
  // Signed out by now: what the transfers' end tells the shelf starts
  // nothing with the old login.
  if (services_.sync) services_.sync->serverEnvironmentChanged();
}

void WindowPageFactory::didSelectSegmentIndex(int segment) {
  // The index is passed on unchanged; nothing happens before a settings view has been made with a
  // callback.
  if (environmentChanged_) environmentChanged_(segment);
}
