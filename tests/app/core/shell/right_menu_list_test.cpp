/*
 * Drives the right menu's list without a window: a test fills it with entries, chooses rows by
 * number, and reads back the cells and the calls its delegate got. Radio rows share one chosen row
 * held by the list, while a check box keeps its state in its own entry. Page links form a
 * changeable tail after the fixed entries. The fixture sets the delegate and resets the shared
 * records before each test, as the cart row's text comes from them.
 */
#include "app/core/shell/RightMenuList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Calls of different kinds go into one vector, so their order can be compared too; those without a
// row note -1.
struct RightMenuRecorder : RightMenuDelegate {
  void didpressLoginLogoutButton(QWidget*) override { calls.emplace_back("login", -1); }
  void didSelectCellAtIndex(int row, RightMenuData&) override { calls.emplace_back("select", row); }
  void mouseDownRightMenuView() override { calls.emplace_back("mouseDown", -1); }
  std::vector<std::pair<std::string, int>> calls;
};

std::shared_ptr<RightMenuData> entry(int type, QVariantList values = {}) {
  return std::make_shared<RightMenuData>(type, std::move(values));
}

// The shelf's sort and filter panel.
RightMenuEntries shelfPanel() {
  // The tests rely on these positions: headers at 0 and 3, radios at 1 and 2, check boxes at 4 and
  // 5. A radio's second value is its type, where 0 marks the one that starts on; a check box's
  // second value is its state.
  return {entry(RightMenuHeader, {QStringLiteral("Sort")}),
          entry(RightMenuRadio, {QStringLiteral("Name"), 1}),
          entry(RightMenuRadio, {QStringLiteral("Date"), 0}),
          entry(RightMenuHeader, {QStringLiteral("Filter")}),
          entry(RightMenuCheckBox, {QStringLiteral("3D Files"), true, 0}),
          entry(RightMenuCheckBox, {QStringLiteral("Print Files"), true, 1})};
}

RightMenuEntries pageLinks(std::initializer_list<const char*> ids) {
  RightMenuEntries links;
  for (const char* id : ids) {
    RightMenuAccounts account;
    account.accountID = QString::fromLatin1(id);
    account.accountValue = QString::fromLatin1(id).toUpper();
    // The title is the id in upper case, so "designs" must show as "DESIGNS", and a cell that
    // showed the id instead would fail.
    links.push_back(std::make_shared<RightMenuData>(makeRightMenuLink(account)));
  }
  return links;
}

void showAll(RightMenuList& list) {
  // Asks for every cell from the top down, as a view would when it draws the list; the radio tests
  // do this before they read the chosen row.
  for (int row = 0; row < list.numberOfRows(); ++row) list.cellForRow(row);
}

class RightMenuListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreNavigation::resetSharedRecords();
    list.setDelegate(&delegate);
  }
  RightMenuList list;
  RightMenuRecorder delegate;
};

TEST_F(RightMenuListTest, FirstRadioOfTypeZeroStartsOnAndChoosingItAgainKeepsItAndTellsTheDelegate) {
  list.populateRightMenuValuesWithArray(shelfPanel());
  showAll(list);
  EXPECT_EQ(list.rightMenuToggleSelectedrow(), 2);
  EXPECT_EQ(list.cellForRow(2).radioImage, QStringLiteral("radio_on_white.png"));
  EXPECT_EQ(list.cellForRow(1).radioImage, QStringLiteral("radio_off_white.png"));

  // Row 2 is already on. Choosing it again must not switch it off, yet the delegate is still told,
  // hence two calls in the expected list.
  list.selectRow(2);
  EXPECT_EQ(list.rightMenuToggleSelectedrow(), 2);
  list.selectRow(1);
  EXPECT_EQ(list.rightMenuToggleSelectedrow(), 1);
  EXPECT_EQ(list.cellForRow(2).radioImage, QStringLiteral("radio_off_white.png"));
  const std::vector<std::pair<std::string, int>> expected = {{"select", 2}, {"select", 1}};
  EXPECT_EQ(delegate.calls, expected);
}

TEST_F(RightMenuListTest, WithoutADefaultRadioNoneIsOnUntilOneIsChosen) {
  list.populateRightMenuValuesWithArray(
      {entry(RightMenuRadio, {QStringLiteral("Name"), 1}), entry(RightMenuRadio, {QStringLiteral("Size"), 1})});
  showAll(list);
  // Both radios have type 1, so no row is on by default and the list reports kNoRow.
  EXPECT_EQ(list.rightMenuToggleSelectedrow(), RightMenuList::kNoRow);
  list.selectRow(1);
  EXPECT_EQ(list.cellForRow(0).radioImage, QStringLiteral("radio_off_white.png"));
  EXPECT_EQ(list.cellForRow(1).radioImage, QStringLiteral("radio_on_white.png"));
}

