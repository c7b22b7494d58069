/*
 * Builds menu entries of the known types and two unknown ones, and compares the height,
 * selectability and cell item each one gives. An entry is made from a type and a list of values,
 * and it hands out its item on request. Login and cart items take their titles from shared
 * records, so the tests that read those titles reset the records before they build anything.
 */
#include "app/core/shell/RightMenuData.h"

#include <gtest/gtest.h>

#include "app/core/account/SharedLoginState.h"

namespace {

TEST(RightMenuDataTest, EachTypeHasItsHeightSelectabilityAndItem) {
  StoreNavigation::resetSharedRecords();
  struct Case {
    int type;
    int height;
    bool selectable;
    bool hasItem;
    const char* title;
  };
  const Case cases[] = {
      {RightMenuHeader, 17, false, true, "Sort"},
      {RightMenuLogin, 36, true, true, "Login"},
      {RightMenuAppSettings, 36, true, true, "Application Settings"},
      {RightMenuMyAccount, 36, true, true, "My Account"},
      {RightMenuHelp, 36, true, true, "Help"},
      {RightMenuAbout, 36, true, true, "About"},
      {RightMenuShoppingCart, 36, true, true, "0"},
      {RightMenuBlank, 25, false, false, ""},
      {RightMenuCheckBox, 36, true, true, "Sort"},
      {RightMenuRadio, 36, true, true, "Sort"},
      {11, 0, true, false, ""},
      {-1, 0, true, false, ""},
  };
  for (const Case& c : cases) {
    // Every type gets the same values. The header, check box and radio rows show "Sort" from them,
    // while a login row still reads "Login" and a cart row "0".
    RightMenuData data(c.type, {QStringLiteral("Sort"), 1, 0});
    EXPECT_EQ(RightMenuData::heightForType(c.type), c.height) << c.type;
    EXPECT_EQ(RightMenuData::isSelectableType(c.type), c.selectable) << c.type;
    auto item = data.getCellDataForType(c.type);
    // Types 11 and -1 stand for unknown ones: height 0, selectable, yet no item, so a caller must
    // check for null before it uses the result.
    ASSERT_EQ(item != nullptr, c.hasItem) << c.type;
    if (item) {
      EXPECT_EQ(item->getTitle(), QString::fromLatin1(c.title)) << c.type;
    }
  }
}

TEST(RightMenuDataTest, LoginAndCartTitlesFollowTheSharedStateWhenAsked) {
  StoreNavigation::resetSharedRecords();
  RightMenuData login(RightMenuLogin);
  RightMenuData cart(RightMenuShoppingCart);
  auto loginItem = login.getCellDataForType(RightMenuLogin);
  auto cartItem = cart.getCellDataForType(RightMenuShoppingCart);
  // Both items exist before the state changes, so the new titles show that getTitle reads the
  // shared state at the call and keeps no copy.
  SharedLoginState::getSharedInstance().setLoginStateString(QStringLiteral("ana-Logout"));
  CartCount::getSharedInstance().cartCountValue = QStringLiteral("12");
  EXPECT_EQ(loginItem->getTitle(), QStringLiteral("ana-Logout"));
  EXPECT_EQ(cartItem->getTitle(), QStringLiteral("12"));
  StoreNavigation::resetSharedRecords();
  // The login state is put back by its own assignment, so later tests in this process start from a
  // default one.
  SharedLoginState::getSharedInstance() = SharedLoginState();
}

TEST(RightMenuDataTest, CheckBoxAndRadioItemsAreMadeOnceAndKeepTheirState) {
  RightMenuData box(RightMenuCheckBox, {QStringLiteral("3D Files"), true, false});
  auto first = box.getCellDataForType(RightMenuCheckBox);
  EXPECT_TRUE(first->getsState());
  EXPECT_EQ(first->getsType(), 0);
  first->setsState(false);
  auto again = box.getCellDataForType(RightMenuCheckBox);
  // The second request returns the same object, which is why the state set to false through the
  // first pointer is still false here.
  EXPECT_EQ(again, first);
  EXPECT_FALSE(again->getsState());

  RightMenuData radio(RightMenuRadio, {QStringLiteral("Name"), true});
  auto item = radio.getCellDataForType(RightMenuRadio);
  EXPECT_EQ(item->getTitle(), QStringLiteral("Name"));
  EXPECT_EQ(item->getsType(), 1);
  EXPECT_EQ(radio.getCellDataForType(RightMenuRadio), item);

  // Other kinds are made anew each time.
  RightMenuData header(RightMenuHeader, {QStringLiteral("Filter")});
  EXPECT_NE(header.getCellDataForType(RightMenuHeader), header.getCellDataForType(RightMenuHeader));
}

}  // namespace
