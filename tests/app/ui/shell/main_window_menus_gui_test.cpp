// The main window's slide-in menus and right-menu entries: out of sight and
// hidden at start, one side at a time, laid out again with the window, and
// each entry reaching its page; the main menu following the tab shown; the
// selected tab's header under the pointer; the toolbar's object tools after
// a selection in the print tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTest>

#include <functional>

#include "app/core/print/PrintTabObjectTools.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/RightMenuData.h"
#include "app/ui/common/BlockingViews.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/shell/BlockingOverlays.h"
#include "app/ui/shell/MainWindowToolbar.h"
#include "app/ui/shell/WindowShellView.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

QRect workingArea(MainWindowShell& c) {
  // The area under the toolbar, in the window's content coordinates.
  QWidget* tabs = c.appTabView()->parentWidget();
  return QRect(0, tabs->y(), tabs->width(), tabs->height());
}

bool settled(QWidget* panel, const QRect& frame) { return panel->geometry() == frame; }

QAction* menuEntry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

TEST(MainWindowMenusGuiTest, PanelsStayHiddenUntilTheirButtonAndOneSideSlidesInAtATime) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  // Nothing lies over the tabs at start: the account menu is made with the
  // window and stays out of sight.
  RightMenuView* right = c.rightMenuView();
  for (QWidget* panel : std::initializer_list<QWidget*>{right, c.leftMenuPanelView(), c.leftMenuShelfPanelView()}) {
    EXPECT_FALSE(panel->isVisible());
  }
  EXPECT_GE(right->x(), workingArea(c).width() + 2);

  c.toolbar()->didPressRightMenuButton(c.optionView()->rightMenuPanelDisplayButton());
  EXPECT_TRUE(right->isDisplayed());
  EXPECT_TRUE(right->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(settled(right, workingArea(c).adjusted(0, 0, 2, 0)), 5000);

  // The shelf's left panel closes the right menu.
  c.toolbar()->didPressLeftMenuButton(c.optionView()->leftMenuPanelDisplayButton());
  RightMenuView* shelfPanel = c.leftMenuShelfPanelView();
  EXPECT_TRUE(shelfPanel->isDisplayed());
  EXPECT_FALSE(right->isDisplayed());
  QTRY_VERIFY_WITH_TIMEOUT(!right->isVisible(), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(settled(shelfPanel, workingArea(c)), 5000);

  // A resize keeps the slid-in panel over the whole area and the hidden
  // menu just beyond the right edge.
  c.window()->resize(1200, 800);
  QTRY_VERIFY_WITH_TIMEOUT(settled(shelfPanel, workingArea(c)), 5000);
  EXPECT_EQ(right->x(), workingArea(c).width() + 2);

  // Its button again slides it out.
  c.toolbar()->didPressLeftMenuButton(c.optionView()->leftMenuPanelDisplayButton());
  EXPECT_FALSE(shelfPanel->isDisplayed());
  QTRY_VERIFY_WITH_TIMEOUT(!shelfPanel->isVisible(), 5000);
}

TEST(MainWindowMenusGuiTest, RightMenuEntriesReachTheirPages) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  auto link = [](const char* id, const char* url) {
    RightMenuAccounts account;
    account.accountID = QString::fromLatin1(id);
    account.url = QString::fromLatin1(url);
    return makeRightMenuLink(account);
  };
  struct Case {
    RightMenuData entry;
    int tab;           // the tab shown after the choice
    QString shopCall;  // the store page's last call
  };
  const Case cases[] = {
      {RightMenuData(RightMenuShoppingCart), kShopTab, QStringLiteral("linkToRefresh cart_link")},
      {link("ordercartridges", "https://store.test/x"), kShopTab, QStringLiteral("linkToRefresh ordercatridgesLink")},
      {link("orders", "https://store.test/orders"), kShopTab,
       QStringLiteral("linkToRefresh https://store.test/orders")},
  };
  for (Case c2 : cases) {
    f.delegate->navigation().shelfTabClicked();
    f.pages.shop->calls.clear();
    c.rightMenu().didSelectCellAtIndex(0, c2.entry);
    EXPECT_EQ(c.getCurrentTab(), c2.tab);
    ASSERT_FALSE(f.pages.shop->calls.isEmpty());
    EXPECT_EQ(f.pages.shop->calls.last(), c2.shopCall);
  }
  // The site's policy pages open in the browser, not in the store tab.
  f.delegate->navigation().shelfTabClicked();
  f.pages.shop->calls.clear();
  RightMenuData privacy = link("privacypolicy", "https://site.test/privacy");
  c.rightMenu().didSelectCellAtIndex(0, privacy);
  EXPECT_EQ(c.getCurrentTab(), kShelfTab);
  EXPECT_TRUE(f.pages.shop->calls.isEmpty());
  EXPECT_TRUE(f.fixture.openedUrls.contains(QUrl(QStringLiteral("https://site.test/privacy"))));
}

