// The main window's navigation over a recording view and fake pages: what
// each tab shows in the toolbar, the print tab's two faces, the printer
// settings page and the first-use shelf help.
#include "app/core/shell/Navigation.h"

#include <gtest/gtest.h>

#include "app/core/base/LocalizedString.h"

#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

// The toolbar's controls a tab decides, in this order: settings, search,
// cart, right menu, shelf add, undo, preview, zoom in.
std::vector<bool> toolbar(const RecordingShellView& v) {
  // The rows in ToolbarFollowsEachTabAction list their flags by position in this same order, so a
  // control added or moved here has to be added or moved in each of them too.
  return {v.shows(ToolbarControl::Settings),  v.shows(ToolbarControl::Search),   v.shows(ToolbarControl::Cart),
          v.shows(ToolbarControl::RightMenu), v.shows(ToolbarControl::ShelfAdd), v.shows(ToolbarControl::Undo),
          v.shows(ToolbarControl::Preview),   v.shows(ToolbarControl::ZoomIn)};
}

// The fixture is built from temp's path and the delegate from the fixture, so the members stand in
// that order: C++ initialises them as declared, whatever the initialiser list says. They are
// destroyed in reverse, so the delegate goes before the fixture it was made from and the folder
// goes last.
struct NavigationFixture {
  NavigationFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {}
  // Loads the window on demand; a test that leaves this out works on a delegate without one. The
  // tests count on repeated calls giving the same window, since they keep a reference to its view
  // and read its pages through later calls.
  FakeMainWindow& window() { return fixture.loadedWindow(*delegate); }
  Navigation& navigation() { return delegate->navigation(); }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
};

TEST(NavigationTest, WindowOpensOnTheShelfWithItsHelpOnTheFirstLaunchOnly) {
  NavigationFixture f;
  FakeMainWindow& window = f.window();
  EXPECT_EQ(f.navigation().selectedTab(), kShelfTab);
  EXPECT_EQ(window.view.currentTab, kShelfTab);
  EXPECT_EQ(window.view.header, kShelfTab);
  EXPECT_EQ(window.view.shelfHelpOverlays, 1);
  EXPECT_EQ(window.view.leftMenuToolTip, localizedString("designFilter-tooltip"));

  NavigationFixture again;
  // Carrying the stored settings over makes the second fixture a later launch, which is why its
  // help count is 0 and not 1. The copy has to come before again.window(), as loading the window
  // is what shows the help.
  again.fixture.settings.values = f.fixture.settings.values;
  EXPECT_EQ(again.window().view.shelfHelpOverlays, 0);
}

TEST(NavigationTest, ToolbarFollowsEachTabAction) {
  struct Case {
    const char* name;
    void (Navigation::*action)();
    int tab;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      // The right-menu button stays as the shelf left it; the pages decide it.
      {"design", &Navigation::designClicked, kDesignTab, {false, true, true, true, false, false, false, false}},
      {"shop", &Navigation::shopTabClicked, kShopTab, {false, true, true, true, false, false, false, false}},
      {"shelf", &Navigation::shelfTabClicked, kShelfTab, {false, true, true, true, true, false, false, false}},
      {"print", &Navigation::printTabClicked, kPrintTab, {true, false, false, false, false, true, true, true}},
  };
  // The four cases share one window and run in order, so each starts from the toolbar the tab
  // before it left. Shelf add, for instance, has to come on for the shelf and go off again for
  // print.
  NavigationFixture f;
  RecordingShellView& view = f.window().view;
  for (const Case& test : cases) {
    (f.navigation().*test.action)();
    EXPECT_EQ(f.navigation().selectedTab(), test.tab) << test.name;
    EXPECT_EQ(view.currentTab, test.tab) << test.name;
    EXPECT_EQ(view.header, test.tab) << test.name;
    EXPECT_EQ(toolbar(view), test.shown) << test.name;
  }
  // The lists are compared whole: loading the window and the clicks on other tabs must add no
  // call, and each web page is reloaded once by its own tab.
  EXPECT_EQ(f.window().pages.design.calls, QStringList{QStringLiteral("reload")});
  EXPECT_EQ(f.window().pages.shop.calls, QStringList{QStringLiteral("reload")});
}

TEST(NavigationTest, TabOutsideTheFourOnlyClosesThePopover) {
  NavigationFixture f;
  RecordingShellView& view = f.window().view;
  f.navigation().designClicked();
  // Neither index belongs to a tab. Design is selected first so that the header and toolbar have a
  // known state to keep, and the close count is read again in each pass because the pass before
  // raised it by one.
  for (int index : {5, -1}) {
    const int closes = view.popoverCloses;
    const auto shown = toolbar(view);
    f.navigation().highlightTab(index);
    EXPECT_EQ(view.popoverCloses, closes + 1) << index;
    EXPECT_EQ(view.header, kDesignTab) << index;
    EXPECT_EQ(toolbar(view), shown) << index;
  }
}

