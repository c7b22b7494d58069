// Test double of the account: the login state set by hand, every request
// counted.
#pragma once

#include <QList>

#include <functional>

#include "app/ports/Account.h"
#include "tests/app/fakes/call_log.h"

// Answers the account's questions from public fields and turns requests into counters or kept
// arguments, so a test sets the state first and reads the counts afterwards. Logging out leaves
// the login state as it was; the one request that can change it is deleteCurrentLogin, and only
// with deleteSignsOut set. Restoring the login and deleting its cookies also go to the shared log,
// where their order against other doubles' calls can be checked.
class FakeAccount : public Account {
 public:
  bool isLoggedIn() const override { return loggedIn; }
  QString userName() const override { return user; }
  bool skipLoginPage() const override { return skipLogin; }
  void deleteCurrentLogin() override {
    ++deletedLogins;
    if (deleteSignsOut) loggedIn = false;
  }
  void loginUsingVMWebview(SignInWindow&) override { ++webLogins; }
  void logoutWithClearData(bool clearData) override {
    lastLogoutClearedData = clearData;
    ++logouts;
  }
  void subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) override { observers.append(observer); }
  // Drops each entry of this observer, so one that subscribed twice is gone after a single call.
  void unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) override { observers.removeAll(observer); }
  QString cloudSiteName() const override { return QStringLiteral("velmora.dralvik.com"); }
  bool isLoginForAnotherEnvironment() const override { return loginForAnotherEnvironment; }
  bool isLoginForThisSessionOnly() const override { return forThisSessionOnly; }
  bool isLoginWithoutToken() const override { return loginWithoutToken; }
  // Restored at once, unless held: then `restored` waits in restoreDone.
  void restoreLogin(QObject*, std::function<void()> restored) override {
    ++cookieRestores;
    noteCall(log, QStringLiteral("restoreLogin"));
    if (holdRestore) {
      // One slot: a second held restore replaces the first completion, which then never runs. An
      // empty completion is stored too, so test it before calling.
      restoreDone = std::move(restored);
    } else if (restored) {
      restored();
    }
  }
  void deleteLoginCookies() override {
    ++cookieDeletions;
    noteCall(log, QStringLiteral("deleteLoginCookies"));
  }
  void clearCookiesAfterLogout() override { ++cookieClears; }

  QList<VPLoginServiceDelegate*> observers;
  bool loggedIn = false;
  bool loginForAnotherEnvironment = false;
  bool forThisSessionOnly = false;
  bool loginWithoutToken = false;
  // deleteCurrentLogin signs out (the login state is otherwise set by hand).
  bool deleteSignsOut = false;
  bool holdRestore = false;
  std::function<void()> restoreDone;
  QString user;
  bool skipLogin = false;
  int deletedLogins = 0;
  int webLogins = 0;
  int logouts = 0;
  bool lastLogoutClearedData = false;
  int cookieRestores = 0;
  int cookieDeletions = 0;
  int cookieClears = 0;
  // Not owned; while null, the counters still work.
  CallLog* log = nullptr;
};
