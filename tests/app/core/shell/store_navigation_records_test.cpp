/*
 * Tests the records behind the store navigation: how flag attributes are read, which accounts
 * become menu links, and how a link entry is filled from its account. The cart count and the
 * menu's accounts live in one shared set, reached through each record's own accessor or through
 * sharedRecords. That set outlives a single test, so the test that changes it resets it at both
 * ends.
 */
#include "app/core/shell/StoreNavigationRecords.h"

#include <gtest/gtest.h>

#include "app/core/shell/RightMenuData.h"

namespace {

TEST(StoreNavigationRecordsTest, FlagAttributesChangeTheFlagOnlyForExactlyTrueOrFalse) {
  struct Case {
    const char* value;
    bool from;
    bool expected;
  };
  // Values that must be refused start from the flag they would change if they were accepted:
  // "TRUE" starts from false and must leave it false, "False" starts from true and must leave it
  // true. An empty value is tried from both sides, and " true" shows that spaces are not trimmed.
  const Case cases[] = {
      {"true", false, true}, {"false", true, false}, {"TRUE", false, false}, {"False", true, true},
      {"", true, true},      {"", false, false},     {"yes", false, false},  {" true", false, false},
  };
  for (const Case& c : cases) {
    bool flag = c.from;
    StoreNavigation::applyFlagAttribute(flag, QString::fromLatin1(c.value));
    EXPECT_EQ(flag, c.expected) << '"' << c.value << "\" from " << c.from;
  }
}

TEST(StoreNavigationRecordsTest, LoginAndLogoutAccountsGiveNoLinkEntryWhateverTheirCase) {
  auto account = [](const char* id, const char* value) {
    RightMenuAccounts made;
    made.accountID = QString::fromLatin1(id);
    made.accountValue = QString::fromLatin1(value);
    return made;
  };
  const std::vector<RightMenuAccounts> accounts = {
      account("orders", "My Orders"), account("LOGOUT", "Logout"), account("Login", "Login"),
      account("", "No id"),           account("logins", "Logins"), account("logout", "Logout"),
  };
  EXPECT_TRUE(StoreNavigation::isLogoutAccountID(QStringLiteral("LOGOUT")));
  EXPECT_TRUE(StoreNavigation::isLoginAccountID(QStringLiteral("Login")));
  // A null id counts as no login, so an account without one is kept.
  EXPECT_FALSE(StoreNavigation::isLoginAccountID(QString()));

  const std::vector<RightMenuAccounts> links = StoreNavigation::linkAccounts(accounts);
  // Six accounts go in and three come out in their old order. "LOGOUT", "Login" and "logout" are
  // dropped, while "logins" stays because the whole id must match, not just its beginning.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].accountID, QStringLiteral("orders"));
  EXPECT_EQ(links[1].accountValue, QStringLiteral("No id"));  // an account without an id is a plain link
  EXPECT_EQ(links[2].accountID, QStringLiteral("logins"));
}

TEST(StoreNavigationRecordsTest, LinkEntryTakesTitleLinkAndIdentifierFromItsAccount) {
  RightMenuAccounts withUrl;
  withUrl.accountID = QStringLiteral("orders");
  withUrl.accountValue = QStringLiteral("My Orders");
  withUrl.url = QStringLiteral("https://store.example.test/orders");
  RightMenuAccounts withoutUrl;
  withoutUrl.accountID = QStringLiteral("help");
  withoutUrl.accountValue = QStringLiteral("Help Centre");

  RightMenuData first = makeRightMenuLink(withUrl);
  auto item = first.getCellDataForType(RightMenuLink);
  EXPECT_EQ(item->getTitle(), QStringLiteral("My Orders"));
  EXPECT_EQ(item->getUrl(), QStringLiteral("https://store.example.test/orders"));
  EXPECT_EQ(item->getidentifier(), QStringLiteral("orders"));
  // The item carries the whole account as well, so its other fields can be read back from the
  // entry.
  EXPECT_EQ(item->getObject().value<RightMenuAccounts>().accountValue, QStringLiteral("My Orders"));

  RightMenuData second = makeRightMenuLink(withoutUrl);
  // An account without an address gives an empty one, with nothing put in its place.
  EXPECT_TRUE(second.getCellDataForType(RightMenuLink)->getUrl().isEmpty());
}

TEST(StoreNavigationRecordsTest, SharedRecordsAreOneForBothTabsUntilReset) {
  StoreNavigation::resetSharedRecords();
  RightMenu::getSharedInstance().accounts.push_back(RightMenuAccounts{});
  CartCount::getSharedInstance().cartCountValue = QStringLiteral("4");
  // Written through the single accessors and read through sharedRecords, so a copy on either side
  // would fail here.
  EXPECT_EQ(StoreNavigation::sharedRecords().rightMenu.accounts.size(), 1u);
  EXPECT_EQ(StoreNavigation::sharedRecords().cartCount.cartCountValue, QStringLiteral("4"));
  StoreNavigation::resetSharedRecords();
  EXPECT_TRUE(RightMenu::getSharedInstance().accounts.empty());
  EXPECT_TRUE(CartCount::getSharedInstance().cartCountValue.isEmpty());
}

}  // namespace
