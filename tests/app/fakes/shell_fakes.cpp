/*
 * Builds the surroundings of an app launch for delegate tests: window doubles that write to a
 * shared call log, and a fixture that wires fakes into an AppDelegate. The fixture's constructor
 * lays out folders and a tool script on disk, then points several fakes at its own log so that
 * their calls land in one ordered list. makeDelegate opens the shelf storage and passes out
 * pointers to the fixture's members, so the fixture must outlive every delegate it makes.
 */
#include "tests/app/fakes/shell_fakes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "app/core/shelf/QRNValueTransformer.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shelf/WindowShelfHost.h"
#include "app/ui/shell/TabViewControllers.h"

FakeMainWindowController::FakeMainWindowController(CallLog& log) : log_(log) {}

void FakeMainWindowController::windowDidLoad() {
  printTabViewController_ = std::make_unique<PrintTabViewController>(QStringLiteral("Print"));
  printStatusViewController_ = std::make_unique<PrintStatusViewController>(QStringLiteral("Print status"));
  settingsViewController_ = std::make_unique<SettingsViewController>(QStringLiteral("Printer settings"));
  // The services' own maker is preferred and receives this controller as the window; a
  // default-built tab is used only when no maker is set.
  shelfTabViewController_ =
      services().makeShelfTab ? services().makeShelfTab(*this) : std::make_unique<ShelfTabViewController>();
  log_.add(QStringLiteral("mainWindow.loaded"));
}

void FakeMainWindowController::showWindow() {
  // The result is dropped because makeWindow gives null here; shown_ alone answers
  // isWindowVisible.
  window();
  shown_ = true;
  log_.add(QStringLiteral("mainWindow.show"));
}

std::unique_ptr<AppWindow> FakeWindowFactory::makeSplashWindow(const QString& version) {
  splashVersion = version;
  return std::make_unique<FakeWindow>(log_, QStringLiteral("splash"));
}

std::unique_ptr<AppWindowController> FakeWindowFactory::makeMainWindowController() {
  ++mainWindowsMade;
  return std::make_unique<FakeMainWindowController>(log_);
}

std::unique_ptr<AppWindow> FakeWindowFactory::makeAboutWindow(const QString&) {
  return std::make_unique<FakeWindow>(log_, QStringLiteral("about"));
}

LaunchFixture::LaunchFixture(const QString& rootFolder, const QString& appVersion,
                             std::chrono::milliseconds delay)
    : root(rootFolder),
      version(appVersion),
      mainWindowDelay(delay),
      supportFolder(rootFolder + QStringLiteral("/support/com.dralvik.Velmora")),
      resourcesFolder(rootFolder + QStringLiteral("/resources")),
      userDefaults(rootFolder + QStringLiteral("/defaults.ini"), QSettings::IniFormat),
      shelfStore(supportFolder),
      shelf([this] {
        // This runs during member initialisation and uses shelfStore, supportFolder and
        // resourcesFolder, so those must stay declared before shelf in the struct.
        VPStorageManager::Context context;
        context.repository = &shelfStore;
        context.applicationSupport = supportFolder;
        context.resourcesDirectory = resourcesFolder;
        return context;
      }()) {
  // The tool folder as the build lays it beside the program.
  QDir().mkpath(resourcesFolder + QStringLiteral("/korvoit"));
  QFile tool(resourcesFolder + QStringLiteral("/korvoit/korvoit"));
  if (tool.open(QIODevice::WriteOnly)) tool.write("#!/bin/sh\nexit 0\n");
  tool.close();
  // The script needs the owner's execute bit before it can be started as a program; run, it exits
  // with 0 at once.
  tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The list holds addresses of the fakes' log pointers, so the assignment changes the pointer
  // inside each fake and not a copy.
  for (CallLog** doubleLog : {&presets.log, &cloud.log, &store.log, &viewer.log, &account.log, &slicer.log}) {
    *doubleLog = &log;
  }
}

std::unique_ptr<AppDelegate> LaunchFixture::makeDelegate() {
  shelf.initializeApplicationStorageMac(nullptr);
  AppDelegate::Dependencies deps;
  deps.windows = &windows;
  deps.scheduler = &scheduler;
  deps.alerts = &alerts;
  deps.userDefaults = &userDefaults;
  deps.applicationVersion = version;
  deps.resourcesDirectory = resourcesFolder;
  deps.applicationFilesDirectory = supportFolder;
  deps.mainWindowDelay = mainWindowDelay;
  deps.questions = &questions;
  deps.settings = &settings;
  deps.store = &store;
  deps.presets = &presets;
  deps.cloud = &cloud;
  deps.viewer = &viewer;
  deps.slicer = &slicer;
  deps.account = &account;
  deps.shelf = &shelf;
  deps.updateNotifier = &updateNotifier;
  deps.bridge = &bridge;
  deps.discoveryRouter = &discovery;
  deps.vitalParametersRouter = &vital;
  // The Shelf tab over the store, as the program makes it.
  deps.makeShelfTab = [this](AppWindowController& window, AppDelegate& delegate) {
    // Only the shelf is supplied here; the other two entries stay null.
    return makeWindowShelfTab(window, delegate, {&shelf, nullptr, nullptr});
  };
  deps.makeModelNotValidatedTransformer = [this]() -> std::shared_ptr<QRNValueTransformer> {
    // Gives the boolean opposite: true becomes false, and an invalid QVariant, which reads as
    // false, becomes true.
    struct Negate : QRNValueTransformer {
      QVariant transformedValue(const QVariant& value) const override { return !value.toBool(); }
    };
    // Counted and logged per call, so a test can check both how often and when the launch asked
    // for it.
    ++transformersMade;
    log.add(QStringLiteral("makeModelNotValidatedTransformer"));
    return std::make_shared<Negate>();
  };
  return std::make_unique<AppDelegate>(std::move(deps));
}
