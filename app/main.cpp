// Velmora Print: the program entry hands its arguments to Qt and runs the
// application delegate's launch.
#include <QApplication>
#include <QSettings>

#include "app/AppDelegate.h"
#include "app/Common/Utilities/AppScheduler.h"
#include "app/Common/Utilities/MessageBoxAlerts.h"
#include "app/Common/Utilities/NeighbourServiceStubs.h"
#include "app/Common/ViewControllers/AppWindowFactory.h"
#include "platform/Foundation/ApplicationSupport.h"
#include "platform/Foundation/BundlePath.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("com.dralvik"));
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_APP_VERSION));

  const QString resources = QString::fromStdString(Foundation::ExecutableDirectory());
  NeighbourServiceStubs services(resources);
  WidgetWindowFactory windows;
  QTimerScheduler scheduler;
  MessageBoxAlerts alerts;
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
  AppDelegate delegate(std::move(dependencies));

  // Model files named on the command line are for the desktop-file opening,
  // which takes them from the arguments once it exists.
  delegate.applicationWillFinishLaunching();
  delegate.applicationDidFinishLaunching();
  return application.exec();
}
