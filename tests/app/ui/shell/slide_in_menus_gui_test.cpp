/*
 * Clicks through the rows of the right and left slide-in menus and checks what reaches their
 * delegates. Each test fills a menu, refreshes and shows it, then lets events run so that the rows
 * have positions to click. Both menus keep a row's check state under Qt::UserRole + 1 and report a
 * click below the rows as a mouse down on the panel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "app/core/shell/StoreLinks.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/RightMenuView.h"

namespace {

struct RightDelegate : RightMenuDelegate {
  void didpressLoginLogoutButton(QWidget*) override { ++logins; }
  void didSelectCellAtIndex(int row, RightMenuData&) override { rows.push_back(row); }
  void mouseDownRightMenuView() override { ++mouseDowns; }
  int logins = 0;
  int mouseDowns = 0;
  std::vector<int> rows;
};

// Item rectangles are in viewport coordinates, so the click goes to the viewport. The table must
// already be laid out, or the centre would not lie on the row.
void clickRow(QListWidget* table, int row) {
  const QRect rect = table->visualItemRect(table->item(row));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

TEST(RightMenuViewGuiTest, ClicksOnRowsReachTheDelegateAndOnTheEmptyAreaCloseThePanel) {
  StoreNavigation::resetSharedRecords();
  RightMenuView view;
  RightDelegate delegate;
  view.setDelegate(&delegate);
  view.resize(282, 400);
  view.populateRightMenuValuesWithArray(
      {std::make_shared<RightMenuData>(RightMenuHeader, QVariantList{QStringLiteral("Filter")}),
       std::make_shared<RightMenuData>(RightMenuCheckBox, QVariantList{QStringLiteral("3D Files"), true, 0}),
       std::make_shared<RightMenuData>(RightMenuLogin), std::make_shared<RightMenuData>(RightMenuShoppingCart)});
  view.refresh();
  view.show();
  QApplication::processEvents();

  QListWidget* table = view.rightMenuTableView();
  ASSERT_EQ(table->count(), 4);
  EXPECT_EQ(table->item(3)->text(), QStringLiteral("Shopping Cart (0)"));
  EXPECT_EQ(table->item(0)->sizeHint().height(), 17);

  clickRow(table, 0);  // a header: nothing
  clickRow(table, 1);  // the check box flips
  clickRow(table, 2);  // the login row
  // The login row is reported twice, as a selected row and as a login press; the header is not
  // reported at all.
  EXPECT_EQ(delegate.rows, (std::vector<int>{1, 2}));
  EXPECT_EQ(delegate.logins, 1);
  // The box was filled in as checked, so one click leaves it unchecked.
  EXPECT_FALSE(table->item(1)->data(Qt::UserRole + 1).toBool());
  EXPECT_TRUE(table->selectedItems().isEmpty());

  // The panel is 400 pixels high and its four rows end well above 390, so this point hits no item.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 390));
  EXPECT_EQ(delegate.mouseDowns, 1);
}

struct LeftDelegate : LeftMenuViewDelegate {
  void linkToRefresh(const QString& link) override { links.append(link); }
  void mouseDownLeftMenuView() override { ++mouseDowns; }
  QStringList links;
  int mouseDowns = 0;
};

TEST(LeftMenuViewGuiTest, ClickingAFilterRowFlipsItsBoxAndLoadsTheFilteredFeed) {
  // The feed address already has a query, so the filter's parameters must be joined with an
  // ampersand, not a second question mark.
  const FixedStoreLinks links(QStringLiteral("https://store.example.test/feed?x=1"),
                              {QStringLiteral("store.example.test")});
  LeftMenuView view(links);
  LeftDelegate delegate;
  view.setDelegate(&delegate);
  view.resize(282, 400);
  LeftMenuFilters filter;
  filter.filterID = QStringLiteral("F1");
  filter.fileterValue = QStringLiteral("<i>Vases</i>");
  view.populateFiltersWithArray({filter});
  view.refresh();
  view.show();
  QApplication::processEvents();

  QListWidget* table = view.leftMenuTableView();
  // One filter gives two rows, because the view puts its own header first.
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(table->item(1)->text(), QStringLiteral("<i>Vases</i>"));
  clickRow(table, 0);  // the "Filters" header
  clickRow(table, 1);
  EXPECT_TRUE(table->item(1)->data(Qt::UserRole + 1).toBool());
  // The link may arrive after the click has returned, so the event loop runs for up to five
  // seconds until it does.
  QTRY_COMPARE_WITH_TIMEOUT(delegate.links.size(), 1, 5000);
  // The data parameter is the filter's ID, F1, and not the text its row shows.
  EXPECT_EQ(delegate.links[0], QStringLiteral("https://store.example.test/feed?x=1&type=nimra&data=F1"));

  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 390));
  EXPECT_EQ(delegate.mouseDowns, 1);
}

}  // namespace
