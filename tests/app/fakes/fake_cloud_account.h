// Test doubles of the cloud account's ports: the token manager, the app
// service's user-name request, the stored login, the login window and the
// cookies. Every call is noted in one shared log, so tests can check the
// order of a sign-in's steps; answers are given by hand.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ports/AccountStore.h"
#include "app/ports/AppService.h"
#include "app/ports/LoginCookies.h"
#include "app/ports/OAuthTokens.h"
#include "app/ports/SignInWindow.h"
#include "tests/app/fakes/call_log.h"

// These doubles let a sign-in run step by step without network or browser. They write to one log
// held by reference, which must outlive them, so the entries show how steps of different doubles
// interleave. The token manager passes the end of a login and a refused certificate on to the
// registered window; the app service hands out user-name requests that the test answers through
// their delegate. Stored login and cookie completions run inside the call itself, not later from
// the event loop.
class FakeTokenManager : public OAuthTokenManager {
 public:
  explicit FakeTokenManager(CallLog& log) : log_(log) {}
  void velmoraAction(const QString& action) override { log_.add(QStringLiteral("action ") + action); }
  void registerWebViewController(SignInWindow& window) override {
    // Not owned, and kept after the login ends; the window has to live as long as calls may be
    // passed on to it.
    registered = &window;
    log_.add(QStringLiteral("register window"));
  }
  void startLoginIndicator() override { log_.add(QStringLiteral("start indicator")); }
  void endLoginIndicator(bool showAlert) override {
    log_.add(QStringLiteral("end indicator %1").arg(showAlert ? "alert" : "quiet"));
    // Passed on after the manager's own entry, so the log reads "end indicator alert" and then
    // "window closed with alert". With no window registered only the first appears.
    if (registered) registered->endLoginIndicator(showAlert);
  }
  void certificateRefused(const QUrl& server) override {
    // No entry of its own: the window logs the refusal, and without a window nothing is recorded.
    if (registered) registered->certificateRefused(server);
  }
  QString getToken() const override { return token; }
  QString getTokenSecret() const override { return tokenSecret; }
  void clearTokens() override {
    token.clear();
    tokenSecret.clear();
    log_.add(QStringLiteral("clear tokens"));
  }

  QString token;
  QString tokenSecret;
  SignInWindow* registered = nullptr;

 private:
  CallLog& log_;
};

class FakeUserNameRequest : public AccountUserNameRequest {
 public:
  FakeUserNameRequest(CallLog& log, QRNVelmoraAccountUserNameDelegate& delegate, int& alive)
      : log_(log), delegate(delegate), alive_(alive) {
    // Counts in the service's aliveRequests, lowered again by the destructor. A test can thus see
    // whether the owner has let go of a request; the service must outlive it.
    ++alive_;
  }
  ~FakeUserNameRequest() override { --alive_; }
  void requestAccountUserName() override { log_.add(QStringLiteral("request user name")); }

 private:
  CallLog& log_;

 public:
  // Stands between the two private members because members are initialised in order of
  // declaration, which here matches the constructor's list.
  QRNVelmoraAccountUserNameDelegate& delegate;

 private:
  int& alive_;
};

class FakeAppService : public AppServiceClient {
 public:
  explicit FakeAppService(CallLog& log) : log_(log) {}
  std::unique_ptr<AccountUserNameRequest> makeAccountUserNameRequest(
      QRNVelmoraAccountUserNameDelegate& delegate) override {
    auto request = std::make_unique<FakeUserNameRequest>(log_, delegate, aliveRequests);
    // The caller owns the request; this plain pointer is not cleared when it is destroyed.
    last = request.get();
    return request;
  }
  // The delegate of the latest request, to answer it.
  QRNVelmoraAccountUserNameDelegate& delegate() { return last->delegate; }

  FakeUserNameRequest* last = nullptr;
  int aliveRequests = 0;

 private:
  CallLog& log_;
};