TEST(MainWindowMenusGuiTest, TheMainMenuFollowsTheTabShown) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  QStringList titles;
  for (QAction* menu : c.window()->menuBar()->actions()) titles.append(menu->text());
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Velmora Print"), QStringLiteral("File"), QStringLiteral("Edit"),
                                 QStringLiteral("View"), QStringLiteral("Tools"), QStringLiteral("Help")}));
  Navigation& navigation = f.delegate->navigation();
  f.delegate->printTabModel().setPrintMode(1);
  navigation.printTabClicked();
  QAction* zoomIn = c.printTabView()->menuAction(QStringLiteral("Zoom In"));
  ASSERT_NE(zoomIn, nullptr);
  QAction* view = c.mainMenu(QStringLiteral("View"))->menuAction();
  QAction* edit = c.mainMenu(QStringLiteral("Edit"))->menuAction();

  QAction* add = menuEntry(c.mainMenu(QStringLiteral("File")), QStringLiteral("Add..."));
  ASSERT_NE(add, nullptr);

  struct Case {
    void (Navigation::*show)();
    bool viewTitle, zoom, editTitle, adding;
  };
  const Case cases[] = {
      {&Navigation::printTabClicked, true, true, true, false},
      // The design tab disables the entries, the store tab the menus too.
      {&Navigation::designClicked, true, false, true, false},
      {&Navigation::shopTabClicked, false, false, true, false},
      // The shelf answers its own entries, not the print tab's.
      {&Navigation::shelfTabClicked, true, false, true, true},
      {&Navigation::printTabClicked, true, true, true, false},
  };
  for (const Case& test : cases) {
    (navigation.*test.show)();
    const int tab = c.getCurrentTab();
    EXPECT_EQ(view->isEnabled(), test.viewTitle) << tab;
    EXPECT_EQ(zoomIn->isEnabled(), test.zoom) << tab;
    EXPECT_EQ(edit->isEnabled(), test.editTitle) << tab;
    EXPECT_EQ(add->isEnabled(), test.adding) << tab;
  }
  navigation.shelfTabClicked();
  add->trigger();
  EXPECT_TRUE(f.pages.shelf->calls.contains(QStringLiteral("performMenuItem Add...")));
}

void hover(QWidget* widget, bool entering) {
  if (entering) {
    const QPointF local(2, 2);
    QEnterEvent event(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
  } else {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  }
}

TEST(MainWindowMenusGuiTest, OnlyTheSelectedTabsHeaderFollowsThePointer) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  auto button = [&c](const char* name) { return c.window()->findChild<QPushButton*>(QLatin1String(name)); };
  const QColor hovered(0x63, 0xBA, 0xA9);
  const QColor selected(0x55, 0xA1, 0x95);
  const QColor plain(0, 0, 0);
  ASSERT_EQ(c.getCurrentTab(), kShelfTab);

  hover(button("shelfTab"), true);
  EXPECT_EQ(c.headerColor(kShelfTab), hovered);
  hover(button("shelfTab"), false);
  EXPECT_EQ(c.headerColor(kShelfTab), selected);
  // Another tab's button changes nothing.
  hover(button("designTab"), true);
  EXPECT_EQ(c.headerColor(kDesignTab), plain);
  EXPECT_EQ(c.headerColor(kShelfTab), selected);

  // The cancel-transfer box follows its button on any tab.
  hover(c.overlays().blockingPopup()->cancelTransferBtn, true);
  EXPECT_EQ(c.overlays().blockingPopup()->cancelFill(), hovered);
  hover(c.overlays().blockingPopup()->cancelTransferBtn, false);
  EXPECT_EQ(c.overlays().blockingPopup()->cancelFill(), selected);
}

// A window whose settings panel is a plain widget; the panel's callback
// for another server environment is kept.
struct PanelPages : FakePageFactory {
  QWidget* makeAppSettingsView(const MainWindowParts&, QWidget* parent, std::function<void(int)> changed) override {
    environmentChanged = std::move(changed);
    return new QWidget(parent);
  }
  std::function<void(int)> environmentChanged;
};

