/*
 * Runs the launch in order and then connects the long-lived parts of the application through the
 * state, the settings list and the object store. Files opened from the desktop may arrive before
 * the main window is shown, so the store and the window controller are each created by whichever
 * path needs them first. The window reaches back through a bundle of services whose callbacks
 * capture this delegate. The importer, the quit check, the update check and the about window are
 * built on first use and then kept.
 */
#include "app/ui/shell/AppDelegate.h"

#include <QCoreApplication>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/VarEzeBridge.h"
#include "app/core/printers/QRNPrinterRouters.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/QRNValueTransformer.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/SoftwareUpdateCheck.h"
#include "app/ports/Account.h"
#include "app/ports/ApplicationStore.h"
#include "app/ports/CloudClient.h"
#include "app/ports/ModelViewer.h"
#include "app/ports/PrintSettingsPresets.h"
#include "app/ports/Scheduler.h"
#include "app/ports/SettingsList.h"
#include "app/ports/SlicerRunner.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/AppTermination.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/shell/TabViewControllers.h"
#include "platform/Foundation/ProcessExit.h"

namespace {

// The error domain of the store stack's own errors.
constexpr const char* kStoreErrorDomain = "YOUR_ERROR_DOMAIN";
constexpr int kErrorStoreNotInitialized = 9999;
constexpr std::chrono::milliseconds kDiscoveryDelay{1000};
constexpr const char* kModelNotValidatedTransformerName = "ModelNotValidatedTransformer";

}  // namespace

AppDelegate::AppDelegate(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

AppDelegate::~AppDelegate() = default;

// The splash is visible before the main window is scheduled. The delay is a dependency, 5000 ms
// unless the caller sets another.
void AppDelegate::applicationWillFinishLaunching() {
  splashWindowController_ = deps_.windows->makeSplashWindow(deps_.applicationVersion);
  splashWindowController_->showWindow();
  deps_.scheduler->schedule(deps_.mainWindowDelay, this, [this] { showMainWindow(); });
}

// The step order carries dependencies: the version check may clear the flag that step 6 reads, the
// URL table needs the values of steps 4 and 5, and discovery needs the bridge stored in step 13.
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
  // Writes the values out now instead of waiting for the settings object to do so on its own.
  defaults.sync();

  // 5. The server environment, when none is chosen.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kVelmoraUrls)).isValid()) {
    // Written only when no value is stored, so an environment chosen earlier survives later
    // launches.
    saveVelmoraData(QString::fromLatin1(VelmoraKeys::kProductionEnvironmentKey),
                    QLatin1String(VelmoraKeys::kVelmoraUrls));
  }

  // 6. The default preset, on the first launch and after a version change.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstLaunch)).toBool()) {
    // The stored value true means this step has already run. A missing key, or the false written
    // after a version change, reads as false and lets it run again.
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

  // 10. The sample model's thumbnail is drawn again after an update.
  if (versionChanged_) deps_.store->replaceDefaultModel();

  // 11. The shelf's bindings find the transformer by name.
  QRNValueTransformerRegistry::shared().setValueTransformer(deps_.makeModelNotValidatedTransformer(),
                                                            QLatin1String(kModelNotValidatedTransformerName));

  // 12. The viewer library, once per process.
  deps_.viewer->appInit();

  // 13. to 17. The bridge and the printer observers, attached before
  // discovery can report anything.
  state_.printers.clear();
  // From here the accessors return the bridge and the routers; before this step they return null.
  varEze_ = deps_.bridge;
  callBackObj_ = deps_.discoveryRouter;
  callBackVitalParameters_ = deps_.vitalParametersRouter;
  varEze_->attachDeviceDiscoveryObserver(callBackObj_);
  varEze_->attachVitalParametersObserver(callBackVitalParameters_);
  state_.cannotAddPrinterArray.clear();

  // 18. Discovery one second from now.
  deps_.scheduler->schedule(kDiscoveryDelay, this, [this] { varEze_->startDeviceDiscovery(); });

  // 19. The slicing tool.
  installKorvoitFiles();

  // 20. The login cookies follow the login state.
  if (deps_.account->isLoggedIn()) {
    deps_.account->restoreLoginCookies();
  } else {
    deps_.account->deleteLoginCookies();
  }
}

