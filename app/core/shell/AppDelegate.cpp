#include "app/core/shell/AppDelegate.h"

#include <QCoreApplication>

#include <utility>

#include "app/core/account/LoginEnvironmentCheck.h"
#include "app/core/account/LoginTokenCheck.h"
#include "app/core/account/SessionFlow.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shelf/ValueTransformer.h"
#include "app/core/shell/SoftwareUpdateCheck.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Account.h"
#include "app/ports/ApplicationStore.h"
#include "app/ports/CloudClient.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/PrintSettingsPresets.h"
#include "app/ports/Printers.h"
#include "app/ports/Scheduler.h"
#include "app/ports/SettingsList.h"
#include "app/ports/SlicerRunner.h"
#include "app/ports/ViewerScene.h"
#include "platform/Foundation/ProcessExit.h"

namespace {

// The error domain of the store stack's own errors.
constexpr const char* kStoreErrorDomain = "YOUR_ERROR_DOMAIN";
constexpr int kErrorStoreNotInitialized = 9999;
constexpr std::chrono::milliseconds kDiscoveryDelay{1000};
constexpr const char* kModelNotValidatedTransformerName = "ModelNotValidatedTransformer";

}  // namespace

AppDelegate::AppDelegate(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      offlinePrinters_(printerList_),
      printSettings_(makePrintSettingsSources()),
      importer_({deps_.applicationFilesDirectory, deps_.shelf, deps_.questions, deps_.packer, deps_.modelFiles}),
      machine_({{deps_.printers, &printerList_, &jobs_, deps_.questions}, deps_.scheduler}),
      popups_(machine_),
      printRequest_(printRequestContext()),
      printTab_({{deps_.printers, &printerList_, &jobs_, deps_.questions},
                 &machine_,
                 &shelfModel_,
                 &offlinePrinters_,
                 &offlinePrinters_.printerTypes(),
                 deps_.makeViewer,
                 deps_.applicationFilesDirectory + QStringLiteral("/KorvoFiles/ZPBArchive"),
                 deps_.settings,
                 deps_.scheduler,
                 &printRequest_,
                 &state_,
                 deps_.latestFirmware,
                 deps_.shelf}),
      navigation_(printTab_, shelfModel_, offlinePrinters_, *deps_.settings, *deps_.account),
      modelLoading_({{nullptr, &printerList_, nullptr, deps_.questions},
                     &shelfModel_,
                     &importer_,
                     &printTab_,
                     &printTab_.logic(),
                     &offlinePrinters_,
                     &navigation_,
                     deps_.account,
                     deps_.settings,
                     deps_.scheduler}),
      discovery_(*deps_.printers, printerList_, *deps_.scheduler, *deps_.questions),
      status_(*deps_.printers, printerList_, jobs_, *deps_.scheduler),
      rediscovery_(*deps_.printers, *deps_.scheduler),
      termination_({&state_, deps_.questions, &machine_, deps_.store}) {
  discovery_.setQuietWhile(&rediscovery_);
  printTabModel().setUnitsQuestion(deps_.unitsQuestion);
  // The tab shows the printer list again whenever the router changed it.
  connect(&status_, &QRNVitalParametersCallBack::printersRefreshed, &printTab_, &PrintTabViewController::loadPrinters);
}

AppDelegate::~AppDelegate() {
  // The window and the flows go with the delegate; the printers it observes
  // stay, so they must not call it any more.
  appWindowController_.reset();
  if (observersAttached_) {
    deps_.printers->detachDiscoveryObserver(&discovery_);
    deps_.printers->detachStatusObserver(&machine_);
    deps_.printers->detachStatusObserver(&status_);
    deps_.printers->detachStatusObserver(&rediscovery_);
  }
}

PrintRequestFlow::Context AppDelegate::printRequestContext() {
  PrintRequestFlow::Context print = deps_.print;
  print.printers = deps_.printers;
  print.packer = deps_.packer;
  print.slicer = deps_.slicer;
  print.alerts = deps_.questions;
  print.applicationSupportFolder = deps_.applicationFilesDirectory;
  print.printerList = &printerList_;
  print.jobs = &jobs_;
  print.popups = &popups_;
  print.machine = &machine_;
  print.offlinePrinterTypes = &offlinePrinters_.printerTypes();
  // The stored preset's settings; Custom takes the current settings record.
  print.printSettings = &printSettings_;
  // The current settings record takes the custom settings' reset.
  print.customSettings = printSettings_.record.get();
  print.shelf = this;
  return print;
}

// A new print file stays where it was made and gets its shelf row there.
void AppDelegate::addPrintFile(const QString& path, std::function<void(std::shared_ptr<QRNModel>)> added) {
  importer_.addLocalFileToShelf(path, false, this, [added](const ShelfAddResult& result) {
    added(result.status == ShelfAddResult::Status::Added ? result.model : nullptr);
  });
}

void AppDelegate::addzpbFileToShelfWhenPrintIsNotInProgress(const QString& path) {
  importer_.addLocalFileToShelf(path, false, this, [this](const ShelfAddResult& result) {
    // A file that could not be added was reported; the tab stays.
    if (result.status != ShelfAddResult::Status::Added) return;
    printTabModel().loadIsometricView();
    navigation_.showOnShelf(result.model);
  });
}

PrintSettingsSources AppDelegate::makePrintSettingsSources() {
  PrintSettingsSources sources;
  if (deps_.shelf) sources.record = std::make_shared<StoredPrintSettings>(*deps_.shelf);
  sources.presets = deps_.presets;
  sources.settings = deps_.settings;
  sources.printers = &printerList_;
  sources.offlinePrinterTypes = &offlinePrinters_.printerTypes();
  sources.shelf = &shelfModel_;
  sources.state = &state_;
  return sources;
}

int AppDelegate::offlinePrinterType() const {
  // Set from the stored default printer when the main window loads,
  // switched by the user since.
  return offlinePrinters_.offlineType();
}

void AppDelegate::applicationWillFinishLaunching() {
  splashWindowController_ = deps_.windows->makeSplashWindow(deps_.applicationVersion);
  splashWindowController_->showWindow();
  deps_.scheduler->schedule(deps_.mainWindowDelay, this, [this] { showMainWindow(); });
}

void AppDelegate::applicationDidFinishLaunching() {
  QSettings& defaults = *deps_.userDefaults;

  // 1. The model lists and the print-job table exist with the delegate;
  // models opened from the desktop before this step stay in them.

  // 2. The interface language of the following launches.
  defaults.setValue(QLatin1String(VelmoraKeys::kAppleLanguages), QStringList{QStringLiteral("en")});

  // 3. After a version change every first-use help shows again.
  resetFirstUseFlagsOnVersionChange();

  // 4. The cloud slicing service.
  defaults.setValue(QLatin1String(VelmoraKeys::kKorvoGenerationUrlMode),
                    VelmoraKeys::kProductionKorvoGenerationUrlMode);
  defaults.sync();

  // 5. The server environment, when none is chosen.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kVelmoraUrls)).isValid()) {
    saveVelmoraData(QString::fromLatin1(VelmoraKeys::kProductionEnvironmentKey),
                    QLatin1String(VelmoraKeys::kVelmoraUrls));
  }

  // 6. The default preset, on the first launch and after a version change.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstLaunch)).toBool()) {
    saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstLaunch));
    const std::optional<int> preset = deps_.presets->printSettingsDefaultSelected();
    // A presets list without a default stores nothing (and removes a stale
    // selection) rather than a made-up preset.
    saveVelmoraData(preset ? QVariant(*preset) : QVariant(), QLatin1String(VelmoraKeys::kPrintSettings));
  }

  // 7. and 8. The URL table reads what steps 4 and 5 wrote.
  deps_.cloud->createUrlTable();
  deps_.presets->createPresetStore();

  // 9. The object store; without it the application cannot run.
  openStoreOrExit();

  // 9b. A login made for another server environment than the one in use
  // is never sent here: the user is signed out as a change of environment
  // signs out.
  if (deps_.shelf) signOutLoginOfAnotherEnvironment(*deps_.account, *deps_.shelf);

  // 10. The sample model's thumbnail is drawn again after an update.
  if (versionChanged_) deps_.store->replaceDefaultModel();

  // 11. The shelf's bindings find the transformer by name.
  ValueTransformerRegistry::shared().setValueTransformer(deps_.makeModelNotValidatedTransformer(),
                                                         QLatin1String(kModelNotValidatedTransformerName));

  // 12. The viewer library, once per process.
  deps_.viewer->appInit();

  // 13. to 17. The printer observers, attached before discovery can report
  // anything.
  printerList_.clear();
  if (!observersAttached_) {
    deps_.printers->attachDiscoveryObserver(&discovery_);
    deps_.printers->attachStatusObserver(&status_);
    // After the router: a returned printer is listed before it is told,
    // and the machine's observers read updated records.
    deps_.printers->attachStatusObserver(&rediscovery_);
    deps_.printers->attachStatusObserver(&machine_);
    // The Print press's build control reads the records the router
    // updated: it hears the printers after the machine.
    deps_.printers->detachStatusObserver(&printRequest_.buildControl());
    deps_.printers->attachStatusObserver(&printRequest_.buildControl());
    observersAttached_ = true;
  }
  printerList_.cannotAddPrinterArray().clear();

  // 18. Discovery one second from now.
  deps_.scheduler->schedule(kDiscoveryDelay, this, [this] { deps_.printers->startDeviceDiscovery(); });

  // 19. The slicing tool.
  installKorvoitFiles();

  // 20. The login cookies follow the login state. A login's credentials
  // and cookies come back from the secret store, which may keep them while
  // the desktop asks the user something: the main window (whose pages and
  // shelf use them) and the files opened meanwhile wait for them.
  if (deps_.account->isLoggedIn()) {
    restoringLogin_ = true;
    deps_.account->restoreLogin(this, [this] { loginRestored(); });
  } else {
    deps_.account->deleteLoginCookies();
  }
}

