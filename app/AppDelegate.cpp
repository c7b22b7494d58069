#include "app/AppDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/AppTermination.h"
#include "app/Common/Models/QRNModel.h"
#include "app/Common/Models/VelmoraPrintSchema.h"
#include "app/Common/Services/ShelfFileImporter.h"
#include "app/Common/Services/ShelfStorage.h"
#include "app/Common/Services/Vareze/QRNPrinterRouters.h"
#include "app/Common/Services/Vareze/VarEzeBridge.h"
#include "app/Common/Utilities/AppAlerts.h"
#include "app/Common/Utilities/AppLaunchServices.h"
#include "app/Common/Utilities/AppScheduler.h"
#include "app/Common/Utilities/AccountServices.h"
#include "app/Common/Utilities/IAlerts.h"
#include "app/Common/Utilities/KorvoitInstaller.h"
#include "app/Common/Utilities/ModelFileTypes.h"
#include "app/Common/Utilities/QRNValueTransformer.h"
#include "app/Common/Utilities/SoftwareUpdateCheck.h"
#include "app/Common/ViewControllers/TabViewControllers.h"
#include "app/Common/ViewControllers/AppWindowFactory.h"
#include "app/Source/Common/Logging/QRNLogging.h"
#include "platform/Foundation/ProcessExit.h"

namespace {

// The error domain of the store stack's own errors.
constexpr const char* kStoreErrorDomain = "YOUR_ERROR_DOMAIN";
constexpr int kErrorFileInPlaceOfFolder = 101;
// Shared by three cases: the folder cannot be created, the store cannot be opened, and the store
// is asked for while none is open. The failure reason text tells the first from the others.
constexpr int kErrorStoreNotInitialized = 9999;
constexpr std::chrono::milliseconds kDiscoveryDelay{1000};
constexpr const char* kModelNotValidatedTransformerName = "ModelNotValidatedTransformer";

}  // namespace

// deps_ is declared before settingsList_ and so is initialized first. The settings list must read
// the folder from deps_, because the parameter has already been moved from.
AppDelegate::AppDelegate(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)), settingsList_(deps_.applicationFilesDirectory) {}

// Defined here rather than in the header because the unique_ptr members hold types the header only
// forward declares, and deleting them needs the complete types.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching() {
  splashWindowController_ = deps_.windows->makeSplashWindow(deps_.applicationVersion);
  splashWindowController_->showWindow();
  // The delay is a dependency, 5000 ms unless the caller sets another. The window controller may
  // already exist by then, and showMainWindow reuses it.
  deps_.scheduler->schedule(deps_.mainWindowDelay, this, [this] { showMainWindow(); });
}