// Does nothing when the store is already open, so the launch and an early file opening can both
// call it in either order.
void AppDelegate::openStoreOrExit() {
  if (deps_.store->isOpen()) return;
  AppError error;
  if (!deps_.store->open(&error)) {
    deps_.alerts->presentError(error);
    fatal_exit(1);
  }
}

// Sets versionChanged_, which step 10 reads later in the launch. A missing stored version counts
// as a change, as does a return to an older one. The comparison is textual and ignores case:
// "2.1b" equals "2.1B", but "2.1" and "2.1.0" differ.
void AppDelegate::resetFirstUseFlagsOnVersionChange() {
  const QVariant stored = getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultsVersion));
  versionChanged_ = !stored.isValid() ||
                    stored.toString().compare(deps_.applicationVersion, Qt::CaseInsensitive) != 0;
  if (!versionChanged_) return;
  // Clearing kFirstLaunch along with the help flags is what makes the launch store the default
  // preset again.
  for (const char* key : {VelmoraKeys::kFirstLaunch, VelmoraKeys::kFirstPrintHelp,
                          VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kFirstPrintProgressHelp}) {
    saveVelmoraData(false, QLatin1String(key));
  }
  // The next launch of the same version finds this value and leaves the flags alone.
  saveVelmoraData(deps_.applicationVersion, QLatin1String(VelmoraKeys::kDefaultsVersion));
  saveVelmoraData(false, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  // Also decides which offline printer the window is offered, since the offlinePrinterType service
  // compares against this same value.
  saveVelmoraData(QString::fromLatin1(VelmoraKeys::kDefaultOfflinePrinter),
                  QLatin1String(VelmoraKeys::kDefaultKorvo));
}

// Takes ownership and destroys any earlier controller. Null is allowed and leaves the application
// without one, which is why users of the member test it first. The delegate and services are set
// here so that a controller has both however it was created.
void AppDelegate::setAppWindowController(std::unique_ptr<AppWindowController> controller) {
  appWindowController_ = std::move(controller);
  if (!appWindowController_) return;
  appWindowController_->setDelegate(this);
  appWindowController_->setServices(windowServices());
}

// The bundle holds pointers into this delegate and callbacks that capture it, so it must not be
// used after the delegate is gone.
AppWindowServices AppDelegate::windowServices() {
  AppWindowServices services;
  services.state = &state_;
  services.settings = deps_.settings;
  services.alerts = deps_.questions;
  services.bridge = deps_.bridge;
  services.reachability = deps_.reachability;
  services.account = deps_.account;
  services.shouldTerminate = [this] { return shouldTerminate(); };
  services.terminate = deps_.quitApplication;
  // Reads the setting on every call, so a changed default takes effect without new services. The
  // stored text "VRD" gives kOfflineVerdalo; any other text, or no value, gives kOfflineKorvo.
  services.offlinePrinterType = [this] {
    // The offline printer follows the stored default printer type.
    return getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString() ==
                   QLatin1String(VelmoraKeys::kDefaultOfflinePrinter)
               ? OfflinePrinterList::kOfflineVerdalo
               : OfflinePrinterList::kOfflineKorvo;
  };
  // Passes on only the row. A caller that must tell a cancelled import from a failed one needs the
  // full result of addLocalFileToShelf.
  services.addLocalFileToShelf = [this](const QString& path, bool copy) {
    return addLocalFileToShelf(path, copy).model;
  };
  // Left empty when no factory was given, so the window can test for it. Wrapping an empty
  // function would look callable and throw when called.
  if (deps_.makeShelfTab) {
    services.makeShelfTab = [this](AppWindowController& window) { return deps_.makeShelfTab(window, *this); };
  }
  services.schedule = [this](int ms, std::function<void()> work) {
    deps_.scheduler->schedule(std::chrono::milliseconds(ms), this, std::move(work));
  };
  services.applicationVersion = deps_.applicationVersion;
  return services;
}

