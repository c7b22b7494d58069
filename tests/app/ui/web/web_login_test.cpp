// A sign-in from end to end against the fake cloud server: the token
// manager's request-token GET, the login page in the browser, the redirect
// to the web site, the user-name call, the stored login and the observers;
// the cookies through the browser's store and the secret store; and the
// application log, which must hold no secret.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/web/WebEngineCookieMirror.h"
#include "app/core/account/CloudAccount.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "app/logging/LogFileManager.h"
#include "app/logging/LogFormatters.h"
#include "app/logging/LogRegistry.h"
#include "app/logging/RollingFileSink.h"
#include "app/ui/web/VmWebViewController.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/temp_folder.h"
#include "tests/app/ui/web/web_environment.h"

namespace {

using cloud_sim::AppServiceArea;
using cloud_sim::ScriptedReply;

// Notes what it hears, with the stored login and the window as they were.
class Observer : public VPLoginServiceDelegate {
 public:
  Observer(const char* name, QStringList& events, const AccountStore& store, const LoginWindow& window)
      : name_(name), events_(events), store_(store), window_(window) {}
  void didSucceedLoginWithUserName(const QString& userName) override { note(QStringLiteral("succeeded ") + userName); }
  void didFailLoginWithError(const QString&) override { note(QStringLiteral("failed")); }
  void didFinishLogout() override { note(QStringLiteral("logged out")); }

 private:
  void note(const QString& what) {
    events_.append(QStringLiteral("%1 %2 (%3, window %4)")
                       .arg(QLatin1String(name_), what,
                            store_.isLoggedIn() ? QStringLiteral("stored") : QStringLiteral("not stored"),
                            window_.isOpen() ? QStringLiteral("open") : QStringLiteral("closed")));
  }
  const char* name_;
  QStringList& events_;
  const AccountStore& store_;
  const LoginWindow& window_;
};

// What the sign-in runs over: plain http (the browser's certificate
// checks are not what most of these tests are about; the HTTP layer's are
// tested over https), or https with the server's certificate trusted by
// the token manager's calls and by the login page's browser, or not.
struct Trust {
  bool secure = false;
  bool calls = true;
  bool page = true;
};

class WebLoginTest : public ::testing::Test {
 protected:
  // `waitSeconds`: how long the sign-in waits for the service's token
  // answer and login page.
  explicit WebLoginTest(Trust trust = {}, double waitSeconds = 30) : trust_(trust), waitSeconds_(waitSeconds) {}

  void SetUp() override {
    ASSERT_TRUE(sim.started());
    web_test::profile().cookieStore()->deleteAllCookies();
    cloud.createUrlTable();
    // Closing is the main window's part: here the test closes the window.
    QObject::connect(&window, &LoginWindow::closeRequested, &window, [this](bool alert) {
      events.append(alert ? QStringLiteral("window closed with alert") : QStringLiteral("window closed"));
      window.close();
    });
    QObject::connect(&window, &VmWebViewController::scriptsInjected, &window,
                     [this](const QUrl& url) { injected.append(url); });
    account.subscribeForLoginCallbacks(&first);
    account.subscribeForLoginCallbacks(&second);
  }
  void TearDown() override {
    account.unSubscribeForLoginCallbacks(&first);
    account.unSubscribeForLoginCallbacks(&second);
  }

  // As the main window does it: the stored login cleared, the sign-in
  // started, the window shown.
  void startSignIn() {
    account.deleteCurrentLogin();
    window.setIsOpen(true);
    account.loginUsingVMWebview(window);
    window.show();
  }

  // A sign-in until the login page has its scripts.
  void openLoginPage() {
    startSignIn();
    ASSERT_TRUE(cloud_test::waitFor([&] { return !injected.isEmpty(); })) << "no login page";
  }

  // While the service has not answered, the window is not blank: it says
  // that it is connecting to the service's host and port, with Close.
  void expectConnecting(const QString& said) {
    EXPECT_TRUE(said.contains(QStringLiteral("Connecting to"))) << said.toStdString();
    EXPECT_TRUE(said.contains(sim.host())) << said.toStdString();
  }

