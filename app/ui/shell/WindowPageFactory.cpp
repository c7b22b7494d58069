#include "app/ui/shell/WindowPageFactory.h"

#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ports/LinkOpener.h"
#include "app/ui/printers/AddKorvoDialog.h"
#include "app/ui/printers/AppSettingsView.h"
#include "app/ui/printers/KorvoInfoView.h"
#include "app/ui/printers/PrintStatusView.h"
#include "app/ui/printers/SettingsView.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/AppWindowController.h"

namespace {

AppWindowController* windowOf(AppDelegate& delegate) {
  return dynamic_cast<AppWindowController*>(delegate.appWindowController());
}

int storedUnits(VPStorageManager* storage) {
  const auto state = storage ? storage->printModel() : nullptr;
  return state ? state->units.value_or(0) : 0;
}

}  // namespace

std::unique_ptr<WebPageView> WindowPageFactory::makeDesignPage() {
  return services_.makeDesignPage ? services_.makeDesignPage() : nullptr;
}

std::unique_ptr<WebPageView> WindowPageFactory::makeShopPage() {
  return services_.makeShopPage ? services_.makeShopPage() : nullptr;
}

std::unique_ptr<ShelfPageView> WindowPageFactory::makeShelfPage(AppDelegate& delegate) {
  ShelfTabViewController::Services shelf;
  shelf.storage = services_.storage;
  shelf.importer = &delegate.shelfImporter();
  shelf.alerts = delegate.dependencies().questions;
  shelf.sync = services_.sync;
  shelf.thumbnails = services_.thumbnails;
  shelf.host = &delegate.modelLoading();
  shelf.updateCheck = &delegate;
  shelf.signUpLink = services_.signUpLink;
  shelf.openInBrowser = services_.openInBrowser;
  shelf.showLoginWindow = [&delegate] {
    if (ShellView* view = delegate.navigation().view()) view->showLoginWindow(true);
  };
  return std::make_unique<ShelfTabViewController>(std::move(shelf));
}

std::unique_ptr<PrintStatusPageView> WindowPageFactory::makePrintStatusPage(AppDelegate& delegate) {
  const AppDelegate::Dependencies& deps = delegate.dependencies();
  PrintStatusViewController::Context context;
  context.printers = deps.printers;
  context.printerList = &delegate.printers();
  context.jobs = &delegate.printJobs();
  context.alerts = deps.questions;
  context.scheduler = deps.scheduler;
  context.state = &delegate.state();
  context.latestFirmware = deps.latestFirmware;
  context.router = &delegate.callBackVitalParameters();
  context.machine = &delegate.printJobMachine();
  context.initializeSettings = [&delegate] {
    if (AppWindowController* window = windowOf(delegate)) window->initializeSettings();
  };
  return std::make_unique<PrintStatusView>(std::move(context));
}

QWidget* WindowPageFactory::makeAppSettingsView(AppDelegate& delegate, QWidget* parent,
                                                std::function<void(int)> environmentChanged) {
  VPStorageManager* storage = services_.storage;
  AppSettingsViewModel::Context context;
  context.settings = &delegate.settingsList();
  context.units = [storage] { return storedUnits(storage); };
  context.changeUnitsValueTo = [storage](int units) {
    if (storage) storage->changeUnitsValueTo(units);
  };
  context.stagingKey = services_.stagingKey;
  context.preProductionKey = services_.preProductionKey;
  context.productionKey = services_.productionKey;
  context.editUrlsForType = services_.editUrlsForType;
  context.deleteUserDataifLoggedIn = [storage] {
    if (storage) storage->deleteUserDataifLoggedIn();
  };
  context.didSelectSegmentIndex = std::move(environmentChanged);
  context.applicationVersion = delegate.dependencies().applicationVersion;
  return new AppSettingsView(std::move(context), parent);
}

std::unique_ptr<PrinterSettingsPageView> WindowPageFactory::makePrinterSettingsPage(AppDelegate& delegate) {
  const AppDelegate::Dependencies& deps = delegate.dependencies();
  SettingsViewController::Context context;
  context.printers = deps.printers;
  context.printerList = &delegate.printers();
  context.alerts = deps.questions;
  context.account = deps.account;
  VPStorageManager* storage = services_.storage;
  context.units = [storage] { return storedUnits(storage); };
  context.changeUnitsValueTo = [storage](int units) {
    if (storage) storage->changeUnitsValueTo(units);
  };
  if (LinkOpener* links = deps.links) {
    context.openUrl = [links](const QUrl& url) { links->openLink(url); };
  }
  context.dismissSettingsView = [&delegate] { delegate.navigation().dismissSettingsView(); };
  context.showLoginWindow = [&delegate] {
    if (AppWindowController* window = windowOf(delegate)) window->showLoginWindow(false);
  };
  context.applicationVersion = deps.applicationVersion;
  context.siteHost = deps.siteHost;
  return std::make_unique<SettingsView>(std::move(context));
}

QWidget* WindowPageFactory::makePrinterInformationView(AppDelegate& delegate, QWidget* parent) {
  const AppDelegate::Dependencies& deps = delegate.dependencies();
  if (!deps.questions) return nullptr;
  KorvoInfoViewController::Context context;
  context.printers = deps.printers;
  context.printerList = &delegate.printers();
  context.scheduler = deps.scheduler;
  context.router = &delegate.callBackVitalParameters();
  context.site = services_.site;
  context.links = deps.links;
  auto* view = new KorvoInfoView(std::move(context), *deps.questions, parent);
  if (const auto printer = delegate.printers().currentPrinterModel()) view->controller().showPrinter(*printer);
  return view;
}
