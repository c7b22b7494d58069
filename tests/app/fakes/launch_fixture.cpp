/*
 * Builds the fakes over one root folder and makes application delegates wired to them. The
 * constructor points several doubles at one shared log, so calls across ports keep their order.
 * makeDelegate() then prepares the shelf, fills in the dependencies, preferring the test's own
 * ports where set, and hands them over. These dependencies point into the fixture, and some
 * callbacks capture it, so it must outlive the delegates it makes; several of them share its
 * state.
 */
#include "tests/app/fakes/launch_fixture.h"

#include <QDir>

#include "app/core/shelf/ValueTransformer.h"

LaunchFixture::LaunchFixture(const QString& rootFolder, const QString& appVersion, std::chrono::milliseconds delay)
    : root(rootFolder),
      version(appVersion),
      mainWindowDelay(delay),
      supportFolder(rootFolder + QStringLiteral("/support/com.dralvik.Velmora")),
      resourcesFolder(rootFolder + QStringLiteral("/resources")),
      userDefaults(rootFolder + QStringLiteral("/defaults.ini"), QSettings::IniFormat),
      shelfStore(supportFolder),
      shelf([this] {
        // Members are initialized in the order the header declares them, so the folders, account
        // and shelfStore exist by the time this runs.
        VPStorageManager::Context context;
        context.repository = &shelfStore;
        context.applicationSupport = supportFolder;
        context.resourcesDirectory = resourcesFolder;
        context.account = &account;
        return context;
      }()) {
  QDir().mkpath(supportFolder);
  for (CallLog** doubleLog :
       {&presets.log, &cloud.log, &store.log, &viewer.log, &account.log, &slicer.log, &printers.log}) {
    *doubleLog = &log;
  }
}

std::unique_ptr<AppDelegate> LaunchFixture::makeDelegate() {
  // A shelf given by the test is passed on as it is, without this call.
  if (!own.shelf) shelf.initializeApplicationStorageMac(nullptr);
  AppDelegate::Dependencies deps;
  deps.windows = &windows;
  deps.scheduler = &scheduler;
  deps.alerts = &alerts;
  deps.userDefaults = &userDefaults;
  deps.applicationVersion = version;
  deps.resourcesDirectory = resourcesFolder;
  deps.applicationFilesDirectory = supportFolder;
  deps.mainWindowDelay = mainWindowDelay;
  // As the program asks them: one at a time through the queue.
  queuedQuestions.push_back(std::make_unique<QueuedAlerts>(questionPort ? *questionPort : questions, questionQueue));
  // The delegate gets a bare pointer, so the fixture keeps the wrapper; being held by unique_ptr,
  // it stays at its address when the vector grows for a later delegate.
  deps.questions = queuedQuestions.back().get();
  deps.questionQueue = &questionQueue;
  deps.reachability = &reachability;
  deps.settings = own.settings ? own.settings : &settings;
  // A given shelf serves as object store here and as shelf below; the cast brings both branches to
  // one type.
  deps.store = own.shelf ? static_cast<ApplicationStore*>(own.shelf) : &store;
  deps.presets = &presets;
  deps.cloud = own.cloud ? own.cloud : &cloud;
  deps.viewer = &viewer;
  deps.makeViewer = makeViewer;
  deps.slicer = &slicer;
  deps.unitsQuestion = unitsQuestion;
  deps.account = own.account ? own.account : &account;
  deps.shelf = own.shelf ? own.shelf : &shelf;
  deps.updateNotifier = &updateNotifier;
  deps.printers = &printers;
  deps.packer = &packer;
  deps.print = print;
  deps.modelFiles = &modelFiles;
  deps.makeModelNotValidatedTransformer = [this]() -> std::shared_ptr<ValueTransformer> {
    // Turns true into false; an invalid value reads as false and so gives true.
    struct Negate : ValueTransformer {
      QVariant transformedValue(const QVariant& value) const override { return !value.toBool(); }
    };
    ++transformersMade;
    log.add(QStringLiteral("makeModelNotValidatedTransformer"));
    return std::make_shared<Negate>();
  };
  deps.links = &links;
  deps.quitApplication = [this] { ++quits; };
  return std::make_unique<AppDelegate>(std::move(deps));
}

FakeMainWindow& LaunchFixture::loadedWindow(AppDelegate& delegate) {
  // The cast is unchecked: it relies on the main window being made by the fixture's fakes, not
  // through useWidgets.
  auto& window = static_cast<FakeMainWindow&>(delegate.mainWindow());
  window.loadWindow();
  return window;
}
