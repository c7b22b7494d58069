/*
 * Fills a cookie store with seven cookies and checks two removals on it. The logout one empties
 * the store but reports just the login names; the one before a login page takes the login cookies
 * and leaves the other two. Both tests cut the shared name list at index 5, so its order carries
 * the expected results.
 */
#include "app/adapters/cloud/LogoutCookies.h"

#include <gtest/gtest.h>

#include <QNetworkCookie>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/logging/LogMessage.h"
#include "tests/app/log_capture.h"

namespace {

// The first five are the login names, in mixed spellings, and they are expected back exactly as
// spelled here.
const QStringList names{QStringLiteral("velmoraaccesstoken"),
                        QStringLiteral("VelmoraAccessSecret"),
                        QStringLiteral("VelmoraAccessMobileToken"),
                        QStringLiteral("VelmoraAccessMobileSecret"),
                        QStringLiteral("VelmoraMobileLoggedUserName"),
                        QStringLiteral("sessionid"),
                        QStringLiteral("tracking")};

// One domain and path for all, so the name alone tells the cookies apart and none replaces
// another. The "value-" prefix gives the log check a text to look for.
void fill(SharedCookieStore& storage) {
  for (const QString& name : names) {
    QNetworkCookie cookie(name.toUtf8(), "value-" + name.toUtf8());
    cookie.setDomain(QStringLiteral("www.velmora.com"));
    cookie.setPath(QStringLiteral("/"));
    storage.insertCookie(cookie);
  }
}

TEST(LogoutCookiesTest, DeletesEveryCookieAndLogsOnlyTheFiveLoginNames) {
  LogCapture capture;
  SharedCookieStore storage;
  fill(storage);
  ASSERT_EQ(storage.cookies().size(), names.size());

  const QStringList logged = removeAllCookiesOnLogout(storage);
  EXPECT_TRUE(storage.cookies().isEmpty());
  EXPECT_EQ(logged, names.mid(0, 5));
  EXPECT_TRUE(capture.contains(QRNLogFlagInfo, "removing cookie \"velmoraaccesstoken\""));
  for (const LogMessage& message : capture.messages()) {
    EXPECT_EQ(message.text.find("sessionid"), std::string::npos);
    EXPECT_EQ(message.text.find("value-"), std::string::npos);
  }
}

TEST(LogoutCookiesTest, BeforeALoginPageOnlyTheFiveLoginCookiesGoWhateverTheirCase) {
  SharedCookieStore storage;
  fill(storage);
  EXPECT_EQ(removeLoginCookies(storage), names.mid(0, 5));
  QStringList left;
  for (const QNetworkCookie& cookie : storage.cookies()) left.append(QString::fromUtf8(cookie.name()));
  EXPECT_EQ(left, names.mid(5));
}

}  // namespace