void AppDelegate::loginRestored() {
  restoringLogin_ = false;
  // 20b. A login that came back without its token is signed out before the
  // main window's pages and shelf could use it.
  signOutLoginWithoutToken(*deps_.account, deps_.shelf);
  if (mainWindowDue_) showMainWindow();
  const QStringList files = std::exchange(filesWaiting_, {});
  if (!files.isEmpty()) applicationOpenFiles(files);
}

void AppDelegate::openStoreOrExit() {
  if (deps_.store->isOpen()) return;
  AppError error;
  if (!deps_.store->open(&error)) {
    deps_.alerts->presentError(error);
    fatal_exit(1);
  }
}

void AppDelegate::resetFirstUseFlagsOnVersionChange() {
  const QVariant stored = getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultsVersion));
  versionChanged_ = !stored.isValid() || stored.toString().compare(deps_.applicationVersion, Qt::CaseInsensitive) != 0;
  if (!versionChanged_) return;
  for (const char* key : {VelmoraKeys::kFirstLaunch, VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp,
                          VelmoraKeys::kFirstPrintProgressHelp}) {
    saveVelmoraData(false, QLatin1String(key));
  }
  saveVelmoraData(deps_.applicationVersion, QLatin1String(VelmoraKeys::kDefaultsVersion));
  saveVelmoraData(false, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  saveVelmoraData(QString::fromLatin1(VelmoraKeys::kDefaultOfflinePrinter), QLatin1String(VelmoraKeys::kDefaultKorvo));
}

