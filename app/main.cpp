// Velmora Print: the program entry hands its arguments to Qt and runs the
// application delegate's launch. Files named on the command line open on
// the shelf; a second start hands its files to the running program.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "app/AppDelegate.h"
#include "app/Common/Utilities/AppScheduler.h"
#include "app/Common/Utilities/MessageBoxAlerts.h"
#include "app/Common/Utilities/MessageBoxIAlerts.h"
#include "app/Common/Utilities/NeighbourServiceStubs.h"
#include "app/Common/Utilities/Reachability.h"
#include "app/Common/Utilities/SingleInstanceGuard.h"
#include "app/Common/Utilities/SoftwareUpdateCheck.h"
#include "app/Common/ViewControllers/AppWindowFactory.h"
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
  NeighbourServiceStubs services(resources);
  WidgetWindowFactory windows;
  QTimerScheduler scheduler;
  MessageBoxAlerts alerts;
  MessageBoxIAlerts questions;
  SystemReachability reachability;
  DesktopUpdateNotifier updateNotifier;
  QSettings userDefaults;

  AppDelegate::Dependencies dependencies;
  dependencies.services = &services;
  dependencies.windows = &windows;
  dependencies.scheduler = &scheduler;
  dependencies.alerts = &alerts;
  dependencies.userDefaults = &userDefaults;
  dependencies.applicationVersion = QCoreApplication::applicationVersion();
  dependencies.resourcesDirectory = resources;
  dependencies.applicationFilesDirectory = QString::fromStdString(Foundation::ApplicationSupportDirectory());
  dependencies.questions = &questions;
  dependencies.reachability = &reachability;
  dependencies.updateNotifier = &updateNotifier;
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
