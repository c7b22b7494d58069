// The cookie mirror over a browser profile of its own (whose cookie store
// works only once it has loaded a page): restored cookies are in the
// browser before the restore answers and stay there, one the browser
// refuses holds the restore only for the mirror's patience, a profile made
// later gets the shared cookies, and a mirror that goes lets the waiters
// go.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/web/WebEngineCookieMirror.h"
#include "tests/app/log_capture.h"
#include "tests/app/qt_wait.h"

namespace {

using namespace std::chrono_literals;

const QString kAccess = QStringLiteral("VelmoraAccessToken");

QNetworkCookie accessCookie() {
  QNetworkCookie cookie(kAccess.toUtf8(), "restored-7f3a");
  cookie.setDomain(QStringLiteral("127.0.0.1"));
  cookie.setPath(QStringLiteral("/"));
  return cookie;
}

const QByteArray kArchive =
    accessCookie().toRawForm() + "\nsession=s1; secure; domain=.login.example.test; path=/account\n";

class CookieMirrorTest : public ::testing::Test {
 protected:
  CookieMirrorTest() {
    // What the browser reports ("+name" added, "-name" removed), heard
    // before any mirror hears it.
    QObject::connect(profile.cookieStore(), &QWebEngineCookieStore::cookieAdded, &profile,
                     [this](const QNetworkCookie& cookie) { reports.append('+' + QString::fromUtf8(cookie.name())); });
    QObject::connect(profile.cookieStore(), &QWebEngineCookieStore::cookieRemoved, &profile,
                     [this](const QNetworkCookie& cookie) { reports.append('-' + QString::fromUtf8(cookie.name())); });
  }

  // Restores `archive` and waits for the answer; what the browser had
  // reported by then.
  QStringList restore(const QByteArray& archive) {
    secrets.storeSecret(QLatin1String(CookiesManager::kArchiveKey), archive);
    std::optional<QStringList> reportedThen;
    QObject asker;
    manager.setCookiesFromArchiver(&asker, [&] { reportedThen = reports; });
    EXPECT_TRUE(waitUntil([&] { return reportedThen.has_value(); })) << "the restore did not answer";
    return reportedThen.value_or(QStringList());
  }

  // Brings the profile's cookie store up, as any page of the application
  // would.
  void loadAPage() {
    QWebEnginePage page(&profile);
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [&] { loaded = true; });
    page.load(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
  }

  // Whether the browser still holds the cookie once it has done all it
  // was asked before: a cookie set now is reported after that.
  bool browserKeeps(const QString& name) {
    const qsizetype from = reports.size();
    QNetworkCookie marker("caught-up", "1");
    marker.setDomain(QStringLiteral("127.0.0.1"));
    profile.cookieStore()->setCookie(marker, QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_TRUE(waitUntil([&] { return reports.indexOf(QStringLiteral("+caught-up"), from) >= 0; }));
    return reports.lastIndexOf('+' + name) > reports.lastIndexOf('-' + name);
  }

  QWebEngineProfile profile;
  QStringList reports;
  SharedCookieStore shared;
  MemorySecretStore secrets;
  CookiesManager manager{shared, secrets};
};

TEST_F(CookieMirrorTest, TheRestoreAnswersOnceTheBrowserHoldsEveryRestoredCookieAndItKeepsThem) {
  WebEngineCookieMirror mirror(profile, shared);
  // Into a browser whose store has yet to come up, then again over the
  // same cookies, which the browser takes anew.
  for (const int round : {1, 2}) {
    const QStringList reportedThen = restore(kArchive);
    EXPECT_EQ(reportedThen.count('+' + kAccess), round) << reportedThen.join(' ').toStdString();
    EXPECT_EQ(reportedThen.count(QStringLiteral("+session")), round) << reportedThen.join(' ').toStdString();
    EXPECT_TRUE(browserKeeps(kAccess)) << reports.join(' ').toStdString();
    EXPECT_TRUE(browserKeeps(QStringLiteral("session"))) << reports.join(' ').toStdString();
    EXPECT_EQ(shared.cookies().size(), 3) << round;  // with the marker
  }
}

TEST_F(CookieMirrorTest, ACookieTheBrowserRefusesHoldsTheRestoreOnlyForThePatienceAndIsLogged) {
  constexpr auto patience = 1000ms;
  loadAPage();
  WebEngineCookieMirror mirror(profile, shared, nullptr, patience);
  LogCapture log;
  QElapsedTimer clock;
  clock.start();
  // A "__Host-" cookie must be secure and bound to its host alone.
  const QStringList reportedThen =
      restore(accessCookie().toRawForm() + "\n__Host-refused=refused-value-51; domain=127.0.0.1; path=/\n");
  EXPECT_GE(clock.elapsed(), patience.count());
  EXPECT_EQ(reportedThen, QStringList{'+' + kAccess});
  EXPECT_TRUE(log.contains(QRNLogFlagWarning, "\"__Host-refused\" of 127.0.0.1"));
  EXPECT_FALSE(log.contains(QRNLogFlagWarning, kAccess.toStdString()));
  for (const LogMessage& message : log.messages()) EXPECT_EQ(message.text.find("refused-value-51"), std::string::npos);
}

TEST_F(CookieMirrorTest, AMirrorMadeLaterHandsItsBrowserTheSharedCookies) {
  shared.insertCookie(accessCookie());
  WebEngineCookieMirror mirror(profile, shared);
  std::optional<QStringList> reportedThen;
  shared.whenMirrorsSettled(nullptr, [&] { reportedThen = reports; });
  ASSERT_TRUE(waitUntil([&] { return reportedThen.has_value(); }));
  EXPECT_EQ(reportedThen, QStringList{'+' + kAccess});
  EXPECT_TRUE(browserKeeps(kAccess)) << reports.join(' ').toStdString();
}

TEST_F(CookieMirrorTest, AMirrorThatGoesLetsTheWaitersGo) {
  auto mirror = std::make_unique<WebEngineCookieMirror>(profile, shared);
  shared.insertCookie(accessCookie());
  int settled = 0;
  shared.whenMirrorsSettled(nullptr, [&] { ++settled; });
  ASSERT_EQ(settled, 0);
  mirror.reset();
  EXPECT_EQ(settled, 1);
  shared.whenMirrorsSettled(nullptr, [&] { ++settled; });
  EXPECT_EQ(settled, 2);
}

}  // namespace
