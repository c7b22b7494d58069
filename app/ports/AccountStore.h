// The stored login and the account's flags of the application state, kept
// between launches: the user name and flags with the application state, the
// token and its secret with the secrets (never in the store or a log). The
// secrets may take long to reach (the desktop may ask the user to unlock or
// make a keyring first): nothing here waits for them; what needs them is
// told once they are in. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

class AccountStore {
 public:
  virtual ~AccountStore() = default;
  virtual bool isLoggedIn() const = 0;
  // Unset before the first sign-in, empty after a logout.
  virtual std::optional<QString> username() const = 0;
  // The credentials of the login (unset when none are stored for the user
  // and environment of the login, or before readStoredLogin has read them
  // back at a launch).
  virtual std::optional<QString> authToken() const = 0;
  virtual std::optional<QString> authTokenSecret() const = 0;
  virtual bool skipLoginPage() const = 0;
  // The login was made for another server environment than the one in use,
  // or for one it does not name (it was stored before logins named theirs):
  // it must not be sent to the servers in use.
  virtual bool isLoginForAnotherEnvironment() const = 0;

  // At a launch: reads the stored credentials back from the secrets; `read`
  // runs once they are in memory, unless `context` is gone by then.
  virtual void readStoredLogin(QObject* context, std::function<void()> read) = 0;
  // A completed sign-in for the environment in use: the credentials, the
  // user name, logged in. In force at once for this run; kept for the next
  // launches only once the secret service has kept the secrets (see
  // whenLoginSaved), and for this run alone where it did not.
  virtual void saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) = 0;
  // `saved` runs once the secret store has answered for the login saved
  // before: kept for the next launch, or held for this run only (see
  // isLoginForThisSessionOnly); or replaced by a later sign-out. Unless
  // `context` is gone by then.
  virtual void whenLoginSaved(QObject* context, std::function<void()> saved) = 0;
  // Logged in for this run only: the secret service did not keep the
  // login's secrets, and the next launch finds nobody signed in.
  virtual bool isLoginForThisSessionOnly() const = 0;
  // Credentials and user name emptied, logged out; the secrets go from the
  // secret store, at a later launch where the service does not confirm.
  virtual void deleteCurrentLogin() = 0;
  // The signed-in user's content goes; with clearData their folder too.
  virtual void deleteCurrentUserContents(bool clearData) = 0;
};