TEST_F(RightMenuListTest, ChoosingACheckBoxFlipsItOnceAndTellsTheDelegateOnce) {
  list.populateRightMenuValuesWithArray(shelfPanel());
  list.selectRow(4);
  // The box starts checked, so one flip gives false; a second flip within the same press would
  // bring it back to true.
  EXPECT_FALSE(list.cellForRow(4).checked);
  EXPECT_TRUE(list.cellForRow(5).checked);
  const std::vector<std::pair<std::string, int>> once = {{"select", 4}};
  EXPECT_EQ(delegate.calls, once);
  list.selectRow(4);
  EXPECT_TRUE(list.cellForRow(4).checked);

  // A press on the box itself sets the state it shows.
  list.checkPressed(5, false);
  EXPECT_FALSE(list.cellForRow(5).checked);
  // Two row choices and one press on the box make three calls, so checkPressed tells the delegate
  // as well.
  EXPECT_EQ(delegate.calls.size(), 3u);
}

TEST_F(RightMenuListTest, HeadersBlankRowsAndRowsOutsideTheListCannotBeChosen) {
  list.populateRightMenuValuesWithArray(
      {entry(RightMenuHeader, {QStringLiteral("Sort")}), entry(RightMenuBlank), entry(RightMenuHelp)});
  // Rows 0 and 1 are the header and the blank row, and -1, 3 and 99 lie outside the three rows.
  // Row 2, the help entry, is left out because it can be chosen.
  for (int row : {-1, 0, 1, 3, 99}) {
    EXPECT_FALSE(list.shouldSelectRow(row)) << row;
    list.selectRow(row);
    EXPECT_EQ(list.heightOfRow(row), row == 0 ? 17 : row == 1 ? 25 : 0) << row;
  }
  EXPECT_TRUE(delegate.calls.empty());
  EXPECT_TRUE(list.isGroupRow(0));
  EXPECT_FALSE(list.isGroupRow(1));
  EXPECT_TRUE(list.cellForRow(99).identifier.isEmpty());
}

TEST_F(RightMenuListTest, ASecondPageReplacesTheFirstPagesLinksAfterTheFixedEntries) {
  list.populateRightMenuValuesWithArray(
      {entry(RightMenuLogin), entry(RightMenuAppSettings), entry(RightMenuHelp), entry(RightMenuAbout)});
  list.insertInRightMenuValues(pageLinks({"orders", "wishlist"}));
  list.insertInRightMenuValues(pageLinks({"designs"}));
  // Four fixed entries and one link of the second page make five; had the first page's two links
  // stayed, there would be seven.
  ASSERT_EQ(list.numberOfRows(), 5);
  EXPECT_EQ(list.values()[0]->rigthMenuType, RightMenuLogin);
  EXPECT_EQ(list.values()[3]->rigthMenuType, RightMenuAbout);
  EXPECT_EQ(list.cellForRow(4).text, QStringLiteral("DESIGNS"));
  // An empty page still removes the links before it and leaves the fixed entries.
  list.insertInRightMenuValues({});
  EXPECT_EQ(list.numberOfRows(), 4);
}

TEST_F(RightMenuListTest, LoginRowAsksForTheLoginFirstAndCartRowShowsTheCount) {
  list.populateRightMenuValuesWithArray({entry(RightMenuLogin), entry(RightMenuShoppingCart)});
  list.selectRow(0);
  const std::vector<std::pair<std::string, int>> expected = {{"login", -1}, {"select", 0}};
  EXPECT_EQ(delegate.calls, expected);

  EXPECT_EQ(list.cellForRow(1).text, QStringLiteral("Shopping Cart (0)"));
  CartCount::getSharedInstance().cartCountValue = QStringLiteral("3");
  // The cell is built from the count at the moment of the call, so the list need not be filled
  // again after a change.
  EXPECT_EQ(list.cellForRow(1).text, QStringLiteral("Shopping Cart (3)"));
  StoreNavigation::resetSharedRecords();
}

TEST_F(RightMenuListTest, StatesLiveInTheRecordsAndTheRadioRowStaysWhenTheListIsRefilled) {
  // The panel is kept in a variable so that the same entry objects go in twice; a second
  // shelfPanel() call makes new ones.
  RightMenuEntries panel = shelfPanel();
  list.populateRightMenuValuesWithArray(panel);
  showAll(list);
  list.selectRow(1);
  list.selectRow(4);
  list.populateRightMenuValuesWithArray(panel);
  EXPECT_EQ(list.rightMenuToggleSelectedrow(), 1);
  EXPECT_FALSE(list.cellForRow(4).checked);
  // New entries bring their initial states, so row 4 is checked again although it was switched off
  // in the old ones.
  list.populateRightMenuValuesWithArray(shelfPanel());
  EXPECT_TRUE(list.cellForRow(4).checked);
}

}  // namespace