TEST(MainWindowMenusGuiTest, TheSettingsEntryOpensThePanelAndAnotherEnvironmentReloadsThePages) {
  WindowFixture f(false);
  PanelPages pages;
  f.controller = std::make_unique<MainWindowShell>(f.delegate->mainWindowParts(), pages);
  f.controller->setSession(f.delegate->makeSessionFlow(f.controller->sessionView()));
  MainWindowShell& c = *f.controller;
  c.window()->resize(1000, 700);
  QAction* settings = menuEntry(c.applicationMenu(), QStringLiteral("Settings"));
  ASSERT_NE(settings, nullptr);
  settings->trigger();
  ASSERT_NE(c.appSettingView(), nullptr);
  EXPECT_TRUE(c.appSettingView()->isVisibleTo(c.window()));
  ASSERT_TRUE(pages.environmentChanged);

  pages.design->calls.clear();
  pages.shop->calls.clear();
  pages.shelf->calls.clear();
  pages.environmentChanged(2);
  // The start pages of the new environment, not the last navigation.
  EXPECT_EQ(pages.shop->calls, QStringList{QStringLiteral("refresh")});
  EXPECT_EQ(pages.design->calls, QStringList{QStringLiteral("refresh")});
  EXPECT_EQ(pages.shelf->calls, QStringList{QStringLiteral("reloadShelf")});
}

TEST(MainWindowMenusGuiTest, TheShelfPanelSortsAndFiltersAndAClickNoViewTakesSlidesItOut) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  c.toolbar()->didPressLeftMenuButton(c.optionView()->leftMenuPanelDisplayButton());
  ASSERT_TRUE(c.leftMenuShelfPanelView()->isDisplayed());
  // Sort (Name, Date) and Filter (3D Files, Print Files); a choice goes to
  // the shelf.
  RightMenuList& shelfMenu = c.leftMenuShelfPanelView()->list();
  EXPECT_EQ(shelfMenu.numberOfRows(), 6);
  shelfMenu.selectRow(1);
  EXPECT_TRUE(f.pages.shelf->calls.contains(QStringLiteral("didSelectShelfMenuEntry")));

  QTest::mouseClick(c.window()->centralWidget(), Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_FALSE(c.leftMenuShelfPanelView()->isDisplayed());
}

TEST(MainWindowMenusGuiTest, ObjectToolsFollowThePrintTabsSelection) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  OptionView& toolbar = *c.optionView();
  // On the shelf nothing selected leaves the centre-align button hidden.
  c.shellView().setToolbarControlShown(ToolbarControl::CenterAlign, false);
  f.delegate->printTab().logic().didSelectObject(-1);
  EXPECT_FALSE(toolbar.isControlShown(toolbar.center_align_button()));

  f.delegate->printTabModel().setPrintMode(1);
  f.delegate->navigation().printTabClicked();
  f.delegate->printTab().logic().didSelectObject(0);
  for (QWidget* tool : std::initializer_list<QWidget*>{toolbar.deleteButton(), toolbar.scaleModelButton(),
                                                       toolbar.translateModelButton(), toolbar.rotateModelButton()}) {
    EXPECT_TRUE(tool->isEnabled());
  }
  c.shellView().setToolbarControlShown(ToolbarControl::CenterAlign, false);
  f.delegate->printTab().logic().didSelectObject(-1);
  EXPECT_TRUE(toolbar.isControlShown(toolbar.center_align_button()));
  EXPECT_FALSE(toolbar.rotateModelButton()->isEnabled());
  EXPECT_FALSE(f.delegate->printTab().tools().moveEnabled());
}

// Counts how often the object tools tell their buttons that they changed.
struct CountingToolsScreen : ObjectToolsScreen {
  void showManipulationPopover(ObjectManipulationViewController&) override {}
  void closeManipulationPopover() override {}
  void toolsChanged() override { ++changes; }
  int changes = 0;
};

TEST(MainWindowMenusGuiTest, AClearedSelectionTurnsTheToolsOffOnce) {
  // The print tab closes the tools' popover and turns them off itself; the
  // window only shows the toolbar, so each way the selection is cleared
  // does each of the two once, and the tools' buttons hear of each once.
  const struct {
    const char* name;
    std::function<void(PrintTabModel&)> clear;
  } cases[] = {
      {"nothing selected", [](PrintTabModel& tab) { tab.didSelectObject(-1); }},
      {"selection hidden", [](PrintTabModel& tab) { tab.selectHideTranslationControl(false); }},
      {"models removed", [](PrintTabModel& tab) { tab.deleteSelectedModels({}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingToolsScreen screen;
    WindowFixture f;
    PrintTabViewController& printTab = f.delegate->printTab();
    f.delegate->navigation().printTabClicked();
    printTab.tools().setScreen(&screen);
    c.clear(printTab.logic());
    EXPECT_EQ(screen.changes, 2);
    EXPECT_FALSE(printTab.tools().moveEnabled());
    OptionView& toolbar = *f.controller->optionView();
    EXPECT_FALSE(toolbar.rotateModelButton()->isEnabled());
    EXPECT_TRUE(toolbar.isControlShown(toolbar.center_align_button()));
  }
}

}  // namespace