void AppDelegate::applicationDidFinishLaunching() {
  AppLaunchServices& services = *deps_.services;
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
  // Pushes the values out at once instead of waiting for the event loop, so that other QSettings
  // objects on the same storage can see them during the steps below.
  defaults.sync();

  // 5. The server environment, when none is chosen.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kVelmoraUrls)).isValid()) {
    saveVelmoraData(QString::fromLatin1(VelmoraKeys::kProductionEnvironmentKey),
                    QLatin1String(VelmoraKeys::kVelmoraUrls));
  }

  // 6. The default preset, on the first launch and after a version change.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstLaunch)).toBool()) {
    // Step 3 sets this flag back to false after a version change, which is why it has to run
    // before this step. On other launches the flag is true and the stored preset is left alone.
    saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstLaunch));
    const std::optional<int> preset = services.printSettingsDefaultSelected();
    // A presets list without a default stores nothing (and removes a stale
    // selection) rather than a made-up preset.
    saveVelmoraData(preset ? QVariant(*preset) : QVariant(), QLatin1String(VelmoraKeys::kPrintSettings));
  }

  // 7. and 8. The URL table reads what steps 4 and 5 wrote.
  services.createUrlTable();
  services.createPresetStore();

  // 9. The object store; without it the application cannot run.
  if (!store_) {
    // The store can already be open here, since applicationOpenFiles runs the same initialization
    // when files arrive before this step.
    AppError error;
    if (!services.initializeApplicationStorage(*this, error)) {
      deps_.alerts->presentError(error);
      // The error is presented first so that the user learns the reason before the process ends.
      fatal_exit(1);
    }
  }

  // 10. The sample model's thumbnail is drawn again after an update.
  if (versionChanged_) services.replaceDefaultModel();

  // 11. The shelf's bindings find the transformer by name.
  QRNValueTransformerRegistry::shared().setValueTransformer(
      services.makeModelNotValidatedTransformer(), QLatin1String(kModelNotValidatedTransformerName));

  // 12. The viewer library, once per process.
  services.viewerAppInit();

  // 13. to 17. The bridge and the printer observers, attached before
  // discovery can report anything.
  state_.printers.clear();
  // The three pointers are borrowed from the services and not owned. bridge() may have set varEze_
  // earlier, to the same shared bridge.
  varEze_ = &services.sharedBridge();
  callBackObj_ = &services.discoveryRouter();
  callBackVitalParameters_ = &services.vitalParametersRouter();
  varEze_->attachDeviceDiscoveryObserver(callBackObj_);
  varEze_->attachVitalParametersObserver(callBackVitalParameters_);
  state_.cannotAddPrinterArray.clear();

  // 18. Discovery one second from now.
  deps_.scheduler->schedule(kDiscoveryDelay, this,
                            [&services] { services.sharedBridge().startDeviceDiscovery(); });

  // 19. The slicing tool.
  installKorvoitFiles();

  // 20. The login cookies follow the login state.
  if (services.isLoggedIn()) {
    services.restoreLoginCookies();
  } else {
    services.deleteLoginCookies();
  }
}

void AppDelegate::resetFirstUseFlagsOnVersionChange() {
  const QVariant stored = getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultsVersion));
  // A missing version counts as a change, so the very first launch takes this path too. Case is
  // ignored: a stored 2.1B matches 2.1b. The result is kept in a member because step 10 reads it
  // again later in the launch.
  versionChanged_ = !stored.isValid() ||
                    stored.toString().compare(deps_.applicationVersion, Qt::CaseInsensitive) != 0;
  if (!versionChanged_) return;
  for (const char* key : {VelmoraKeys::kFirstLaunch, VelmoraKeys::kFirstPrintHelp,
                          VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kFirstPrintProgressHelp}) {
    saveVelmoraData(false, QLatin1String(key));
  }
  saveVelmoraData(deps_.applicationVersion, QLatin1String(VelmoraKeys::kDefaultsVersion));
  saveVelmoraData(false, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  // Resets the default printer type on each version change. The offlinePrinterType callback in
  // windowServices compares with this same value, so it reports the Verdalo printer until another
  // type is stored.
  saveVelmoraData(QString::fromLatin1(VelmoraKeys::kDefaultOfflinePrinter),
                  QLatin1String(VelmoraKeys::kDefaultKorvo));
}

void AppDelegate::setAppWindowController(std::unique_ptr<AppWindowController> controller) {
  // The delegate owns the controller, and assigning a new one destroys the one before. Null is
  // accepted and simply leaves no controller.
  appWindowController_ = std::move(controller);
  if (!appWindowController_) return;
  appWindowController_->setDelegate(this);
  appWindowController_->setServices(windowServices());
}

VarEzeBridge* AppDelegate::bridge() {
  // Looks the bridge up on demand, because a window or importer made for early files needs it
  // before the launch steps have set varEze_.
  if (!varEze_ && deps_.services) varEze_ = &deps_.services->sharedBridge();
  return varEze_;
}

AccountServices& AppDelegate::account() {
  if (deps_.account) return *deps_.account;
  if (!ownAccount_) ownAccount_ = std::make_unique<LoggedOutAccountServices>();
  return *ownAccount_;
}

