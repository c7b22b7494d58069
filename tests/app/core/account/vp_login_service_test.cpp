/*
 * Runs a web sign-in, its failures and a logout through the account facade over fakes that write
 * into one shared call log, so the order of effects across collaborators can be compared as one
 * list of strings. A sign-in passes from the facade to the window, from the window's delegate to
 * the service, and on to the user-name request, whose answer stores or clears the login. The tests
 * play the window and the server by calling those delegates themselves. The observers write to the
 * same log what state they saw when told. The log is emptied between phases, so an expected list
 * holds just the calls since then.
 */
#include "app/core/account/VPLoginService.h"

#include <gtest/gtest.h>

#include "app/core/account/CloudAccount.h"
#include "app/core/account/SharedLoginState.h"
#include "app/core/account/VPNetworkDirector.h"
#include "tests/app/fakes/fake_cloud_account.h"
#include "tests/app/fakes/fake_cloud_site.h"

namespace {

// Notes what it hears, and what the stored login and the window were then.
class RecordingObserver : public VPLoginServiceDelegate {
 public:
  RecordingObserver(const char* name, CallLog& log, const FakeAccountStore& store, const FakeLoginWindow& window)
      : name_(name), log_(log), store_(store), window_(window) {}
  void didSucceedLoginWithUserName(const QString& userName) override { note(QStringLiteral("succeeded ") + userName); }
  void didFailLoginWithError(const QString& failure) override { note(QStringLiteral("failed ") + failure); }
  void didFinishLogout() override { note(QStringLiteral("logged out")); }
  // Runs after the note is logged, so a hook that changes the subscriptions does so in the middle
  // of the service's round of telling.
  std::function<void()> whenTold;

 private:
  void note(const QString& what) {
    // The state is read at the moment of the call, which is what lets a test prove that the store
    // or the window changed before or after the observer was told. All four values go in with a
    // single arg call, so a percent sign inside a user name or an error is not taken for a place
    // marker.
    log_.add(QStringLiteral("%1 %2 (%3, window %4)")
                 .arg(QLatin1String(name_), what,
                      store_.loggedIn ? QStringLiteral("stored") : QStringLiteral("not stored"),
                      window_.open ? QStringLiteral("open") : QStringLiteral("closed")));
    // Calling an empty std::function throws, and most tests set no hook.
    if (whenTold) whenTold();
  }
  const char* name_;
  CallLog& log_;
  const FakeAccountStore& store_;
  const FakeLoginWindow& window_;
};

class VPLoginServiceTest : public ::testing::Test {
 protected:
  // Members are built from the top down and destroyed in reverse. The log comes first because the
  // fakes below write to it, and the service, the director and the account each follow the objects
  // they are given.
  CallLog log;
  FakeTokenManager tokens{log};
  FakeAppService appService{log};
  FakeAccountStore store{log};
  FakeLoginWindow window{log};
  FakeLoginCookies cookies{log};
  VPLoginService service{tokens, appService, store};
  VPNetworkDirector director{service};
  FakeCloudSite site = [] {
    FakeCloudSite named;
    named.siteName = QStringLiteral("www.velmora.com");
    return named;
  }();
  CloudAccount account{service, director, store, cookies, site};
  RecordingObserver first{"first", log, store, window};
  RecordingObserver second{"second", log, store, window};