// With nobody to ask, quitting is allowed at once. The helper is built once and kept, so later
// quit requests meet the same object.
bool AppDelegate::shouldTerminate() {
  if (!deps_.questions) return true;
  if (!termination_) {
    AppTermination::Context context;
    context.state = &state_;
    context.alerts = deps_.questions;
    context.bridge = deps_.bridge;
    // Looked up at each call, because the window controller may be created or replaced after this
    // helper is built.
    context.printTab = [this]() -> PrintTabViewController* {
      return appWindowController_ ? appWindowController_->printTab() : nullptr;
    };
    // Gives false only when an open store with changes fails to save; the reason is then for the
    // save to fill in.
    context.saveChanges = [this](QString* reason) {
      // Before the store was opened there is nothing to save.
      return !deps_.store->isOpen() || !deps_.store->hasChanges() || deps_.store->save(reason);
    };
    termination_ = std::make_unique<AppTermination>(std::move(context));
  }
  return termination_->shouldTerminate();
}

void AppDelegate::requestQuit() {
  if (shouldTerminate() && deps_.quitApplication) deps_.quitApplication();
}

// Repeated calls return the same object, so whatever it remembers between checks is kept.
SoftwareUpdateCheck& AppDelegate::softwareUpdateCheck() {
  if (!updateCheck_) {
    SoftwareUpdateCheck::Context context;
    context.cloud = deps_.cloud;
    context.alerts = deps_.questions;
    context.notifier = deps_.updateNotifier;
    context.state = &state_;
    context.openUrl = deps_.openUrl;
    // After a required update the quit asks nothing more.
    context.requestQuit = [this] { requestQuit(); };
    context.siteName = deps_.siteName;
    context.siteHost = deps_.siteHost;
    updateCheck_ = std::make_unique<SoftwareUpdateCheck>(std::move(context));
  }
  return *updateCheck_;
}

void AppDelegate::CheckForSoftwareUpdate() { softwareUpdateCheck().CheckForSoftwareUpdate(); }

void AppDelegate::showSettingAction() {
  if (appWindowController_) appWindowController_->settingsTabClicked();
}

// The path starts with a slash because a URL that has a host is invalid with a relative path.
void AppDelegate::showHelpAction() {
  if (deps_.openUrl) {
    QUrl help;
    help.setScheme(QStringLiteral("https"));
    help.setHost(deps_.siteHost);
    help.setPath(QStringLiteral("/help"));
    deps_.openUrl(help);
  }
}

// Files opened from the desktop and files added in the Shelf tab share this one importer, created
// by whichever asks first.
ShelfFileImporter& AppDelegate::shelfImporter() {
  if (!shelfImporter_) {
    ShelfFileImporter::Context context;
    context.applicationSupport = deps_.applicationFilesDirectory;
    context.storage = deps_.shelf;
    context.alerts = deps_.questions;
    context.bridge = deps_.bridge;
    shelfImporter_ = std::make_unique<ShelfFileImporter>(std::move(context));
  }
  return *shelfImporter_;
}

ShelfAddResult AppDelegate::addLocalFileToShelf(const QString& path, bool copyIntoAppFolder) {
  return shelfImporter().addLocalFileToShelf(path, copyIntoAppFolder);
}

