// The user's cloud account as the shell sees it: the login state, the web
// login and logout with their observers, and the login cookies kept between
// launches. (Whether the shelf's cloud copy is out of date is the storage
// manager's, CloudShelfState.) Main thread only.
#pragma once

#include <QString>

#include <functional>

class QObject;
class SignInWindow;

// Told of every sign-in and logout, in the order the observers subscribed.
class VPLoginServiceDelegate {
 public:
  virtual ~VPLoginServiceDelegate() = default;
  virtual void didSucceedLoginWithUserName(const QString& userName) = 0;
  virtual void didFailLoginWithError(const QString& failure) = 0;
  virtual void didFinishLogout() = 0;
};

class Account {
 public:
  virtual ~Account() = default;
  virtual bool isLoggedIn() const = 0;
  virtual QString userName() const = 0;
  // The login start page was skipped.
  virtual bool skipLoginPage() const = 0;
  // Forgets the stored login (its secrets too) and the request signer's
  // token pair: before a new sign-in, and when the login ends.
  virtual void deleteCurrentLogin() = 0;
  // Starts a sign-in: asks the service for a request token and hands it to
  // the login window, which then shows the service's login page.
  virtual void loginUsingVMWebview(SignInWindow& window) = 0;
  // Logs out, deleting the user's cached files when clearData is set.
  virtual void logoutWithClearData(bool clearData) = 0;
  // Observers stay subscribed until they unsubscribe; subscribing twice
  // tells twice, one unsubscribe removes every subscription of the observer.
  virtual void subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) = 0;
  virtual void unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) = 0;
  // The cloud service's web site, as the texts name it.
  virtual QString cloudSiteName() const = 0;

  // The login was made for another server environment than the one in
  // use, or names none: it must not be sent to the servers in use.
  virtual bool isLoginForAnotherEnvironment() const = 0;

  // Signed in for this run only: the secret service did not keep the
  // login, so the next launch finds nobody signed in. Shown with the login.
  virtual bool isLoginForThisSessionOnly() const = 0;

  // At a launch with a user logged in: the login's credentials and cookies
  // are read back from the secret store, which may take long (the desktop
  // may ask the user first); `restored` runs once both are in, unless
  // `context` is gone by then.
  virtual void restoreLogin(QObject* context, std::function<void()> restored) = 0;
  // Once restoreLogin is done: logged in, but the secret store gave back no
  // token for this user and environment (it never kept one, or what it
  // holds is another login's). Such a login cannot be used.
  virtual bool isLoginWithoutToken() const = 0;
  // At a launch without one: the cookies are deleted with their archive.
  virtual void deleteLoginCookies() = 0;
  // After a logout: every cookie and the archive go.
  virtual void clearCookiesAfterLogout() = 0;
};