MainWindow& AppDelegate::mainWindow() {
  if (!appWindowController_) appWindowController_ = deps_.windows->makeMainWindow(mainWindowParts());
  return *appWindowController_;
}

PrintTabRegistration AppDelegate::printTabRegistration() {
  PrintTabRegistration print;
  print.printTab = &printTab_;
  print.printerTypes = &printerTypeManager();
  print.printers = &printerList_;
  print.buildStatus = &status_;
  print.navigation = &navigation_;
  print.settings = [this] { return printSettingsSources(); };
  print.settingsList = deps_.settings;
  print.scheduler = deps_.scheduler;
  print.printRequest = &printRequest_;
  return print;
}

MainWindowParts AppDelegate::mainWindowParts() {
  MainWindowParts parts;
  parts.owner = this;
  parts.navigation = &navigation_;
  parts.popups = &popups_;
  parts.modelLoading = &modelLoading_;
  parts.importer = &importer_;
  parts.updateCheck = this;
  parts.print = printTabRegistration();
  parts.printerList = &printerList_;
  parts.printJobs = &jobs_;
  parts.machine = &machine_;
  parts.status = &status_;
  parts.state = &state_;
  parts.printers = deps_.printers;
  parts.settings = deps_.settings;
  parts.questions = deps_.questions;
  parts.questionQueue = deps_.questionQueue ? deps_.questionQueue : &ownQuestionQueue_;
  parts.scheduler = deps_.scheduler;
  parts.latestFirmware = deps_.latestFirmware;
  parts.account = deps_.account;
  parts.links = deps_.links;
  parts.quitApplication = deps_.quitApplication;
  parts.applicationVersion = deps_.applicationVersion;
  parts.siteHost = deps_.siteHost;
  return parts;
}