ShelfStorage& AppDelegate::shelfStorage() {
  if (deps_.shelf) return *deps_.shelf;
  if (!ownShelf_) ownShelf_ = std::make_unique<InMemoryShelfStorage>();
  return *ownShelf_;
}

AppWindowServices AppDelegate::windowServices() {
  AppWindowServices services;
  // The pointers refer to members of this delegate and the callbacks capture it, so the window may
  // use these services only while the delegate lives.
  services.state = &state_;
  services.settings = &settingsList_;
  services.alerts = deps_.questions;
  services.bridge = bridge();
  services.reachability = deps_.reachability;
  services.account = &account();
  services.shouldTerminate = [this] { return shouldTerminate(); };
  services.terminate = deps_.quitApplication;
  services.offlinePrinterType = [this] {
    // The offline printer follows the stored default printer type.
    return getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString() ==
                   QLatin1String(VelmoraKeys::kDefaultOfflinePrinter)
               ? OfflinePrinterList::kOfflineVerdalo
               : OfflinePrinterList::kOfflineKorvo;
  };
  services.addLocalFileToShelf = [this](const QString& path, bool copy) {
    // Only the model is passed on. A caller that must tell a cancelled add from a failed one has
    // to use addLocalFileToShelf itself and read the status.
    return addLocalFileToShelf(path, copy).model;
  };
  services.schedule = [this](int ms, std::function<void()> work) {
    deps_.scheduler->schedule(std::chrono::milliseconds(ms), this, std::move(work));
  };
  services.applicationVersion = deps_.applicationVersion;
  return services;
}

bool AppDelegate::shouldTerminate() {
  // With no way to put a question to the user, quitting is agreed at once and the helper is not
  // built.
  if (!deps_.questions) return true;
  if (!termination_) {
    AppTermination::Context context;
    context.state = &state_;
    context.alerts = deps_.questions;
    context.bridge = bridge();
    // A callback rather than a stored pointer: the context is built once, while the window
    // controller may be created or replaced afterwards. It yields null as long as there is no
    // window.
    context.printTab = [this]() -> PrintTabViewController* {
      return appWindowController_ ? appWindowController_->printTab() : nullptr;
    };
    context.saveChanges = [this](QString* reason) {
      // Before the store was opened there is nothing to save.
      return !store_ || !store_->hasChanges() || store_->save(reason);
    };
    termination_ = std::make_unique<AppTermination>(std::move(context));
  }
  return termination_->shouldTerminate();
}

void AppDelegate::requestQuit() {
  if (shouldTerminate() && deps_.quitApplication) deps_.quitApplication();
}