  // What a sign-in that cannot go on leaves: the window says what
  // happened (`what`), naming the server's host and port, in place of the
  // page; nobody is signed in and nothing else is said; the quit key works
  // in the window and its button closes it.
  void expectSaidWithAWayOut(const QString& what) {
    ASSERT_TRUE(cloud_test::waitFor([&] { return !window.problem().isEmpty(); })) << "nothing was said";
    const QString said = window.problem();
    EXPECT_TRUE(window.waiting().isEmpty());
    EXPECT_TRUE(said.contains(what)) << said.toStdString();
    EXPECT_TRUE(said.contains(sim.host())) << said.toStdString();
    EXPECT_FALSE(window.webView()->isVisible());
    cloud_test::drainEvents();
    EXPECT_TRUE(events.isEmpty()) << events.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(account.isLoggedIn());

    int quits = 0;
    QObject counting;
    QObject::connect(&window, &LoginWindow::quitRequested, &counting, [&quits] { ++quits; });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    auto* close = window.findChild<QPushButton*>(QStringLiteral("loginProblemClose"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isOpen());
  }

  QVariant evaluate(const QString& script) {
    std::optional<QVariant> result;
    window.webView()->page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    EXPECT_TRUE(cloud_test::waitFor([&] { return result.has_value(); }));
    return result.value_or(QVariant());
  }

  void signIn(const char* password = "sim-password") {
    evaluate(QStringLiteral("document.getElementById('user').value = 'sim-user';"
                            "document.getElementById('password').value = '%1';"
                            "document.getElementById('login').submit(); true")
                 .arg(QLatin1String(password)));
  }

  CloudServicesSettings servicesSettings() const {
    CloudServicesSettings settings = sim.settings();
    if (!trust_.calls) settings.trustedCertificates.clear();
    settings.signInTimeoutSeconds = waitSeconds_;
    return settings;
  }

  const Trust trust_;
  const double waitSeconds_;
  cloud_test::CloudSim sim{trust_.secure};
  TempFolder folder;
  QSettings userDefaults{folder.file(QStringLiteral("defaults.ini")), QSettings::IniFormat};
  FakeSettingsList settings;
  MemorySecretStore secrets;
  SharedCookieStore cookies;
  WebEngineCookieMirror mirror{web_test::profile(), cookies};
  FakeCloudClient updates;
  CloudServices cloud{servicesSettings(), QStringLiteral("1.0"), settings, userDefaults, secrets, cookies, {}, updates};
  VPLoginService login{cloud.tokens(), cloud.appService(), cloud.account()};
  VPNetworkDirector director{login};
  CloudAccount account{login, director, cloud.account(), cloud.cookies(), cloud};
  QList<QUrl> opened;
  VmWebViewController window{web_test::profile(), cloud.cookies(),
                             WebViewSettings{[this] {
                                               const UrlTypes& urls = cloud.urls();
                                               return LoginAddresses{
                                                   urls.loginPageWebViewLink,
                                                   QUrl(urls.oauthCallBackURLLink),
                                                   {QUrl(urls.vm_OAuthURL), QUrl(urls.oauthCallBackURLLink)}};
                                             },
                                             trust_.page ? sim.certificates() : QList<QSslCertificate>{},
                                             [this](const QUrl& url) { opened.append(url); }, waitSeconds_}};
  QStringList events;
  QList<QUrl> injected;
  Observer first{"first", events, cloud.account(), window};
  Observer second{"second", events, cloud.account(), window};
};

TEST_F(WebLoginTest, ASignInStoresTheLoginBeforeTheObserversAndClosesTheWindowAfterThem) {
  // Every log line of the sign-in goes to a file, with signing's debug
  // steps and the SOAP calls' XML too.
  auto files = std::make_shared<LogFileManager>(folder.file(QStringLiteral("logs")).toStdString());
  auto sink = std::make_shared<RollingFileSink>(files);
  sink->setFormatter(std::make_shared<QRNLogFileFormatter>(std::string("test-device")));
  LogRegistry::shared().addSink(sink);
  cloud.tokens().getOAuth().setDebug(true);

  openLoginPage();
  // The page has taken the place of the wait.
  EXPECT_TRUE(window.waiting().isEmpty()) << window.waiting().toStdString();
  EXPECT_TRUE(window.webView()->isVisible());
  EXPECT_EQ(evaluate(QStringLiteral("typeof window.velmoraAgent")).toString(), QStringLiteral("object"));
  EXPECT_EQ(evaluate(QStringLiteral("document.body.style.zoom")).toString(), QStringLiteral("0.73"));
  evaluate(QStringLiteral("document.getElementById('terms').click(); true"));
  signIn();
  ASSERT_TRUE(cloud_test::waitFor([&] { return events.contains(QStringLiteral("window closed")); }));
  EXPECT_EQ(events, (QStringList{"first succeeded sim-user (stored, window open)",
                                 "second succeeded sim-user (stored, window open)", "window closed"}));
  EXPECT_FALSE(window.isOpen());
  EXPECT_TRUE(account.isLoggedIn());
  EXPECT_EQ(account.userName(), QStringLiteral("sim-user"));
  const QString token = QString::fromStdString(sim.oauth().lastToken());
  const QString tokenSecret = QString::fromStdString(sim.oauth().lastTokenSecret());
  EXPECT_EQ(cloud.account().authToken(), token);
  EXPECT_EQ(cloud.account().authTokenSecret(), tokenSecret);
  // The user-name call carried the request token the sign-in got.
  EXPECT_NE(sim.server().requests().last().body.find("<tns1:Token>" + token.toStdString() + "</tns1:Token>"),
            std::string::npos);
  // Only web links leave for the browser.
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1/terms"))});

  // The service's cookies reached the shared storage through the browser
  // and round-trip through the secret store back into the browser.
  ASSERT_TRUE(cloud_test::waitFor([&] {
    for (const QNetworkCookie& cookie : cookies.cookies()) {
      if (cookie.name() == "VelmoraAccessToken") return true;
    }
    return false;
  }));
  cloud.cookies().archiveCookies();
  ASSERT_TRUE(secrets.secretNow(QStringLiteral("MySavedCookies")));
  cloud.cookies().removeAllCookiesOnLogout();
  EXPECT_TRUE(cookies.cookies().isEmpty());
  bool restored = false;
  cloud.cookies().setCookiesFromArchiver(&window, [&] { restored = true; });
  ASSERT_TRUE(cloud_test::waitFor([&] { return restored; }));
  sim.server().requests().clear();
  window.showloginWindowWithUrlString(cloud.urls().loginPageWebViewLink + QStringLiteral("?oauth_token=again"));
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.server().requests().size() > 0; }));
  EXPECT_NE(sim.server().requests().last().header("Cookie").find("VelmoraAccessToken=sim-access-cookie-7f3a"),
            std::string::npos);

  // No secret reached a log file.
  LogRegistry::shared().flush();
  LogRegistry::shared().removeSink(sink);
  QString logged;
  QDirIterator logs(folder.file(QStringLiteral("logs")), QDir::Files);
  while (logs.hasNext()) {
    QFile file(logs.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    logged += QString::fromUtf8(file.readAll());
  }
  ASSERT_TRUE(logged.contains(QStringLiteral("vmappmanager: request authorization"))) << "no log was written";
  for (const QString& secret : {token, tokenSecret, QString::fromLatin1(VmVelmoraOAuth::kDefaultConsumerSecret),
                                QStringLiteral("sim-access-cookie-7f3a"), QStringLiteral("sim-password")}) {
    EXPECT_FALSE(logged.contains(secret)) << secret.toStdString();
  }
}

