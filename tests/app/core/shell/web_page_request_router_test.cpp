/*
 * Feeds the addresses requested by a web tab to the router and checks what it makes of them: a
 * navigation document for the parser, a print-at-home or login request for the handler, or
 * nothing. An address passes the query check first, then the check of scheme and host for both the
 * request and the page it belongs to, and only then is its query read. The tab fixture is handler
 * and scheduler in one, so delayed work runs within the call and tests need no waiting. Design and
 * store tabs share the router but differ in how strictly they match and how long they delay.
 */
#include "app/core/shell/WebPageRequestRouter.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "app/core/shell/xmlParseManager.h"
#include "tests/app/log_capture.h"

namespace {

const QString kRouterPage = QStringLiteral("https://designs.velmora.test/feed");
// A small navigation document; once it is parsed, the parser has a cart count, which is how the
// tests tell that it was read.
const QString kRouterCart = QStringLiteral("<N><CartCount>4</CartCount></N>");

// Adds one layer of percent encoding; nested calls add further layers.
QString routerEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The links a web tab gives: the service's hosts only.
struct RouterLinks : WebTabLinkSource {
  // Takes whole page addresses and keeps what serviceHostsOf makes of them, so tests can list
  // pages as they are.
  explicit RouterLinks(const QStringList& pages) : hosts(serviceHostsOf(pages)) {}
  WebTabLinks webTabLinks() const override {
    WebTabLinks links;
    links.serviceHosts = hosts;
    return links;
  }
  QStringList hosts;
};

// A web tab as the router sees it: each request's outcome counted, each
// delay noted before its work runs at once.
struct RouterTab : WebPageRequestHandler {
  // The scheduler notes the delay and runs the work at once, so a login shows in logins as soon as
  // send returns.
  explicit RouterTab(WebTabKind kind)
      : router(kind, parser, links, *this, [this](int ms, std::function<void()> work) {
          delays.push_back(ms);
          work();
        }) {}
  void navigationUpdated() override { ++navigationUpdates; }
  void printAtHomeRequested() override { ++printAtHomes; }
  void showLoginWindow(bool fromStartup) override { logins.push_back(fromStartup); }

  WebPageRequestRouter::Outcome send(const QString& url, const QString& mainFrame = kRouterPage) {
    // Strict mode gives an invalid address for malformed text where the default mode would repair
    // it, so the router sees what the test wrote.
    return router.requestWillBeSent(QUrl(url, QUrl::StrictMode), QUrl(mainFrame));
  }