SoftwareUpdateCheck& AppDelegate::softwareUpdateCheck() {
  if (!updateCheck_) {
    if (!deps_.updateManager && !ownUpdateManager_) {
      ownUpdateManager_ = std::make_unique<UpToDateSoftwareUpdateManager>();
    }
    SoftwareUpdateCheck::Context context;
    context.manager = deps_.updateManager ? deps_.updateManager : ownUpdateManager_.get();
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

void AppDelegate::showHelpAction() {
  if (deps_.openUrl) {
    QUrl help;
    help.setScheme(QStringLiteral("https"));
    help.setHost(deps_.siteHost);
    // The leading slash is required: QUrl treats a URL with a host and a relative path as invalid.
    help.setPath(QStringLiteral("/help"));
    deps_.openUrl(help);
  }
}

ShelfFileImporter& AppDelegate::shelfImporter() {
  if (!shelfImporter_) {
    ShelfFileImporter::Context context;
    context.applicationSupport = deps_.applicationFilesDirectory;
    context.storage = &shelfStorage();
    context.alerts = deps_.questions;
    context.bridge = bridge();
    context.account = &account();
    shelfImporter_ = std::make_unique<ShelfFileImporter>(std::move(context));
  }
  return *shelfImporter_;
}

ShelfAddResult AppDelegate::addLocalFileToShelf(const QString& path, bool copyIntoAppFolder) {
  return shelfImporter().addLocalFileToShelf(path, copyIntoAppFolder);
}

void AppDelegate::applicationOpenFiles(const QStringList& paths) {
  if (!store_) {
    AppError error;
    if (!deps_.services->initializeApplicationStorage(*this, error)) {
      deps_.alerts->presentError(error);
      fatal_exit(1);
    }
  }
  // Remembers whether this call made the controller. Such a window has not been shown yet, which
  // decides at the end how the preview is opened.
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
    // Takes the part after the last slash: /tmp/parts/cube.stl gives cube.stl, and a path without
    // a slash is used whole.
    const QString fileName = path.section(QLatin1Char('/'), -1);
    if (!StorageManagerFileTypes::isModelSupportedWithFileName(fileName)) continue;
    if (first) {
      // Switches to the shelf once, before the first supported file is added. If no path is
      // supported, the current tab stays.
      window.shelfTabClicked();
      first = false;
    }
    // The shelf is a stand-in that hands files back to this delegate, so
    // both ways of adding end in the same place.
    const ShelfAddResult added = addLocalFileToShelf(path, true);
    // A cancel ends the whole batch. Files added before it are not taken off the shelf here, but
    // the selection does not change and no preview opens.
    if (added.status == ShelfAddResult::Status::Cancelled) return;
    // A file that could not be copied or read was reported; the others
    // still open.
    if (added.status != ShelfAddResult::Status::Added) continue;
    opened.append(added.model);
    if (StorageManagerFileTypes::isKorvo3FileName(fileName)) printFile = true;
  }
  if (opened.isEmpty()) return;
  // A print file goes on to the preview only by itself. One print file passes; a print file with
  // one model gives a size of 2 and stops here, with both already added to the shelf.
  if (printFile && opened.size() > 1) return;
  // The preview opens only if at least one of the two help flags is set. A version change resets
  // both to false, so opened files then get no further than the shelf.
  if (!getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstPrintHelp)).toBool() &&
      !getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstShelfProgressHelp)).toBool()) {
    return;
  }
  if (ShelfTabViewController* shelf = window.shelfTab()) {
    shelf->setIsKorvoFileSelected(printFile);
    // A refusal returns before selectedModels is assigned, so the earlier selection survives.
    // Without a shelf tab the question is skipped.
    if (!shelf->promptForReplaceExistingModels()) return;
  }
  state_.selectedModels = opened;
  if (createdHere) {
    // The window is only told that models are waiting, because showMainWindow shows it later. A
    // controller that already existed loads the preview directly.
    window.setShouldOpenFileModels(true);
  } else {
    window.load3DPrintPreviewView();
  }
}

void AppDelegate::showMainWindow() {
  // applicationOpenFiles may have made the controller already; making another here would drop the
  // one that holds the opened files.
  if (!appWindowController_) setAppWindowController(deps_.windows->makeMainWindowController());
  if (splashWindowController_) splashWindowController_->closeWindow();
  appWindowController_->showWindow();
}

void AppDelegate::installKorvoitFiles() {
  KorvoitInstaller::install(deps_.resourcesDirectory + QStringLiteral("/korvoit"),
                            deps_.applicationFilesDirectory + QStringLiteral("/korvoit"));
}

void AppDelegate::appWindowInitialized() {
  // Needs both sides: the router is set during applicationDidFinishLaunching and the controllers
  // come from the window. If either is absent, nothing is connected.
  if (!callBackVitalParameters_ || !appWindowController_) return;
  callBackVitalParameters_->setPrintStatusViewController(appWindowController_->printStatusViewController());
  callBackVitalParameters_->setPrintTabViewController(appWindowController_->printTabViewController());
  callBackVitalParameters_->setSettingsViewController(appWindowController_->settingsViewController());
}

void AppDelegate::showAboutAction() {
  if (!aboutWindow_) aboutWindow_ = deps_.windows->makeAboutWindow(deps_.applicationVersion);
  aboutWindow_->showWindow();
}

