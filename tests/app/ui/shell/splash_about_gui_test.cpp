/*
 * Shows the splash, About and main windows as real widgets and checks their texts, links and
 * lifetime. The splash and the site links are tested on controllers built directly. The other
 * tests go through a delegate whose window factory is set to make widgets, which has to happen
 * before the delegate is asked for a window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include "app/core/shell/AppDelegate.h"
#include "app/ui/shell/AboutWindowController.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/SplashWindowController.h"
#include "app/ui/shell/WindowShellView.h"
#include "tests/app/fakes/fake_page_views.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

// Hidden windows are left out, so a result of 1 means that one window of that name is on screen,
// however many exist.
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
  // The trailing space ends the version number, so "3.4.50" would not pass; the rest of the line
  // is left open.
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
  FakePageFactory pages;
  WidgetWindowFactory widgets(pages);
  fixture.windows.useWidgets(&widgets);
  // Declared last and so destroyed first, while the factory, the pages and the fixture it uses
  // still exist.
  auto delegate = fixture.makeDelegate();
  delegate->showAboutAction();
  AppWindow* first = delegate->aboutWindow();
  delegate->showAboutAction();
  QApplication::processEvents();
  // The same pointer shows that the delegate kept its window; the count below would also catch a
  // second one left on screen.
  EXPECT_EQ(delegate->aboutWindow(), first);
  EXPECT_EQ(visibleWindowsNamed(QStringLiteral("AboutWindowController")), 1);
  auto* about = static_cast<AboutWindowController*>(first);
  EXPECT_EQ(about->versionlabel()->text(), QStringLiteral("7.8.9"));
  EXPECT_EQ(about->productLink(), nullptr);  // no sites set: no links
}

TEST(AboutWindowGuiTest, LinksToTheProductAndMakerSitesOpenInTheBrowser) {
  std::vector<QUrl> opened;
  const QUrl product(QStringLiteral("https://www.velmora.test"));
  const QUrl maker(QStringLiteral("https://www.maker.test"));
  // The callback stands in for the browser and records each address in the order opened.
  AboutWindowController about(QStringLiteral("1.2.3"), {product, maker},
                              [&](const QUrl& url) { opened.push_back(url); });
  about.showWindow();
  ASSERT_NE(about.productLink(), nullptr);
  ASSERT_NE(about.makerLink(), nullptr);
  EXPECT_EQ(about.productLink()->text(), product.toString());
  EXPECT_EQ(about.makerLink()->text(), maker.toString());
  // Clicked in the reverse of the order the sites were given in, so links wired to the wrong site
  // would show in the list.
  QTest::mouseClick(about.makerLink(), Qt::LeftButton);
  QTest::mouseClick(about.productLink(), Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<QUrl>{maker, product}));
}

TEST(AppWindowControllerGuiTest, ShowsTheMainWindowAndHandsItToTheFlowsOnce) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  FakePageFactory pages;
  WidgetWindowFactory widgets(pages);
  fixture.windows.useWidgets(&widgets);
  auto delegate = fixture.makeDelegate();
  MainWindow& window = delegate->mainWindow();
  // Asking for the main window does not load it: until the first show, navigation has no view to
  // work on.
  EXPECT_FALSE(window.isWindowLoaded());
  EXPECT_EQ(delegate->navigation().view(), nullptr);
  window.showWindow();
  // Showing it again must leave navigation with the controller's own shell view and the shelf page
  // from the factory, as checked below.
  window.showWindow();
  QApplication::processEvents();
  EXPECT_TRUE(window.isWindowVisible());
  auto& controller = static_cast<MainWindowShell&>(window);
  EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Velmora Print"));
  EXPECT_EQ(delegate->navigation().view(), &controller.shellView());
  EXPECT_EQ(delegate->navigation().pages().shelf, pages.shelf);
  window.closeWindow();
}

}  // namespace
