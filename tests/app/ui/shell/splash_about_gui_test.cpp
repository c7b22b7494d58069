#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>

#include "app/ui/shell/AboutWindowController.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/shell/SplashWindowController.h"
#include "tests/app/fakes/shell_fakes.h"
#include "tests/app/temp_folder.h"

namespace {

int visibleWindowsNamed(const QString& name) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) ++count;
  }
  return count;
}

TEST(SplashWindowGuiTest, ShowsTheVersionLineOnWhite) {
  SplashWindowController splash(QStringLiteral("3.4.5"));
  splash.showWindow();
  QApplication::processEvents();
  ASSERT_TRUE(splash.isWindowVisible());
  EXPECT_TRUE(splash.versionText()->text().startsWith(QStringLiteral("Version 3.4.5 ")))
      << splash.versionText()->text().toStdString();
  EXPECT_EQ(splash.window()->palette().color(QPalette::Window), QColor(Qt::white));
  // Closing the splash must not end the application.
  EXPECT_FALSE(splash.window()->testAttribute(Qt::WA_QuitOnClose));
  splash.closeWindow();
  EXPECT_FALSE(splash.isWindowVisible());
}

TEST(AboutWindowGuiTest, AboutTwiceShowsOneWindowWithTheVersion) {
  TempFolder folder;
  LaunchFixture fixture(folder.path(), QStringLiteral("7.8.9"));
  WidgetWindowFactory widgets;
  AppDelegate::Dependencies deps;
  deps.windows = &widgets;
  deps.applicationVersion = fixture.version;
  deps.applicationFilesDirectory = fixture.supportFolder;
  AppDelegate delegate(std::move(deps));
  delegate.showAboutAction();
  AppWindow* first = delegate.aboutWindow();
  delegate.showAboutAction();
  QApplication::processEvents();
  EXPECT_EQ(delegate.aboutWindow(), first);
  EXPECT_EQ(visibleWindowsNamed(QStringLiteral("AboutWindowController")), 1);
  auto* about = static_cast<AboutWindowController*>(first);
  EXPECT_EQ(about->versionlabel()->text(), QStringLiteral("7.8.9"));
}

class CountingDelegate : public AppWindowControllerDelegate {
 public:
  void appWindowInitialized() override { ++calls; }
  int calls = 0;
};

TEST(AppWindowControllerGuiTest, ShowsTheMainWindowAndTellsTheDelegateOnce) {
  CountingDelegate delegate;
  AppWindowController controller;
  controller.setDelegate(&delegate);
  EXPECT_FALSE(controller.isWindowLoaded());
  EXPECT_EQ(controller.printTabViewController(), nullptr);
  controller.showWindow();
  controller.showWindow();
  QApplication::processEvents();
  EXPECT_TRUE(controller.isWindowVisible());
  EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Velmora Print"));
  EXPECT_EQ(delegate.calls, 1);
  controller.closeWindow();
}

}  // namespace
