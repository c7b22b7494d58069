/*
 * Checks the rules that judge addresses during sign-in: which page load ends it, which pages
 * belong to the service, which links go to the browser and how the login page's address is built.
 * The rules are called directly with an address and the known sites, so no browser or network
 * takes part. Most cases are near misses, where a comparison of plain text would give a different
 * answer from one of parsed scheme, host and port.
 */
#include "app/core/account/LoginPageRules.h"

#include <gtest/gtest.h>

namespace {

const QUrl kWebSite(QStringLiteral("https://www.velmora.com/"));

TEST(LoginPageRulesTest, OnlyAMainFrameLoadOfTheWebSiteEndsTheSignIn) {
  struct Case {
    const char* url;
    bool mainFrame;
    bool success;
  };
  const Case cases[] = {
      {"https://www.velmora.com/?oauth_token=t&oauth_verifier=v", true, true},
      {"https://www.velmora.com/", true, true},
      {"https://WWW.Velmora.com:443/home", true, true},
      {"https://www.velmora.com/?oauth_token=t", false, false},                   // a sub-frame
      {"https://oauth.velmora.com/1_0/velmora.ashx?oauth_token=t", true, false},  // the login page
      {"http://www.velmora.com/", true, false},                                   // another scheme
      {"https://www.velmora.com:8443/", true, false},                             // another port
      {"https://www.velmora.com.example.net/", true, false},                      // the host as a prefix
      {"https://www.velmora.com@example.net/", true, false},                      // the host as user info
      {"https://example.net/www.velmora.com", true, false},
      {"https://example.net/?//www.velmora.com", true, false},
      {"https://www.velmora.com/Signup", true, false},
      {"https://www.velmora.com/Account/ForgotPassword?x=1", true, false},
      {"https://www.velmora.com/signup", true, true},  // the words are matched with their case
      {"https://www.velmora.com/forgotpassword", true, true},
      {"about:blank", true, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginPageRules::isSignInSuccess(QUrl(QString::fromUtf8(c.url)), kWebSite, c.mainFrame), c.success)
        << c.url << (c.mainFrame ? " (main frame)" : " (sub-frame)");
  }
}

TEST(LoginPageRulesTest, ServicePagesAndBrowserLinksAreDecidedByTheirParsedAddress) {
  const QList<QUrl> sites{QUrl(QStringLiteral("https://oauth.velmora.com/")), kWebSite};
  EXPECT_TRUE(LoginPageRules::isServicePage(QUrl(QStringLiteral("https://oauth.velmora.com/1_0/velmora.ashx")), sites));
  EXPECT_TRUE(LoginPageRules::isServicePage(QUrl(QStringLiteral("https://www.velmora.com/a")), sites));
  // The host merely begins with the service's host name, so a prefix comparison would accept it.
  EXPECT_FALSE(LoginPageRules::isServicePage(QUrl(QStringLiteral("https://oauth.velmora.com.evil.test/")), sites));
  EXPECT_FALSE(LoginPageRules::isServicePage(QUrl(QStringLiteral("http://oauth.velmora.com/")), sites));
  EXPECT_FALSE(LoginPageRules::isServicePage(QUrl(QStringLiteral("data:text/html,hi")), sites));

  EXPECT_TRUE(LoginPageRules::opensInBrowser(QUrl(QStringLiteral("https://example.net/terms"))));
  // QUrl lowers the scheme while parsing, so capitals do not matter.
  EXPECT_TRUE(LoginPageRules::opensInBrowser(QUrl(QStringLiteral("HTTP://example.net/"))));
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://example.net/",
                              "data:text/html,x", "https://", ""}) {
    EXPECT_FALSE(LoginPageRules::opensInBrowser(QUrl(QString::fromUtf8(refused)))) << refused;
  }
}

TEST(LoginPageRulesTest, TheLoginPageCarriesTheAnswersFirstPartAsReceived) {
  const QString link = QStringLiteral("https://oauth.velmora.com/1_0/velmora.ashx");
  // Only the text before the first "&" goes into the address, which keeps the token secret out of
  // it. %2B has to stay encoded, since a bare plus sign is commonly read as a space in a query.
  // The comparison uses the fully encoded form so that such a change would show.
  EXPECT_EQ(LoginPageRules::loginPageUrl(link, "oauth_token=ab%2Bc&oauth_token_secret=s&oauth_callback_confirmed=true")
                .toString(QUrl::FullyEncoded),
            link + QStringLiteral("?oauth_token=ab%2Bc"));
  // An empty answer is no error here: the link simply ends in a bare question mark.
  EXPECT_EQ(LoginPageRules::loginPageUrl(link, "").toString(QUrl::FullyEncoded), link + QStringLiteral("?"));
}

}  // namespace
