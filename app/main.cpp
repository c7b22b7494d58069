// Velmora Print: the program entry hands its arguments to Qt and runs the
// application delegate's launch. Files named on the command line open on
// the shelf; a second start hands its files to the running program.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "app/adapters/slicer/KorvoitRunner.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/DesktopUpdateNotifier.h"
#include "app/adapters/system/MessageBoxAlerts.h"
#include "app/adapters/system/MessageBoxIAlerts.h"
#include "app/adapters/system/QRNSecretStore.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/adapters/system/SingleInstanceGuard.h"
#include "app/adapters/system/SystemReachability.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/adapters/viewer/NimraModelViewer.h"
#include "app/core/printers/QRNPrinterRouters.h"
#include "app/core/shelf/ModelNotValidatedTransformer.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/stubs/AccountStub.h"
#include "app/stubs/CloudClientStub.h"
#include "app/stubs/PrintSettingsPresetsStub.h"
#include "app/stubs/ShelfSyncStub.h"
#include "app/stubs/ShelfThumbnailsStub.h"
#include "app/stubs/VarEzeBridgeStub.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shelf/WindowShelfHost.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "platform/Foundation/ApplicationSupport.h"
#include "platform/Foundation/BundlePath.h"

namespace {

// The files of the command line as absolute paths; "file:" links (as a
// file manager may pass them) become their paths, other arguments are left.
QStringList filesFromArguments(const QStringList& arguments) {
  QStringList files;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-'))) continue;
    const QUrl url(argument);
    if (url.isLocalFile()) {
      files.append(url.toLocalFile());
    } else if (url.scheme().isEmpty() || url.scheme().size() == 1) {
      files.append(QDir::current().absoluteFilePath(argument));
    }
  }
  return files;
}

QString guardName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/com.dralvik.Velmora.instance");
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("com.dralvik"));
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_APP_VERSION));
  // Closing the main window asks first; it ends the program itself.
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList files = filesFromArguments(application.arguments().mid(1));
  SingleInstanceGuard guard(guardName());
  if (guard.sendToRunningInstance(files)) return 0;
  guard.listen();

  const QString resources = QString::fromStdString(Foundation::ExecutableDirectory());
  const QString support = QString::fromStdString(Foundation::ApplicationSupportDirectory());
  WidgetWindowFactory windows;
  QTimerScheduler scheduler;
  MessageBoxAlerts alerts;
  MessageBoxIAlerts questions;
  SystemReachability reachability;
  DesktopUpdateNotifier updateNotifier;
  QSettings userDefaults;
  VelmoraDataList settings(support);
  SqliteApplicationStore objectStore(support);
  VPStorageManager::Context storageContext;
  storageContext.repository = &objectStore;
  storageContext.applicationSupport = support;
  storageContext.resourcesDirectory = resources;
  storageContext.alerts = &questions;
  storageContext.secrets = &sharedSecretStore();
  VPStorageManager storage(std::move(storageContext));
  ShelfSyncStub shelfSync(questions);
  ShelfThumbnailsStub thumbnails;
  NimraModelViewer viewer;
  KorvoitRunner slicer;
  PrintSettingsPresetsStub presets(resources);
  CloudClientStub cloud;
  AccountStub account(questions, sharedSecretStore());
  VarEzeBridgeStub bridge;
  QRNDeviceDIscoveryCallBack discoveryRouter;
  QRNVitalParametersCallBack vitalParametersRouter;

  AppDelegate::Dependencies dependencies;
  dependencies.windows = &windows;
  dependencies.scheduler = &scheduler;
  dependencies.alerts = &alerts;
  dependencies.userDefaults = &userDefaults;
  dependencies.applicationVersion = QCoreApplication::applicationVersion();
  dependencies.resourcesDirectory = resources;
  dependencies.applicationFilesDirectory = support;
  dependencies.questions = &questions;
  dependencies.reachability = &reachability;
  dependencies.settings = &settings;
  dependencies.store = &storage;
  dependencies.presets = &presets;
  dependencies.cloud = &cloud;
  dependencies.viewer = &viewer;
  dependencies.slicer = &slicer;
  dependencies.account = &account;
  dependencies.shelf = &storage;
  dependencies.makeShelfTab = [&](AppWindowController& window, AppDelegate& delegate) {
    return makeWindowShelfTab(window, delegate, {&storage, &shelfSync, &thumbnails});
  };
  dependencies.updateNotifier = &updateNotifier;
  dependencies.bridge = &bridge;
  dependencies.discoveryRouter = &discoveryRouter;
  dependencies.vitalParametersRouter = &vitalParametersRouter;
  dependencies.makeModelNotValidatedTransformer = [] { return std::make_shared<ModelNotValidatedTransformer>(); };
  dependencies.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  dependencies.quitApplication = [] { QCoreApplication::quit(); };
  AppDelegate delegate(std::move(dependencies));

  QObject::connect(&guard, &SingleInstanceGuard::filesReceived, &delegate,
                   [&delegate](const QStringList& paths) { delegate.applicationOpenFiles(paths); });

  delegate.applicationWillFinishLaunching();
  delegate.applicationDidFinishLaunching();
  if (!files.isEmpty()) delegate.applicationOpenFiles(files);
  return application.exec();
}