  xmlParseManager parser;
  RouterLinks links{{kRouterPage, QStringLiteral("https://store.velmora.test/shop")}};
  // Must stay below parser and links: members are built in the order of their declaration, and the
  // router's constructor is handed both.
  WebPageRequestRouter router;
  int navigationUpdates = 0;
  int printAtHomes = 0;
  std::vector<bool> logins;
  std::vector<int> delays;
};

struct WebPageRequestRouterTest : ::testing::Test {
  // The shared records are cleared before and after, so counts from other tests do not show here
  // and none are left for them.
  void SetUp() override { StoreNavigation::resetSharedRecords(); }
  void TearDown() override { StoreNavigation::resetSharedRecords(); }
};

TEST_F(WebPageRequestRouterTest, OnlyHttpsRequestsOfTheServicesOwnPagesAreRead) {
  struct Case {
    const char* url;
    const char* mainFrame;
    bool read;
  };
  // Both addresses need https and a service host. Host case does not matter, as STORE shows, but
  // the whole host must match: designs.velmora.test.evil.test begins like a service host and is
  // still refused.
  const Case cases[] = {
      {"https://designs.velmora.test/pixel.gif", "https://designs.velmora.test/feed", true},
      {"https://STORE.velmora.test/pixel.gif", "https://designs.velmora.test/feed", true},
      {"http://designs.velmora.test/pixel.gif", "https://designs.velmora.test/feed", false},
      {"https://designs.velmora.test/pixel.gif", "http://designs.velmora.test/feed", false},
      {"https://evil.test/pixel.gif", "https://designs.velmora.test/feed", false},
      // A service image inside someone else's page.
      {"https://designs.velmora.test/pixel.gif", "https://evil.test/page", false},
      {"https://designs.velmora.test.evil.test/pixel.gif", "https://designs.velmora.test/feed", false},
      {"file:///tmp/pixel.gif", "https://designs.velmora.test/feed", false},
  };
  for (const Case& c : cases) {
    StoreNavigation::resetSharedRecords();
    RouterTab tab(WebTabKind::Design);
    LogCapture log;
    // Every case carries the same query, so the outcome depends on the two addresses alone. The
    // token is there for the log check below.
    const QString url = QString::fromLatin1(c.url) + QStringLiteral("?xml=") + routerEncoded(kRouterCart) +
                        QStringLiteral("&token=s3cret");
    const auto outcome = tab.send(url, QString::fromLatin1(c.mainFrame));
    EXPECT_EQ(outcome == WebPageRequestRouter::Outcome::Read, c.read) << c.url << " in " << c.mainFrame;
    EXPECT_EQ(tab.navigationUpdates, c.read ? 1 : 0) << c.url;
    EXPECT_EQ(tab.parser.getCartCount() != nullptr, c.read) << c.url;
    if (!c.read) {
      EXPECT_TRUE(log.contains(QRNLogFlagWarning, "ignored")) << c.url;
    }
    // No line carries the secret or, for an ignored request, the query.
    for (const LogMessage& message : log.messages()) {
      EXPECT_EQ(message.text.find("s3cret"), std::string::npos) << message.text;
      // Only the warning, which reports an ignored request, must leave out the query; lines about
      // a request that was read may name its content.
      if (message.flag == QRNLogFlagWarning) {
        EXPECT_EQ(message.text.find("CartCount"), std::string::npos);
      }
    }
  }
}

TEST_F(WebPageRequestRouterTest, DesignAndStoreTabsDifferAsTheirPagesExpect) {
  struct Case {
    const char* query;
    int designPrints, storePrints;
    std::vector<bool> designLogins, storeLogins;
    std::vector<int> designDelays, storeDelays;
  };
  // For print at home the design tab needs methodName1 as well and the exact spelling, while the
  // store tab takes methodName2 alone in any case. Login is matched in any case by both: the
  // design tab waits 1000 ms and passes true for startup, the store tab waits 2000 ms and passes
  // false.
  const Case cases[] = {
      {"methodName1=a&methodName2=setPrintAtHome", 1, 1, {}, {}, {}, {}},
      {"methodName2=SETPRINTATHOME", 0, 1, {}, {}, {}, {}},
      {"methodName2=initiateLogin", 0, 0, {true}, {false}, {1000}, {2000}},
      {"methodName1=x&methodName2=InitiateLogin", 0, 0, {true}, {false}, {1000}, {2000}},
      {"methodName2=somethingElse", 0, 0, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    RouterTab design(WebTabKind::Design);
    RouterTab store(WebTabKind::Store);
    const QString url = kRouterPage + QStringLiteral("?") + QString::fromLatin1(c.query);
    design.send(url);
    store.send(url);
    EXPECT_EQ(design.printAtHomes, c.designPrints) << c.query;
    EXPECT_EQ(store.printAtHomes, c.storePrints) << c.query;
    EXPECT_EQ(design.logins, c.designLogins) << c.query;
    EXPECT_EQ(store.logins, c.storeLogins) << c.query;
    EXPECT_EQ(design.delays, c.designDelays) << c.query;
    EXPECT_EQ(store.delays, c.storeDelays) << c.query;
  }

  // A document still encoded after the two decodings every request gets:
  // the design tab decodes it once more, the store tab takes it as it is
  // and fails.
  const QString twice =
      kRouterPage + QStringLiteral("?xml=") + routerEncoded(routerEncoded(routerEncoded(kRouterCart)));
  // With three layers "<" is sent as %25253C. Two decodings leave %3C, which is no XML yet; the
  // design tab's third one gives "<" and the document parses.
  RouterTab design(WebTabKind::Design);
  design.send(twice);
  EXPECT_EQ(design.navigationUpdates, 1);
  RouterTab store(WebTabKind::Store);
  // Starts after the design tab's request, so the error found below can come only from the store
  // tab.
  LogCapture log;
  store.send(twice);
  EXPECT_EQ(store.navigationUpdates, 0);
  EXPECT_TRUE(log.contains(QRNLogFlagError, "navigation xml"));
}

TEST_F(WebPageRequestRouterTest, RequestsWithoutAQueryAreOnlyCountedAndXmlComesBeforePrintAtHome) {
  RouterTab tab(WebTabKind::Design);
  EXPECT_EQ(tab.send(kRouterPage), WebPageRequestRouter::Outcome::NoQuery);
  // The query is checked before the host, so a foreign address without one is NoQuery and not an
  // ignored request; both addresses are counted.
  EXPECT_EQ(tab.send(QStringLiteral("https://evil.test/")), WebPageRequestRouter::Outcome::NoQuery);
  EXPECT_EQ(tab.router.requestsSeen(), 2);

  // Each call takes the next number from one counter, so the values give the order, and 0 would
  // mean that the call never came.
  struct Ordering : WebPageRequestHandler {
    void navigationUpdated() override { xmlAt = ++order; }
    void printAtHomeRequested() override { printAt = ++order; }
    void showLoginWindow(bool) override {}
    int order = 0;
    int xmlAt = 0;
    int printAt = 0;
  } handler;
  const int& xmlAt = handler.xmlAt;
  const int& printAt = handler.printAt;
  xmlParseManager parser;
  const RouterLinks links({kRouterPage});
  // The scheduler is left empty, as this request asks for no login and print at home runs without
  // a delay.
  WebPageRequestRouter router(WebTabKind::Design, parser, links, handler, {});
  router.requestWillBeSent(
      QUrl(kRouterPage + QStringLiteral("?methodName1=a&methodName2=setPrintAtHome&xml=") + routerEncoded(kRouterCart)),
      QUrl(kRouterPage));
  // The document stands last in the query, yet it is handled first, so the print request finds the
  // navigation records already updated.
  EXPECT_EQ(xmlAt, 1);
  EXPECT_EQ(printAt, 2);
}

TEST_F(WebPageRequestRouterTest, LinksOpenInTheBrowserOnlyForHttpAndHttps) {
  EXPECT_TRUE(WebPageRequestRouter::opensInBrowser(QUrl(QStringLiteral("https://example.test/a"))));
  // QUrl turns the scheme into lower case, so HTTP passes like http.
  EXPECT_TRUE(WebPageRequestRouter::opensInBrowser(QUrl(QStringLiteral("HTTP://example.test/a"))));
  // The last two have no scheme at all, and the rest have one that is not on the short list; being
  // a valid address is not enough.
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.test", "ftp://example.test/",
                           "smb://host/share", "relative/path", ""}) {
    EXPECT_FALSE(WebPageRequestRouter::opensInBrowser(QUrl(QString::fromLatin1(link)))) << link;
  }
}

