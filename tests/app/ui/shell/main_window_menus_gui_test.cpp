// The main window's slide-in menus and right-menu entries: out of sight and
// hidden at start, one side at a time, laid out again with the window, and
// each entry reaching its page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include "app/core/shell/Navigation.h"
#include "app/core/shell/RightMenuData.h"
#include "app/ui/shell/LeftMenuView.h"
#include "app/ui/shell/MainWindowToolbar.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/shell/QRNHoverControls.h"
#include "app/ui/shell/RightMenuView.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

QRect workingArea(AppWindowController& c) {
  // The area under the toolbar, in the window's content coordinates.
  QWidget* tabs = c.appTabView()->parentWidget();
  return QRect(0, tabs->y(), tabs->width(), tabs->height());
}

bool settled(QWidget* panel, const QRect& frame) { return panel->geometry() == frame; }

TEST(MainWindowMenusGuiTest, PanelsStayHiddenUntilTheirButtonAndOneSideSlidesInAtATime) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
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
  AppWindowController& c = *f.controller;
  auto link = [](const char* id, const char* url) {
    RightMenuAccounts account;
    account.accountID = QString::fromLatin1(id);
    account.url = QString::fromLatin1(url);
    return makeRightMenuLink(account);
  };
  struct Case {
    RightMenuData entry;
    int tab;              // the tab shown after the choice
    QString shopCall;     // the store page's last call
  };
  const Case cases[] = {
      {RightMenuData(RightMenuShoppingCart), kShopTab, QStringLiteral("linkToRefresh cart_link")},
      {link("ordercartridges", "https://store.test/x"), kShopTab, QStringLiteral("linkToRefresh ordercatridgesLink")},
      {link("orders", "https://store.test/orders"), kShopTab, QStringLiteral("linkToRefresh https://store.test/orders")},
  };
  for (Case c2 : cases) {
    f.delegate->navigation().shelfTabClicked();
    f.pages.shop->calls.clear();
    c.didSelectCellAtIndex(0, c2.entry);
    EXPECT_EQ(c.getCurrentTab(), c2.tab);
    ASSERT_FALSE(f.pages.shop->calls.isEmpty());
    EXPECT_EQ(f.pages.shop->calls.last(), c2.shopCall);
  }
  // The site's policy pages open in the browser, not in the store tab.
  f.delegate->navigation().shelfTabClicked();
  f.pages.shop->calls.clear();
  RightMenuData privacy = link("privacypolicy", "https://site.test/privacy");
  c.didSelectCellAtIndex(0, privacy);
  EXPECT_EQ(c.getCurrentTab(), kShelfTab);
  EXPECT_TRUE(f.pages.shop->calls.isEmpty());
  EXPECT_TRUE(f.fixture.openedUrls.contains(QUrl(QStringLiteral("https://site.test/privacy"))));
}

}  // namespace
