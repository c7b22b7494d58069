#include "app/core/shell/xmlParseManager.h"

#include <gtest/gtest.h>

namespace {

QString xt(const char* text) { return QString::fromUtf8(text); }

struct XmlParseManagerTest : ::testing::Test {
  void SetUp() override { StoreNavigation::resetSharedRecords(); }
  void TearDown() override { StoreNavigation::resetSharedRecords(); }
};

TEST_F(XmlParseManagerTest, QueryPiecesSplitAsThePagesWriteThem) {
  struct Case {
    const char* query;
    QMap<QString, QString> expected;
  };
  const Case cases[] = {
      // A piece with two "=" gives its first part as key, its second as value.
      {"a=1=2&b=3", {{xt("a"), xt("1")}, {xt("b"), xt("3")}}},
      // Everything after the first "xml=" is the document, "=" included,
      // trimmed of blanks and decoded.
      {"xml= <A id=%22x%22/>\t&m=1", {{xt("xml"), xt("<A id=\"x\"/>")}, {xt("m"), xt("1")}}},
      // "xml=" after other letters is taken as the document too.
      {"navxml=<B/>", {{xt("xml"), xt("<B/>")}}},
      // Pieces without "=" are dropped; a later key wins.
      {"lonely&k=1&k=2", {{xt("k"), xt("2")}}},
      // A piece that is not UTF-8 once decoded is left out.
      {"bad=%FF%FE&good=%C3%BC", {{xt("good"), xt("ü")}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xmlParseManager::parseQueryString(xt(c.query)), c.expected) << c.query;
  }
}

TEST_F(XmlParseManagerTest, ADocumentFillsTheMenusAndAnEntryWithAChildElementIsNotAdded) {
  xmlParseManager parser;
  QString error;
  ASSERT_TRUE(parser.parseXML(xt(R"(<Nav>
      <LeftMenu id="lm" display="true">
        <Filter id="f1" checked="true">
           Vases
        </Filter>
        <Filter id="f2" checked="TRUE">Lamps<b>bold</b></Filter>
        <Category id="c1" url="https://store.example/c1">Home</Category>
      </LeftMenu>
      <RightMenu id="rm" display="true">
        <Account id="orders" url="https://store.example/orders">My orders</Account>
        <Account>No id</Account>
      </RightMenu>
      <BackNavigation id="bk" display="true">Back to store</BackNavigation>
    </Nav>)"),
                              &error))
      << error.toStdString();
  const LeftMenu& left = parser.getLeftMenu();
  EXPECT_EQ(left.leftMenueID, xt("lm"));
  EXPECT_TRUE(left.shouldDisplay);
  ASSERT_EQ(left.filters.size(), 1u);  // "f2" has a child element
  EXPECT_EQ(left.filters[0].filterID, xt("f1"));
  EXPECT_EQ(left.filters[0].fileterValue, xt("Vases"));
  EXPECT_TRUE(left.filters[0].isChecked);
  ASSERT_EQ(left.categories.size(), 1u);
  EXPECT_EQ(left.categories[0].CategoryUrl, xt("https://store.example/c1"));
  EXPECT_EQ(left.categories[0].CategoryValue, xt("Home"));
  ASSERT_EQ(parser.getAccounts().size(), 2u);
  EXPECT_EQ(parser.getAccounts()[0].url, xt("https://store.example/orders"));
  EXPECT_TRUE(parser.getAccounts()[1].accountID.isNull());
  EXPECT_EQ(parser.getAccounts()[1].accountValue, xt("No id"));
  ASSERT_TRUE(parser.getBackNavigation());
  EXPECT_EQ(parser.getBackNavigation()->backNavigationValue, xt("Back to store"));
  EXPECT_TRUE(parser.getBackNavigation()->shouldDisplay);
}

TEST_F(XmlParseManagerTest, LaterDocumentsKeepWhatTheyDoNotCarryAndTheCartCountIsShared) {
  xmlParseManager design;
  xmlParseManager store;
  EXPECT_EQ(design.getCartCount(), nullptr);
  ASSERT_TRUE(design.parseXML(xt(R"(<N><BackNavigation display="true">Back</BackNavigation>
      <RightMenu><Account id="a">A</Account></RightMenu><CartCount id="cc">3</CartCount></N>)")));
  // The store tab sees the design tab's cart count.
  ASSERT_NE(store.getCartCount(), nullptr);
  EXPECT_EQ(store.getCartCount()->cartCountValue, xt("3"));

  // No BackNavigation, no RightMenu: the back button and the accounts stay.
  ASSERT_TRUE(design.parseXML(xt("<N><LeftMenu display=\"false\"/></N>")));
  ASSERT_TRUE(design.getBackNavigation());
  EXPECT_EQ(design.getBackNavigation()->backNavigationValue, xt("Back"));
  ASSERT_EQ(design.getAccounts().size(), 1u);
  EXPECT_TRUE(design.getLeftMenu().filters.empty());

  // A new right menu replaces the accounts; a new count updates the record.
  ASSERT_TRUE(store.parseXML(xt("<N><RightMenu/><CartCount>0</CartCount></N>")));
  EXPECT_TRUE(design.getAccounts().empty());
  EXPECT_EQ(design.getCartCount()->cartCountValue, xt("0"));
}

// A text the reader hands over in many pieces (each comment splits it) is
// the pieces joined, trimmed one by one; a record shows the text as it stood
// after its own last piece.
TEST_F(XmlParseManagerTest, TextInManyPiecesIsJoined) {
  constexpr int kPieces = 100000;
  QString document = xt("<N><LeftMenu><Filter id=\"f\">");
  for (int i = 0; i < kPieces; ++i) document += xt(" ab <!---->");
  document += xt("</Filter></LeftMenu><CartCount>1<!-- -->2<x>3</x>4</CartCount>");
  document += xt("<BackNavigation>b<!---->c</BackNavigation></N>");
  xmlParseManager parser;
  QString error;
  ASSERT_TRUE(parser.parseXML(document, &error)) << error.toStdString();
  ASSERT_EQ(parser.getFilters().size(), 1u);
  EXPECT_EQ(parser.getFilters()[0].fileterValue, xt("ab").repeated(kPieces));
  ASSERT_NE(parser.getCartCount(), nullptr);
  EXPECT_EQ(parser.getCartCount()->cartCountValue, xt("12"));
  ASSERT_TRUE(parser.getBackNavigation());
  EXPECT_EQ(parser.getBackNavigation()->backNavigationValue, xt("bc"));
}

TEST_F(XmlParseManagerTest, ABrokenDocumentFailsAndKeepsWhatWasReadBeforeTheError) {
  xmlParseManager parser;
  QString error;
  EXPECT_FALSE(parser.parseXML(xt(R"(<N><LeftMenu display="true"><Filter id="f1">One</Filter>
      <Filter id="f2">Two</Filter><Filter id="f3">Three</LeftMenu></N>)"),
                               &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(parser.parseSuccess());
  ASSERT_EQ(parser.getFilters().size(), 2u);
  EXPECT_EQ(parser.getFilters()[1].fileterValue, xt("Two"));
}

TEST_F(XmlParseManagerTest, DocumentTypesAndEntitiesAreRefused) {
  xmlParseManager parser;
  const char* const documents[] = {
      R"(<!DOCTYPE N [<!ENTITY x "expanded">]><N><RightMenu><Account id="a">&x;</Account></RightMenu></N>)",
      R"(<!DOCTYPE N SYSTEM "file:///etc/passwd"><N/>)", R"(<N><Account id="a">&undeclared;</Account></N>)",
      "%3CN/%3E",  // still encoded: not XML
  };
  for (const char* document : documents) {
    QString error;
    EXPECT_FALSE(parser.parseXML(xt(document), &error)) << document;
    EXPECT_FALSE(error.isEmpty()) << document;
    for (const RightMenuAccounts& account : parser.getAccounts()) {
      EXPECT_NE(account.accountValue, xt("expanded"));
    }
  }
}

TEST_F(XmlParseManagerTest, LoginAndLogoutAccountsActAtOnce) {
  struct Counting : NavigationAccountObserver {
    void logoutAccountSeen() override { ++logouts; }
    void loginAccountSeen() override { ++logins; }
    int logouts = 0;
    int logins = 0;
  } observer;
  const int& logouts = observer.logouts;
  const int& logins = observer.logins;
  xmlParseManager parser(&observer);
  // "login" once per document, whatever its case or how often it appears.
  ASSERT_TRUE(
      parser.parseXML(xt("<N><RightMenu><Account id=\"LOGIN\">Sign in</Account>"
                         "<Account id=\"login\">Again</Account></RightMenu></N>")));
  EXPECT_EQ(logins, 1);
  ASSERT_TRUE(parser.parseXML(xt("<N><RightMenu><Account id=\"login\">Sign in</Account></RightMenu></N>")));
  EXPECT_EQ(logins, 2);
  // Each "logout" archives the cookies; an account without an id is neither.
  ASSERT_TRUE(
      parser.parseXML(xt("<N><RightMenu><Account id=\"logout\">Out</Account><Account>Plain</Account>"
                         "</RightMenu></N>")));
  ASSERT_TRUE(parser.parseXML(xt("<N><RightMenu><Account id=\"Logout\">Out</Account></RightMenu></N>")));
  EXPECT_EQ(logouts, 2);
  EXPECT_EQ(logins, 2);
}

}  // namespace
