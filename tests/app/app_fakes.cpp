#include "tests/app/app_fakes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "app/Common/Utilities/QRNValueTransformer.h"
#include "app/Common/ViewControllers/TabViewControllers.h"

// The due time counts from the fake clock. The context object is ignored, so work still runs after
// that object is gone, and whatever the work uses has to outlive it.
void FakeScheduler::schedule(std::chrono::milliseconds delay, QObject*, std::function<void()> work) {
  tasks_.push_back({now_ + delay, std::move(work)});
}

void FakeScheduler::advance(std::chrono::milliseconds by) {
  const std::chrono::milliseconds until = now_ + by;
  for (;;) {
    // The earliest task is searched for again in each round, because the work just run may have
    // scheduled more. Of tasks due at the same time the one scheduled first runs first.
    auto next = std::min_element(tasks_.begin(), tasks_.end(),
                                 [](const Task& a, const Task& b) { return a.due < b.due; });
    // A task due exactly at the end of the step still runs: advance(5000) from 0 includes one due
    // at 5000.
    if (next == tasks_.end() || next->due > until) break;
    // The clock stands at the task's own time while it runs, so follow-up work counts from there.
    // A task due at 3000 that schedules 1000 more gets 4000, which an advance to 5000 still
    // reaches.
    now_ = next->due;
    // The work is moved out and its entry erased before the call, since the work may itself call
    // schedule(), which can reallocate the vector and leave the iterator dangling.
    std::function<void()> work = std::move(next->work);
    tasks_.erase(next);
    work();
  }
  now_ = until;
}

FakeMainWindowController::FakeMainWindowController(CallLog& log) : log_(log) {}

void FakeMainWindowController::windowDidLoad() {
  printTabViewController_ = std::make_unique<PrintTabViewController>(QStringLiteral("Print"));
  printStatusViewController_ = std::make_unique<PrintStatusViewController>(QStringLiteral("Print status"));
  settingsViewController_ = std::make_unique<SettingsViewController>(QStringLiteral("Printer settings"));
  shelfTabViewController_ = std::make_unique<ShelfTabViewController>(QStringLiteral("My Shelf"));
  log_.add(QStringLiteral("mainWindow.loaded"));
}

void FakeMainWindowController::showWindow() {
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

int FakeBridge::readKorvoZPBFile(const QString& path, const QString& thumbnailImage,
                                 const QString& frontViewImage, QRNBridgeKorvoHeader& out) {
  reads.append(path);
  log_.add(QStringLiteral("bridge.readKorvoZPBFile"));
  // A path with this word fails even when readResult is 0, so one test can mix readable and
  // unreadable files.
  if (path.contains(QLatin1String("corrupt"))) return -3;
  if (readResult == 0) {
    out = header;
    // Opening for writing creates an empty file, enough for code that looks for the image; the
    // temporary QFile closes it at once. An empty path means no image was asked for.
    if (!thumbnailImage.isEmpty()) QFile(thumbnailImage).open(QIODevice::WriteOnly);
    if (!frontViewImage.isEmpty()) QFile(frontViewImage).open(QIODevice::WriteOnly);
  }
  return readResult;
}

void FakeBridge::attachDeviceDiscoveryObserver(DiscoveryObserver* observer) {
  discoveryObservers.push_back(observer);
  log_.add(QStringLiteral("bridge.attachDeviceDiscoveryObserver"));
}

void FakeBridge::attachVitalParametersObserver(VitalParametersObserver* observer) {
  vitalObservers.push_back(observer);
  log_.add(QStringLiteral("bridge.attachVitalParametersObserver"));
}

std::optional<int> FakeLaunchServices::printSettingsDefaultSelected() {
  log_.add(QStringLiteral("printSettingsDefaultSelected"));
  return defaultPreset;
}

// Unlike its neighbours this does real work: the delegate builds its store on disk in the support
// folder, and its result and error go back to the caller.
bool FakeLaunchServices::initializeApplicationStorage(AppDelegate& delegate, AppError& error) {
  log_.add(QStringLiteral("initializeApplicationStorage"));
  return delegate.createPersistentStoreCoordinator(&error);
}

std::shared_ptr<QRNValueTransformer> FakeLaunchServices::makeModelNotValidatedTransformer() {
  struct Negate : QRNValueTransformer {
    // An invalid or empty value converts to false and so comes out as true.
    QVariant transformedValue(const QVariant& value) const override { return !value.toBool(); }
  };
  log_.add(QStringLiteral("makeModelNotValidatedTransformer"));
  return std::make_shared<Negate>();
}

VarEzeBridge& FakeLaunchServices::sharedBridge() {
  log_.add(QStringLiteral("sharedBridge"));
  return bridge;
}

LaunchFixture::LaunchFixture(const QString& rootFolder, const QString& appVersion,
                             std::chrono::milliseconds delay)
    : root(rootFolder),
      version(appVersion),
      mainWindowDelay(delay),
      supportFolder(rootFolder + QStringLiteral("/support/com.dralvik.Velmora")),
      resourcesFolder(rootFolder + QStringLiteral("/resources")),
      userDefaults(rootFolder + QStringLiteral("/defaults.ini"), QSettings::IniFormat) {
  // The tool folder as the build lays it beside the program.
  QDir().mkpath(resourcesFolder + QStringLiteral("/korvoit"));
  QFile tool(resourcesFolder + QStringLiteral("/korvoit/korvoit"));
  if (tool.open(QIODevice::WriteOnly)) tool.write("#!/bin/sh\nexit 0\n");
  tool.close();
  // A newly created file has no execute permission, so it is added once the script is written and
  // closed.
  tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The delegate gets the addresses of the fixture's members, so the fixture must outlive it. A
// second call makes a new delegate over the same folders, log and clock, which then finds the
// store the first one left.
std::unique_ptr<AppDelegate> LaunchFixture::makeDelegate() {
  AppDelegate::Dependencies deps;
  deps.services = &services;
  deps.windows = &windows;
  deps.scheduler = &scheduler;
  deps.alerts = &alerts;
  deps.userDefaults = &userDefaults;
  deps.applicationVersion = version;
  deps.resourcesDirectory = resourcesFolder;
  deps.applicationFilesDirectory = supportFolder;
  deps.mainWindowDelay = mainWindowDelay;
  deps.questions = &questions;
  deps.shelf = &shelf;
  deps.account = &account;
  return std::make_unique<AppDelegate>(std::move(deps));
}