TEST_F(WebLoginTest, AFaultOrTransportErrorOfTheUserNameClosesTheWindowAndSignsOut) {
  for (const bool transport : {false, true}) {
    events.clear();
    injected.clear();
    if (transport) {
      // Nothing listens at the web site's address: the call cannot connect.
      cloud.urls().velmoraAPI = QStringLiteral("http://%1/").arg(sim.webHost());
    } else {
      sim.app().script(
          ScriptedReply::of(500, "text/xml; charset=utf-8", AppServiceArea::fault("s:Server", "Token expired")));
    }
    openLoginPage();
    signIn();
    ASSERT_TRUE(cloud_test::waitFor([&] { return events.size() >= 3; })) << transport;
    EXPECT_EQ(events, (QStringList{"window closed with alert", "first failed (not stored, window closed)",
                                   "second failed (not stored, window closed)"}))
        << transport;
    EXPECT_FALSE(account.isLoggedIn());
    EXPECT_TRUE(cloud.tokens().getToken().isEmpty());
    EXPECT_EQ(cloud.account().authTokenSecret(), QString());
  }
}

// A wrong password stays on the login page, where the quit key still
// reaches the window (the rest of the application is blocked while it is
// open); pages of other sites get no scripts.
TEST_F(WebLoginTest, AWrongPasswordStaysOnTheLoginPageTheQuitKeyWorksThereAndForeignPagesGetNoScripts) {
  openLoginPage();
  injected.clear();
  signIn("wrong");
  ASSERT_TRUE(cloud_test::waitFor([&] { return !injected.isEmpty(); }));
  EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('message').textContent")).toString(),
            QStringLiteral("Wrong user name or password"));
  EXPECT_TRUE(events.isEmpty());
  EXPECT_TRUE(window.isOpen());

  int quits = 0;
  QObject::connect(&window, &LoginWindow::quitRequested, &window, [&quits] { ++quits; });
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.webView()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);

  bool loaded = false;
  QObject::connect(window.webView()->page(), &QWebEnginePage::loadFinished, &window, [&] { loaded = true; });
  window.showloginWindowWithUrlString(QStringLiteral("data:text/html,<p>elsewhere</p>"));
  ASSERT_TRUE(cloud_test::waitFor([&] { return loaded; }));
  EXPECT_EQ(evaluate(QStringLiteral("typeof window.velmoraAgent")).toString(), QStringLiteral("undefined"));
}