// Adds the supported files to the shelf and, if several conditions hold, selects them for
// printing. Each early return after the loop leaves the added rows on the shelf without opening
// them in the print tab.
void AppDelegate::applicationOpenFiles(const QStringList& paths) {
  openStoreOrExit();
  // Remembers whether the window controller was made by this call, which decides at the end how
  // the models are opened.
  bool createdHere = false;
  if (!appWindowController_) {
    setAppWindowController(deps_.windows->makeMainWindowController());
    createdHere = true;
  }
  AppWindowController& window = *appWindowController_;

  QList<std::shared_ptr<QRNModel>> opened;
  bool printFile = false;
  bool first = true;
  for (const QString& path : paths) {
    // Keeps the text after the last slash: "/home/a/part.stl" gives "part.stl", and a name without
    // a slash stays whole.
    const QString fileName = path.section(QLatin1Char('/'), -1);
    if (!StorageManagerFileTypes::isModelSupportedWithFileName(fileName)) continue;
    // Switches to the shelf once, and not at all when no file is supported.
    if (first) {
      window.shelfTabClicked();
      first = false;
    }
    // The shelf is a stand-in that hands files back to this delegate, so
    // both ways of adding end in the same place.
    const ShelfAddResult added = addLocalFileToShelf(path, true);
    // Cancelling ends the whole request. Files added earlier in the loop are not taken back here,
    // but they are not selected for printing either.
    if (added.status == ShelfAddResult::Status::Cancelled) return;
    // A file that could not be copied or read was reported; the others
    // still open.
    if (added.status != ShelfAddResult::Status::Added) continue;
    opened.append(added.model);
    if (StorageManagerFileTypes::isKorvo3FileName(fileName)) printFile = true;
  }
  if (opened.isEmpty()) return;
  // A print file goes on only by itself. One print file continues; a print file with one other
  // added file, or two print files, stops here.
  if (printFile && opened.size() > 1) return;
  // Goes on as soon as either help flag is true. After a version change both are false, so opened
  // files stop at the shelf.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstPrintHelp)).toBool() &&
      !getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstShelfProgressHelp)).toBool()) {
    return;
  }
  // The shelf is told the kind of file before it asks about replacing the existing models. A
  // refusal leaves the previous selection untouched, and without a shelf tab the question is
  // skipped.
  if (ShelfTabViewController* shelf = window.shelfTab()) {
    shelf->setIsKorvoFileSelected(printFile);
    if (!shelf->promptForReplaceExistingModels()) return;
  }
  // Must come before either branch, since neither call below is given the models.
  state_.selectedModels = opened;
  if (createdHere) {
    // A controller created by this call has not been shown yet, so it gets a flag instead of being
    // told to load the preview at once.
    window.setShouldOpenFileModels(true);
  } else {
    window.load3DPrintPreviewView();
  }
}

// Reuses a controller that opening files may already have created, so models waiting in it are not
// lost. Creating it before the splash closes keeps the splash on screen during that work.
void AppDelegate::showMainWindow() {
  if (!appWindowController_) setAppWindowController(deps_.windows->makeMainWindowController());
  if (splashWindowController_) splashWindowController_->closeWindow();
  appWindowController_->showWindow();
}

void AppDelegate::installKorvoitFiles() {
  deps_.slicer->installTool(deps_.resourcesDirectory + QStringLiteral("/korvoit"),
                            deps_.applicationFilesDirectory + QStringLiteral("/korvoit"));
}

// Connects nothing unless both the router, set during the launch steps, and the window controller
// exist.
void AppDelegate::appWindowInitialized() {
  if (!callBackVitalParameters_ || !appWindowController_) return;
  callBackVitalParameters_->setPrintStatusViewController(appWindowController_->printStatusViewController());
  callBackVitalParameters_->setPrintTabViewController(appWindowController_->printTabViewController());
  callBackVitalParameters_->setSettingsViewController(appWindowController_->settingsViewController());
}

// The window is kept after closing, so a second request shows the same one.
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

// Never opens the store itself. Callers must handle null, and the error has already been presented
// by then.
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
