// The main window's rules for its controls: the object tools after a
// selection in the print tab, the tab headers under the pointer, and the
// pages after a change of server environment.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/print/ObjectToolsControl.h"
#include "app/core/shell/ServerEnvironmentSwitch.h"
#include "app/core/shell/TabHeaderHover.h"

namespace {

TEST(ObjectToolsControlTest, SelectionSwitchesTheToolsAndOnlyThePrintTabShowsCentreAlign) {
  struct Case {
    int selected;
    int tab;
    bool off, enabled, centre, menus, selectedFlag;
  };
  const Case cases[] = {
      // Nothing selected on the shelf: modes off, centre-align left alone.
      {-1, 2, true, false, false, false, false},
      // Nothing selected on the print tab: it shows centre-align.
      {-1, 3, true, false, true, true, false},
      // A selection enables the tools whatever the tab.
      {0, 3, false, true, false, true, true},
      {4, 2, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    const ObjectToolsControl got = ObjectToolsControl::translationViewControl(c.selected, c.tab);
    EXPECT_EQ(got.toolsOff, c.off) << c.selected << " on " << c.tab;
    EXPECT_EQ(got.toolsEnabled, c.enabled) << c.selected << " on " << c.tab;
    EXPECT_EQ(got.showCenterAlign, c.centre) << c.selected << " on " << c.tab;
    EXPECT_EQ(got.updateMenuItems, c.menus) << c.selected << " on " << c.tab;
    EXPECT_EQ(got.areObjectsSelected, c.selectedFlag) << c.selected << " on " << c.tab;
  }
}

TEST(TabHeaderHoverTest, OnlyTheSelectedTabsHeaderAndTheCancelBoxFollowThePointer) {
  using TabHeaderHover::hoverChange;
  using TabHeaderHover::kCancelTransfer;
  struct Case {
    int control, tab;
    bool hovering;
    int header;  // -1: nothing changes
    const char* color;
  };
  const Case cases[] = {
      {0, 0, true, 0, "63BAA9"},
      {0, 0, false, 0, "55A195"},
      {3, 3, true, 3, "63BAA9"},
      // The design button while the store tab is selected changes nothing.
      {0, 1, true, -1, nullptr},
      {2, 3, false, -1, nullptr},
      {kCancelTransfer, 1, true, kCancelTransfer, "63BAA9"},
      {kCancelTransfer, 2, false, kCancelTransfer, "55A195"},
      // No tab selected yet.
      {1, -1, true, -1, nullptr},
  };
  for (const Case& c : cases) {
    const auto change = hoverChange(c.control, c.tab, c.hovering);
    if (c.header == -1) {
      EXPECT_FALSE(change.has_value()) << c.control << " on " << c.tab;
      continue;
    }
    ASSERT_TRUE(change.has_value()) << c.control << " on " << c.tab;
    EXPECT_EQ(change->header, c.header);
    EXPECT_EQ(change->color, QLatin1String(c.color));
  }
}

// Pages that write their calls into one list, to see the order.
struct OrderedWebPage : WebPage {
  OrderedWebPage(QStringList& log, const char* name) : log(log), name(QLatin1String(name)) {}
  void reloadPage() override { log.append(name + QStringLiteral(" reload")); }
  void refresh() override { log.append(name + QStringLiteral(" refresh")); }
  void hideDisconnect() override {}
  void showDisconnect() override {}
  void linkToRefresh(const QString&) override {}
  void backButtonPressed() override {}
  QStringList& log;
  QString name;
};

struct OrderedShelfPage : ShelfPage {
  explicit OrderedShelfPage(QStringList& log) : log(log) {}
  void didopenShelf() override {}
  void reloadShelf() override { log.append(QStringLiteral("shelf reload")); }
  void skipToShelfView() override {}
  void skipClicked() override {}
  void startSyncingShelf() override {}
  bool isShowingInfoView() const override { return false; }
  void displayExtents() override {}
  void setIsKorvoFileSelected(bool) override {}
  bool promptForReplaceExistingModels() override { return true; }
  QStringList& log;
};

TEST(ServerEnvironmentSwitchTest, StoreAndDesignLoadTheirStartPagesThenTheShelfReloads) {
  QStringList log;
  OrderedWebPage design(log, "design");
  OrderedWebPage shop(log, "shop");
  OrderedShelfPage shelf(log);
  ServerEnvironmentSwitch::didSelectSegmentIndex({&design, &shop, &shelf, nullptr, nullptr});
  EXPECT_EQ(log, (QStringList{QStringLiteral("shop refresh"), QStringLiteral("design refresh"),
                              QStringLiteral("shelf reload")}));
  // A window without pages has nothing to refresh.
  ServerEnvironmentSwitch::didSelectSegmentIndex({});
}

}  // namespace