class FakeAccountStore : public AccountStore {
 public:
  explicit FakeAccountStore(CallLog& log) : log_(log) {}
  bool isLoggedIn() const override { return loggedIn; }
  std::optional<QString> username() const override { return user; }
  std::optional<QString> authToken() const override { return token; }
  std::optional<QString> authTokenSecret() const override { return tokenSecret; }
  bool skipLoginPage() const override { return skipLogin; }
  bool isLoginForAnotherEnvironment() const override { return loginForAnotherEnvironment; }
  void readStoredLogin(QObject*, std::function<void()> read) override {
    log_.add(QStringLiteral("read login"));
    // Runs before readStoredLogin returns, so the caller's continuation logs its entries straight
    // after "read login".
    if (read) read();
  }
  // Kept at once.
  void whenLoginSaved(QObject*, std::function<void()> saved) override {
    if (saved) saved();
  }
  bool isLoginForThisSessionOnly() const override { return false; }
  void saveLoginForUsername(const QString& userName, const QString& t, const QString& secret) override {
    user = userName;
    token = t;
    tokenSecret = secret;
    loggedIn = true;
    // Only the user name is logged; check the token and secret through the fields.
    log_.add(QStringLiteral("save login ") + userName);
  }
  void deleteCurrentLogin() override {
    // Leaves an empty string, not an empty optional: username() is nullopt before the first save
    // but has a value after a deletion. The token and secret behave alike.
    user = QString();
    token = QString();
    tokenSecret = QString();
    loggedIn = false;
    log_.add(QStringLiteral("delete login"));
  }
  void deleteCurrentUserContents(bool clearData) override {
    // Only logs the choice, as "delete contents and folder" or "delete contents only"; the stored
    // login stays.
    log_.add(QStringLiteral("delete contents %1").arg(clearData ? "and folder" : "only"));
  }

  bool loggedIn = false;
  std::optional<QString> user;
  std::optional<QString> token;
  std::optional<QString> tokenSecret;
  bool skipLogin = false;
  bool loginForAnotherEnvironment = false;

 private:
  CallLog& log_;
};

class FakeLoginWindow : public SignInWindow {
 public:
  explicit FakeLoginWindow(CallLog& log) : log_(log) {}
  void connecting(const QUrl& server) override {
    log_.add(QStringLiteral("window connecting to ") + server.toString());
  }
  void load(const QByteArray& answer) override { log_.add(QStringLiteral("window load ") + QString::fromUtf8(answer)); }
  // "window failed <text>: <what> at <server>", the status after an error
  // status.
  void loadFailedWithError(const SignInFailure& failure) override {
    // Indexed by the numeric value of the failure kind, so the order must match the enum's, and a
    // kind added there needs its text here to keep the index in range.
    static const char* const kinds[] = {"status", "no answer in time", "not reached", "no token"};
    QString what = QLatin1String(kinds[static_cast<int>(failure.kind)]);
    // Only this kind carries a status: 503 gives "status 503", while the others keep their bare
    // text.
    if (failure.kind == SignInFailure::Kind::ErrorStatus) what += QStringLiteral(" %1").arg(failure.status);
    // The three texts go in by one arg call, so a "%2" inside the failure text is kept as it is
    // and not replaced.
    log_.add(QStringLiteral("window failed %1: %2 at %3").arg(failure.text, what, failure.server.toString()));
  }
  void certificateRefused(const QUrl& server) override {
    log_.add(QStringLiteral("window refused the certificate of ") + server.toString());
  }
  void startLoginIndicator() override {}
  void endLoginIndicator(bool showAlert) override {
    // Only the flag changes; the window object lives on and can still be inspected.
    open = false;
    log_.add(QStringLiteral("window closed %1").arg(showAlert ? "with alert" : "quietly"));
  }
  void setDelegate(VmWebViewControllerDelegate* d) override { delegate = d; }
  // A member, so it dies with the window, and connections that use it as context end then.
  QObject* lifetime() override { return &lifetime_; }

  bool open = true;
  VmWebViewControllerDelegate* delegate = nullptr;

 private:
  CallLog& log_;
  QObject lifetime_;
};

class FakeLoginCookies : public LoginCookies {
 public:
  explicit FakeLoginCookies(CallLog& log) : log_(log) {}
  void setCookiesFromArchiver(QObject*, std::function<void()> restored) override {
    log_.add(QStringLiteral("restore cookies"));
    // The entry comes first, so whatever the completion logs follows "restore cookies".
    if (restored) restored();
  }
  void archiveCookies() override { log_.add(QStringLiteral("archive cookies")); }
  void deleteArchiveCookies() override { log_.add(QStringLiteral("delete cookies and archive")); }
  void removeAllCookiesOnLogout() override { log_.add(QStringLiteral("remove all cookies")); }
  void removeLoginCookies() override { log_.add(QStringLiteral("remove login cookies")); }

 private:
  CallLog& log_;
};