TEST(NavigationTest, PrintTabShowsThePrintStatusViewOutsideModelModeAndEachFacesHelpOnce) {
  NavigationFixture f;
  RecordingShellView& view = f.window().view;
  // Print mode 0 gives the tab its printer status face, mode 1 its model face. The mode is set
  // before the click, since the click decides which face is shown.
  f.delegate->printTabModel().setPrintMode(0);
  f.navigation().printTabClicked();
  EXPECT_TRUE(view.printStatusInPrintTab);
  EXPECT_EQ(view.currentTab, kPrintTab);
  EXPECT_EQ(f.window().pages.printStatus.calls, QStringList{QStringLiteral("loadPrinters")});
  // One flag is recorded for each overlay: true for the status face's help, false for the model
  // face's. The list {true, false} further down therefore means each help came once, in the order
  // the faces were visited.
  EXPECT_EQ(view.printHelpOverlays, QList<bool>{true});
  EXPECT_EQ(f.delegate->printTab().viewDirection(), 5);

  f.navigation().printTabClicked();
  EXPECT_EQ(view.printHelpOverlays.size(), 1);
  f.delegate->printTabModel().setPrintMode(1);
  f.navigation().printTabClicked();
  EXPECT_FALSE(view.printStatusInPrintTab);
  // The model face's help, stored as seen before it shows.
  EXPECT_EQ(view.printHelpOverlays, (QList<bool>{true, false}));
  EXPECT_TRUE(f.fixture.settings.getVelmoraDataforKey(QStringLiteral("com.velmora.firstPrintHelp")).toBool());
  f.navigation().printTabClicked();
  // Both ways to the model face, the tab click and this direct call, are tried after its help was
  // seen, and the list stays at two.
  f.navigation().showPrintTabForModels();
  EXPECT_EQ(view.printHelpOverlays.size(), 2);
}

TEST(NavigationTest, SettingsPageOpensOnceAddsTheOfflinePrinterAndDismissingRedrawsShelfDetails) {
  NavigationFixture f;
  FakeMainWindow& window = f.window();
  window.pages.shelf.showingInfoView = true;
  f.navigation().settingsTabClicked();
  // The second click finds the page open already, so initializeSettingsPage is still recorded only
  // once.
  f.navigation().settingsTabClicked();
  EXPECT_TRUE(f.navigation().isSettingsPageVisible());
  EXPECT_TRUE(window.view.printerSettingsShown);
  EXPECT_EQ(window.pages.printerSettings.calls, QStringList{QStringLiteral("initializeSettingsPage")});
  EXPECT_TRUE(f.delegate->printers().contains(f.delegate->offlinePrinters().offlinePrinter()));

  f.navigation().dismissSettingsView();
  EXPECT_FALSE(f.navigation().isSettingsPageVisible());
  EXPECT_FALSE(window.view.printerSettingsShown);
  EXPECT_EQ(window.pages.shelf.calls.count(QStringLiteral("displayExtents")), 1);
}

// Settings, then Back, on the Print tab: the tab's toolbar comes back whole.
TEST(NavigationTest, BackFromTheSettingsPageKeepsThePrintTabsToolbar) {
  NavigationFixture f;
  FakeMainWindow& window = f.window();
  f.delegate->printTabModel().setPrintMode(1);
  f.navigation().printTabClicked();
  // Preview mode is switched on so that the check after Back can tell whether the trip through
  // Settings reset it.
  f.delegate->printTabModel().setPreviewMode(true);
  const ToolbarControl modelTools[] = {ToolbarControl::ObjectManipulation, ToolbarControl::Preview,
                                       ToolbarControl::CenterAlign, ToolbarControl::Undo, ToolbarControl::ZoomIn};
  // A tool shown after Back only proves something if it was shown before Settings opened, so a
  // missing one stops the test here.
  for (ToolbarControl control : modelTools) ASSERT_TRUE(window.view.shows(control)) << static_cast<int>(control);
  f.navigation().settingsTabClicked();
  // Settings really does take the model tools away; without this check the loop after Back would
  // also pass if the toolbar had never changed.
  EXPECT_FALSE(window.view.shows(ToolbarControl::ObjectManipulation));
  f.navigation().dismissSettingsView();
  for (ToolbarControl control : modelTools) EXPECT_TRUE(window.view.shows(control)) << static_cast<int>(control);
  EXPECT_TRUE(f.delegate->printTabModel().previewMode());

  // On the status page the status page's toolbar.
  f.delegate->printTabModel().setPrintMode(0);
  f.navigation().printTabClicked();
  f.navigation().settingsTabClicked();
  f.navigation().dismissSettingsView();
  // Object manipulation tells the two faces apart: it belongs to the model face only, while
  // Preview is shown on both.
  EXPECT_FALSE(window.view.shows(ToolbarControl::ObjectManipulation));
  EXPECT_TRUE(window.view.shows(ToolbarControl::Preview));
}

TEST(NavigationTest, CartOpensTheStoresCartAndBackGoesBackOnTheWebPages) {
  NavigationFixture f;
  FakeMainWindow& window = f.window();
  // The shop is not the selected tab here, so the press has to switch to it as well as send its
  // page the cart link.
  f.navigation().cartPressed();  // from the shelf
  EXPECT_EQ(f.navigation().selectedTab(), kShopTab);
  EXPECT_TRUE(window.pages.shop.calls.contains(QStringLiteral("linkToRefresh cart_link")));
  f.navigation().backNavigationPressed();
  EXPECT_EQ(window.pages.shop.calls.last(), QStringLiteral("backButtonPressed"));
  // Back goes to the page of the selected tab. After this click the same call must reach the
  // design page, and last() skips the reload that the click itself recorded.
  f.navigation().designClicked();
  f.navigation().backNavigationPressed();
  EXPECT_EQ(window.pages.design.calls.last(), QStringLiteral("backButtonPressed"));
}

TEST(NavigationTest, BeforeTheWindowLoadedOnlyTheStateChanges) {
  // window() is not called in this test, so there is no window to draw in. The tab choice is still
  // remembered, but the settings page does not count as visible.
  NavigationFixture f;
  f.navigation().designClicked();
  f.navigation().settingsTabClicked();
  EXPECT_EQ(f.navigation().selectedTab(), kDesignTab);
  EXPECT_FALSE(f.navigation().isSettingsPageVisible());
}

}  // namespace