TEST_F(WebPageRequestRouterTest, LoggedAddressesHideSecretLookingValues) {
  // The user name and password before the host are dropped entirely. Parameters keep their names
  // and order, so the line still shows what was sent, and page=2 stays readable because its name
  // suggests no secret.
  const QString shown = WebPageRequestRouter::redactedUrl(
      QUrl(QStringLiteral("https://u:pw@host.test/p?oauth_token=abc&page=2&api_key=k1&Signature=zz&sessionId=9")));
  EXPECT_EQ(shown.toStdString(),
            "https://host.test/p?oauth_token=<redacted>&page=2&api_key=<redacted>&Signature=<redacted>"
            "&sessionId=<redacted>");
}

TEST_F(WebPageRequestRouterTest, PrintAtHomeTakesTheFourthGetterWhenItIsAJsonObject) {
  // The fourth value is not JSON here, so the name and address come from the first three and
  // hasDict stays false.
  const PrintAtHomeRequest plain = combinePrintAtHome(QStringLiteral("Vase"), QStringLiteral("now"),
                                                      QStringLiteral("https://d.test/v.stl"), QStringLiteral("nope"));
  EXPECT_EQ(plain.name, QStringLiteral("Vase"));
  EXPECT_EQ(plain.url, QStringLiteral("https://d.test/v.stl"));
  EXPECT_FALSE(plain.hasDict);
  // An array is valid JSON but not an object, so it is refused as well.
  EXPECT_FALSE(combinePrintAtHome({}, {}, {}, QStringLiteral("[1,2]")).hasDict);

  const PrintAtHomeRequest json =
      combinePrintAtHome(QStringLiteral("Vase"), QStringLiteral("now"), QStringLiteral("https://d.test/v.stl"),
                         QStringLiteral(R"({"creation_name":"Lamp","print_action":"later","item_reference":"r-7"})"));
  EXPECT_TRUE(json.hasDict);
  // The object's values win over the getters: "Lamp" replaces "Vase" and "later" replaces "now".
  // The address follows the same rule and becomes null, with no return to the third getter's
  // value.
  EXPECT_EQ(json.name, QStringLiteral("Lamp"));
  EXPECT_EQ(json.action, QStringLiteral("later"));
  EXPECT_TRUE(json.url.isNull());  // the object has no download_url
  EXPECT_EQ(json.dict.value(QStringLiteral("item_reference")).toString(), QStringLiteral("r-7"));
}

}  // namespace