  // Leaves a sign-in waiting for its user name, with the tokens filled in by hand and the log
  // empty. The test then plays the server's answer through appService.delegate().
  void signInUpToTheUserName() {
    account.deleteCurrentLogin();
    account.loginUsingVMWebview(window);
    tokens.token = QStringLiteral("request-token");
    tokens.tokenSecret = QStringLiteral("token-secret");
    // Guards the dereference below. A failed ASSERT returns from this helper only, so the calling
    // test would still run on.
    ASSERT_EQ(window.delegate, &service);
    window.delegate->didSuccessfullyLogin();
    log.calls.clear();
  }
};

TEST_F(VPLoginServiceTest, ASignInStoresTheLoginBeforeTheObserversAndClosesTheWindowAfterThem) {
  account.subscribeForLoginCallbacks(&first);
  account.subscribeForLoginCallbacks(&second);
  account.deleteCurrentLogin();
  account.loginUsingVMWebview(window);
  // The old login and its tokens are gone before a new request token is asked for, and the window
  // is registered last.
  EXPECT_EQ(log.calls, (QStringList{"delete login", "clear tokens", "action reqUnauthToken", "register window"}));
  tokens.token = QStringLiteral("request-token");
  tokens.tokenSecret = QStringLiteral("token-secret");
  log.calls.clear();

  window.delegate->didSuccessfullyLogin();
  // The window's success alone stores nothing; the login is saved once the user name has arrived.
  EXPECT_EQ(log.calls, QStringList{"request user name"});
  log.calls.clear();
  appService.delegate().didFinishedAccountUserNameWithUserName(QStringLiteral("ann"));
  // Saving comes first so that an observer can already read the new login, and the window closes
  // last, so both observers still see it open.
  EXPECT_EQ(log.calls, (QStringList{"save login ann", "first succeeded ann (stored, window open)",
                                    "second succeeded ann (stored, window open)", "end indicator quiet",
                                    "window closed quietly"}));
  EXPECT_EQ(store.token, QStringLiteral("request-token"));
  EXPECT_EQ(store.tokenSecret, QStringLiteral("token-secret"));
  EXPECT_TRUE(account.isLoggedIn());
  EXPECT_EQ(account.userName(), QStringLiteral("ann"));
}

TEST_F(VPLoginServiceTest, AFailedUserNameClosesTheWindowWithTheAlertThenClearsTheLoginThenTells) {
  account.subscribeForLoginCallbacks(&first);
  signInUpToTheUserName();
  appService.delegate().didFailAccountUserNameWithError(QStringLiteral("Token expired"));
  // Unlike a success, a failure closes the window and clears the login before anyone is told, so
  // an observer may start over from a signed-out state.
  EXPECT_EQ(log.calls, (QStringList{"end indicator alert", "window closed with alert", "delete login", "clear tokens",
                                    "first failed Token expired (not stored, window closed)"}));
  EXPECT_TRUE(tokens.token.isEmpty());
  EXPECT_FALSE(account.isLoggedIn());
}

// A user-name service that is not trusted is named in the window, which
// stays open to say so (no "No internet connection"); the login is
// cleared and the observers told.
TEST_F(VPLoginServiceTest, AnUntrustedUserNameServiceIsNamedInTheOpenWindow) {
  account.subscribeForLoginCallbacks(&first);
  signInUpToTheUserName();
  appService.delegate().didRefuseCertificateOfServer(QUrl(QStringLiteral("https://api.example:8443/")));
  EXPECT_EQ(log.calls,
            (QStringList{"window refused the certificate of https://api.example:8443/", "delete login", "clear tokens",
                         "first failed certificate of api.example refused (not stored, "
                         "window open)"}));
  EXPECT_FALSE(account.isLoggedIn());
}

TEST_F(VPLoginServiceTest, ALaterSuccessReplacesTheRequestOfAnEarlierOne) {
  signInUpToTheUserName();
  window.delegate->didSuccessfullyLogin();
  // Two successes made two requests; one alive means the first was dropped when the second took
  // its place.
  EXPECT_EQ(appService.aliveRequests, 1);
}

TEST_F(VPLoginServiceTest, LogoutClearsContentsThenTheLoginAndTokensThenTellsTheObservers) {
  account.subscribeForLoginCallbacks(&first);
  // This save is logged too, hence the clearing before the logout.
  store.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  tokens.token = QStringLiteral("t");
  log.calls.clear();
  account.logoutWithClearData(true);
  // The contents go while the login is still stored. The window reads as open although no sign-in
  // ran, because the fake starts out that way.
  EXPECT_EQ(log.calls, (QStringList{"delete contents and folder", "delete login", "clear tokens",
                                    "first logged out (not stored, window open)"}));
  log.calls.clear();
  account.logoutWithClearData(false);
  // value(0) gives an empty string for an empty log, so a missing call fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(log.calls.value(0), QStringLiteral("delete contents only"));
}

TEST_F(VPLoginServiceTest, ObserversAreToldInOrderOncePerSubscriptionAndUnsubscribeEntirely) {
  account.subscribeForLoginCallbacks(&first);
  account.subscribeForLoginCallbacks(&second);
  // A second subscription is kept as an entry of its own, so first is told twice, yet the single
  // unsubscribe further down removes both entries.
  account.subscribeForLoginCallbacks(&first);
  service.sendDidFinishLogoutNotification();
  EXPECT_EQ(log.calls,
            (QStringList{"first logged out (not stored, window open)", "second logged out (not stored, window open)",
                         "first logged out (not stored, window open)"}));
  log.calls.clear();
  account.unSubscribeForLoginCallbacks(&first);
  service.sendDidFinishLogoutNotification();
  EXPECT_EQ(log.calls, QStringList{"second logged out (not stored, window open)"});
}

TEST_F(VPLoginServiceTest, AnObserverThatUnsubscribesAnotherWhileToldSpareIt) {
  account.subscribeForLoginCallbacks(&first);
  account.subscribeForLoginCallbacks(&second);
  // The hook drops second while the round is under way. A round over a plain copy of the list
  // would still tell it, and an observer deleted after unsubscribing would then be called.
  first.whenTold = [&] { account.unSubscribeForLoginCallbacks(&second); };
  service.sendDidFinishLogoutNotification();
  EXPECT_EQ(log.calls, QStringList{"first logged out (not stored, window open)"});
}

TEST_F(VPLoginServiceTest, TheFacadeForwardsTheCookiesAndFlags) {
  QObject launch;
  bool restored = false;
  account.restoreLogin(&launch, [&] { restored = true; });
  // With these fakes the callback has run by the time restoreLogin returns.
  EXPECT_TRUE(restored);
  account.deleteLoginCookies();
  account.clearCookiesAfterLogout();
  EXPECT_EQ(log.calls, (QStringList{"read login", "restore cookies", "delete cookies and archive", "remove all cookies",
                                    "delete cookies and archive"}));
  EXPECT_EQ(account.cloudSiteName(), QStringLiteral("www.velmora.com"));
}

// A login read back at a launch is of no use without its token: unset (none
// kept for this user and environment) or empty.
TEST_F(VPLoginServiceTest, ALoginWithoutItsTokenIsToldFromOneWithIt) {
  struct Case {
    bool loggedIn;
    std::optional<QString> token;
    bool withoutToken;
  };
  // Being signed out never counts as lacking a token, whatever the token holds, as the last two
  // rows show.
  const Case cases[] = {{true, QStringLiteral("t"), false},
                        {true, std::nullopt, true},
                        {true, QString(), true},
                        {false, std::nullopt, false},
                        {false, QString(), false}};
  // One account serves all the rows, so the answer has to be read from the store at each call and
  // not kept from an earlier one.
  for (const Case& test : cases) {
    store.loggedIn = test.loggedIn;
    store.token = test.token;
    EXPECT_EQ(account.isLoginWithoutToken(), test.withoutToken)
        << test.loggedIn << " " << test.token.value_or(QStringLiteral("unset")).toStdString();
  }
}

// A login the secret service did not keep says so: the next start will
// not find it.
TEST(SharedLoginStateTest, TheAccountTitleFollowsTheLogin) {
  struct Case {
    bool loggedIn;
    const char* user;
    bool forThisSessionOnly;
    const char* title;
  };
  // The session note appears only while signed in, and an empty user name drops the dash along
  // with the name: "ann" gives "ann-Logout", "" gives "Logout".
  const Case cases[] = {{false, "ann", false, "Login"},
                        {false, "ann", true, "Login"},
                        {true, "", false, "Logout"},
                        {true, "ann", false, "ann-Logout"},
                        {true, "ann", true, "ann-Logout (signed in for this session)"},
                        {true, "", true, "Logout (signed in for this session)"}};
  for (const Case& test : cases) {
    EXPECT_EQ(SharedLoginState::titleFor(test.loggedIn, QLatin1String(test.user), test.forThisSessionOnly),
              QLatin1String(test.title));
  }
}

}  // namespace
