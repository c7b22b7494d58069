#include "app/core/shell/NavigationBarState.h"

#include <gtest/gtest.h>

#include "app/core/base/ShellView.h"
#include "app/core/shell/xmlParseManager.h"

namespace {

struct NavigationBarStateTest : ::testing::Test {
  void SetUp() override { StoreNavigation::resetSharedRecords(); }
  void TearDown() override { StoreNavigation::resetSharedRecords(); }
};

// A page with a logout account names the stored user in the account title,
// and says when the login holds for this session only; a login account's
// title is the page's own.
TEST_F(NavigationBarStateTest, ThePagesAccountTitleNamesTheLoginAndItsSessionOnlyHold) {
  struct Case {
    const char* account;
    const char* user;
    bool forThisSessionOnly;
    const char* title;
  };
  const Case cases[] = {
      {R"(<Account id="logout">Logout</Account>)", "ann", false, "ann-Logout"},
      {R"(<Account id="logout">Logout</Account>)", "ann", true, "ann-Logout (signed in for this session)"},
      {R"(<Account id="LOGOUT">Logout</Account>)", "", true, "Logout (signed in for this session)"},
      {R"(<Account id="login">Login</Account>)", "", true, "Login"},
  };
  for (const Case& test : cases) {
    xmlParseManager parser;
    QString error;
    ASSERT_TRUE(parser.parseXML(
        QStringLiteral(R"(<Nav><RightMenu id="rm" display="true">%1</RightMenu></Nav>)").arg(test.account), &error))
        << error.toStdString();
    const NavigationBarState state =
        navigationBarState(WebTabKind::Design, parser, kDesignTab, QLatin1String(test.user), test.forThisSessionOnly);
    EXPECT_TRUE(state.pageGivesAccountTitle) << test.account;
    EXPECT_EQ(state.accountTitle, QLatin1String(test.title)) << test.account << " " << test.forThisSessionOnly;
  }
}

}  // namespace