std::unique_ptr<SessionFlow> AppDelegate::makeSessionFlow(SessionView& view) {
  return std::make_unique<SessionFlow>(
      SessionFlow::Context{deps_.account, deps_.reachability, deps_.questions, this, deps_.shelf}, view);
}

// Leaving the account: the cloud's models leave the print tab, and the log
// names the models left on the shelf.
void AppDelegate::leavingAccount() {
  printTab_.didLogout();
  printTab_.refreshViewOnLogOut();
}

void AppDelegate::mainWindowLoaded(ShellView* view, const ShellPages& pages) {
  navigation_.setView(view);
  navigation_.setPages(pages);
  popups_.setView(view);
  navigation_.windowLoaded();
  modelLoading_.windowLoaded();
}

void AppDelegate::mainWindowUnloaded() {
  navigation_.setView(nullptr);
  navigation_.setPages(ShellPages{});
  popups_.setView(nullptr);
}

bool AppDelegate::shouldTerminate() {
  if (!deps_.questions) return true;
  return termination_.shouldTerminate();
}

void AppDelegate::requestQuit() {
  if (shouldTerminate() && deps_.quitApplication) deps_.quitApplication();
}

SoftwareUpdateCheck& AppDelegate::softwareUpdateCheck() {
  if (!updateCheck_) {
    SoftwareUpdateCheck::Context context;
    context.cloud = deps_.cloud;
    context.alerts = deps_.questions;
    context.notifier = deps_.updateNotifier;
    context.state = &state_;
    context.links = deps_.links;
    // After a required update the quit asks nothing more.
    context.quit = this;
    context.siteName = deps_.siteName;
    context.siteHost = deps_.siteHost;
    context.siteScheme = deps_.siteScheme;
    updateCheck_ = std::make_unique<SoftwareUpdateCheck>(std::move(context));
  }
  return *updateCheck_;
}

void AppDelegate::CheckForSoftwareUpdate() { softwareUpdateCheck().CheckForSoftwareUpdate(); }

void AppDelegate::showSettingAction() {
  if (appWindowController_) appWindowController_->showAppsettingView();
}

void AppDelegate::showHelpAction() {
  if (!deps_.links) return;
  QUrl help;
  help.setScheme(QStringLiteral("https"));
  help.setHost(deps_.siteHost);
  help.setPath(QStringLiteral("/help"));
  deps_.links->openLink(help);
}

void AppDelegate::applicationOpenFiles(const QStringList& paths) {
  if (restoringLogin_) {
    filesWaiting_ += paths;
    return;
  }
  openStoreOrExit();
  // Files opened before the window is due wait for it.
  mainWindow();
  modelLoading_.openFiles(paths);
}

void AppDelegate::showMainWindow() {
  mainWindowDue_ = restoringLogin_;
  if (restoringLogin_) return;
  MainWindow& window = mainWindow();
  if (splashWindowController_) splashWindowController_->closeWindow();
  window.showWindow();
}

void AppDelegate::installKorvoitFiles() {
  deps_.slicer->installTool(deps_.resourcesDirectory + QStringLiteral("/korvoit"),
                            deps_.applicationFilesDirectory + QStringLiteral("/korvoit"));
}

void AppDelegate::showAboutAction() {
  if (!aboutWindow_) aboutWindow_ = deps_.windows->makeAboutWindow(deps_.applicationVersion);
  aboutWindow_->showWindow();
}

QVariant AppDelegate::getVelmoraDataforKey(const QString& key) const {
  return deps_.settings->getVelmoraDataforKey(key);
}

void AppDelegate::saveVelmoraData(const QVariant& value, const QString& key) {
  deps_.settings->saveVelmoraData(value, key);
}

ApplicationStore* AppDelegate::managedObjectContext() {
  if (deps_.store->isOpen()) return deps_.store;
  AppError error;
  error.domain = QLatin1String(kStoreErrorDomain);
  error.code = kErrorStoreNotInitialized;
  error.description = tr("Failed to initialize the store");
  error.failureReason = tr("There was an error building up the data file.");
  deps_.alerts->presentError(error);
  return nullptr;
}