// A server whose certificate is not trusted: the token manager's call is
// refused (the window would stay empty), or, with the calls trusting it,
// the login page is (the browser would show its error page). Refused stays
// refused; the window says why.
class UntrustedCallsTest : public WebLoginTest {
 protected:
  UntrustedCallsTest() : WebLoginTest({true, false, false}) {}
};

class UntrustedPageTest : public WebLoginTest {
 protected:
  UntrustedPageTest() : WebLoginTest({true, true, false}) {}
};

TEST_F(UntrustedCallsTest, TheWindowSaysTheServersCertificateIsNotTrustedAndLetsTheUserOut) {
  startSignIn();
  expectSaidWithAWayOut(QStringLiteral("certificate is not trusted"));
  EXPECT_TRUE(cloud.tokens().getToken().isEmpty());
}

TEST_F(UntrustedPageTest, TheWindowSaysTheServersCertificateIsNotTrustedAndLetsTheUserOut) {
  startSignIn();
  expectSaidWithAWayOut(QStringLiteral("certificate is not trusted"));
  EXPECT_TRUE(injected.isEmpty());
}

// A trusted server whose sign-in service fails: the token request or the
// login page is answered with an error status, or gets no answer at all
// (the server holds the request). Until then the window says it is
// connecting there; then it says what happened, instead of staying empty.
// A silence is waited for a second here.
class FailingServiceTest : public WebLoginTest {
 protected:
  FailingServiceTest() : WebLoginTest({true, true, true}) {}
};

class SilentServiceTest : public WebLoginTest {
 protected:
  SilentServiceTest() : WebLoginTest({true, true, true}, 1.0) {}

  // The login page was asked for (not only the token).
  bool pageRequested() {
    for (const cloud_sim::RecordedRequest& request : sim.server().requests().all()) {
      if (request.method == "GET" && !request.hasHeader("Authorization")) return true;
    }
    return false;
  }
};

const QString kErrorStatus404 = QStringLiteral("answered with an error (status 404)");
const QString kNoAnswer = QStringLiteral("did not answer in time");

TEST_F(FailingServiceTest, ATokenRequestAnsweredWithAnErrorStatusIsSaid) {
  sim.oauth().script(ScriptedReply::of(404, "text/html", "<html><body>Not Found</body></html>"));
  startSignIn();
  expectSaidWithAWayOut(kErrorStatus404);
  EXPECT_TRUE(cloud.tokens().getToken().isEmpty());
}

TEST_F(FailingServiceTest, ALoginPageAnsweredWithAnErrorStatusIsSaid) {
  sim.oauth().scriptPage(ScriptedReply::of(404, "text/html", "<html><body>Not Found</body></html>"));
  startSignIn();
  expectSaidWithAWayOut(kErrorStatus404);
  EXPECT_TRUE(injected.isEmpty());
}

TEST_F(SilentServiceTest, ATokenRequestWithoutAnAnswerIsSaid) {
  sim.oauth().script(ScriptedReply::hanging());
  startSignIn();
  expectConnecting(window.waiting());
  auto* close = window.findChild<QPushButton*>(QStringLiteral("loginProblemClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->isVisible());
  EXPECT_FALSE(window.webView()->isVisible());
  expectSaidWithAWayOut(kNoAnswer);
  EXPECT_FALSE(pageRequested());
}

TEST_F(SilentServiceTest, ALoginPageWithoutAnAnswerIsSaid) {
  sim.oauth().scriptPage(ScriptedReply::hanging());
  // What the window says once the token has come and the page is asked for.
  QStringList saidWhileLoading;
  QObject::connect(window.webView()->page(), &QWebEnginePage::loadStarted, &window,
                   [&] { saidWhileLoading.append(window.waiting()); });
  startSignIn();
  ASSERT_TRUE(cloud_test::waitFor([&] { return !saidWhileLoading.isEmpty(); }));
  expectConnecting(saidWhileLoading.first());
  expectSaidWithAWayOut(kNoAnswer);
  EXPECT_TRUE(pageRequested());
  EXPECT_TRUE(injected.isEmpty());
}

}  // namespace
