#include "app/ui/shell/WindowPageFactory.h"

#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/AppDelegate.h"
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
  delegate_ = &delegate;
  context.settingsPanel = this;
  return std::make_unique<PrintStatusView>(std::move(context));
}

QWidget* WindowPageFactory::makeAppSettingsView(AppDelegate& delegate, QWidget* parent,
                                                std::function<void(int)> environmentChanged) {
  AppSettingsViewModel::Context context;
  context.settings = &delegate.settingsList();
  context.units = services_.storage;
  context.stagingKey = services_.stagingKey;
  context.preProductionKey = services_.preProductionKey;
  context.productionKey = services_.productionKey;
  environmentChanged_ = std::move(environmentChanged);
  context.environment = this;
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
  context.units = services_.storage;
  context.links = deps.links;
  context.exit = &delegate.navigation();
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

void WindowPageFactory::initializeSettings() {
  if (!delegate_) return;
  if (AppWindowController* window = windowOf(*delegate_)) window->initializeSettings();
}

void WindowPageFactory::editUrlsForType(const QString& key) {
  if (services_.editUrlsForType) services_.editUrlsForType(key);
}

void WindowPageFactory::deleteUserDataifLoggedIn() {
  if (services_.storage) services_.storage->deleteUserDataifLoggedIn();
}

void WindowPageFactory::didSelectSegmentIndex(int segment) {
  if (environmentChanged_) environmentChanged_(segment);
}