QVariant AppDelegate::getVelmoraDataforKey(const QString& key) const {
  return settingsList_.getVelmoraDataforKey(key);
}

void AppDelegate::saveVelmoraData(const QVariant& value, const QString& key) {
  settingsList_.saveVelmoraData(value, key);
}

bool AppDelegate::createPersistentStoreCoordinator(AppError* error) {
  // Clears what an earlier call may have left, so after success the caller's error is unset. A
  // null error is allowed throughout.
  if (error) *error = AppError();
  const QString folder = deps_.applicationFilesDirectory;
  const QFileInfo info(folder);
  // Checked before the folder is created, so that a file in its place gets its own code, 101,
  // instead of the general creation failure.
  if (info.exists() && !info.isDir()) {
    if (error) {
      error->domain = QLatin1String(kStoreErrorDomain);
      error->code = kErrorFileInPlaceOfFolder;
      error->description = tr("Expected a folder to store application data, found a file (%1).").arg(folder);
    }
    return false;
  }
  if (!info.exists() && !QDir().mkpath(folder)) {
    if (error) {
      error->domain = QLatin1String(kStoreErrorDomain);
      error->code = kErrorStoreNotInitialized;
      error->description = tr("Failed to initialize the store");
      error->failureReason = tr("The folder %1 cannot be created.").arg(folder);
    }
    return false;
  }

  const QString path = folder + QLatin1Char('/') + QLatin1String(VelmoraPrintSchema::kStoreFileName);
  // Kept in a local until it has opened. store_ is set only on success, so its null tests
  // elsewhere also tell whether a store is open.
  auto store = std::make_unique<QRNObjectStore>(path, VelmoraPrintSchema::migrations());
  QString message;
  QRNObjectStore::OpenStatus status = store->open(&message);
  // Only an unusable store is moved aside. Any other failure leaves the file where it is and goes
  // on to the error below.
  if (status == QRNObjectStore::OpenStatus::Unusable) {
    QRNLogWarn(QStringLiteral("persistentStoreCoordinator: could not open store: %1").arg(message));
    // The old contents stay on disk under a dated name: nothing is deleted.
    QString moveMessage;
    const QString aside = QRNObjectStore::moveAside(path, &moveMessage);
    if (aside.isEmpty()) {
      QRNLogWarn(QStringLiteral("Could not delete persistent store: %1").arg(moveMessage));
      message = moveMessage;
    } else {
      QRNLogWarn(QStringLiteral("persistentStoreCoordinator: unusable store kept as %1").arg(aside));
      // Tried once more, with the old file out of the way. A second failure is reported below
      // rather than repeated.
      status = store->open(&message);
    }
  }
  // Catches a failed first open, a failed move and a failed second open alike; message holds the
  // text of the latest failure.
  if (status != QRNObjectStore::OpenStatus::Opened) {
    if (error) {
      error->domain = QLatin1String(kStoreErrorDomain);
      error->code = kErrorStoreNotInitialized;
      error->description = tr("Failed to initialize the store");
      error->failureReason = tr("There was an error building up the data file.") + QLatin1Char(' ') + message;
    }
    return false;
  }
  store_ = std::move(store);
  return true;
}

QRNObjectStore* AppDelegate::persistentStoreCoordinator() {
  // Only logs and returns null, whereas managedObjectContext also shows the user an error. Callers
  // of either must handle null.
  if (!store_) QRNLogError("Internal error: call initPersistentStoreCoordinator");
  return store_.get();
}

QRNObjectStore* AppDelegate::managedObjectContext() {
  if (store_) return store_.get();
  AppError error;
  error.domain = QLatin1String(kStoreErrorDomain);
  error.code = kErrorStoreNotInitialized;
  error.description = tr("Failed to initialize the store");
  error.failureReason = tr("There was an error building up the data file.");
  deps_.alerts->presentError(error);
  return nullptr;
}
