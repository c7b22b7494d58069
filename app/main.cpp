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
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/adapters/viewer/SharedContext.h"
#include "app/core/printers/QRNPrinterRouters.h"
#include "app/stubs/AccountStub.h"
#include "app/stubs/CloudClientStub.h"
#include "app/stubs/ModelNotValidatedTransformerStub.h"
#include "app/stubs/PrintSettingsPresetsStub.h"
#include "app/stubs/ShelfRepositoryStub.h"
#include "app/stubs/VarEzeBridgeStub.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/print/PrintTabViewController.h"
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
  // The 3D views share one OpenGL context: asked for before Qt starts.
  SharedContext::prepareApplication();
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
  SqliteApplicationStore store(support);
  QRNOpenGLWrapper viewer;
  KorvoitRunner slicer;
  PrintSettingsPresetsStub presets(resources);
  CloudClientStub cloud;
  AccountStub account(questions, sharedSecretStore());
  ShelfRepositoryStub shelf;
  VarEzeBridgeStub bridge;
  QRNDeviceDIscoveryCallBack discoveryRouter;
  QRNVitalParametersCallBack vitalParametersRouter;

  // Each 3D view draws through a viewer of its own; files the print tab
  // hands to the slicing tool and the packer go to the hand-off folder.
  PrintTabViewController::setServices(
      {[] { return std::make_unique<QRNOpenGLWrapper>(); }, support + QStringLiteral("/KorvoFiles/ZPBArchive")});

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
  dependencies.store = &store;
  dependencies.presets = &presets;
  dependencies.cloud = &cloud;
  dependencies.viewer = &viewer;
  dependencies.slicer = &slicer;
  dependencies.account = &account;
  dependencies.shelf = &shelf;
  dependencies.updateNotifier = &updateNotifier;
  dependencies.bridge = &bridge;
  dependencies.discoveryRouter = &discoveryRouter;
  dependencies.vitalParametersRouter = &vitalParametersRouter;
  dependencies.makeModelNotValidatedTransformer = [] { return std::make_shared<ModelNotValidatedTransformerStub>(); };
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
