// The stored login and the account's flags of the application state, kept
// between launches: the user name and flags with the application state, the
// token and its secret with the secrets (never in the store or a log).
// Main thread only.
#pragma once

#include <QString>

#include <optional>

class AccountStore {
 public:
  virtual ~AccountStore() = default;
  virtual bool isLoggedIn() const = 0;
  // Unset before the first sign-in, empty after a logout.
  virtual std::optional<QString> username() const = 0;
  // The stored credentials (unset when none are stored).
  virtual std::optional<QString> authToken() const = 0;
  virtual std::optional<QString> authTokenSecret() const = 0;
  virtual bool skipLoginPage() const = 0;

  // A completed sign-in: the credentials, the user name, logged in.
  virtual void saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) = 0;
  // Credentials and user name emptied, logged out.
  virtual void deleteCurrentLogin() = 0;
  // The signed-in user's content goes; with clearData their folder too.
  virtual void deleteCurrentUserContents(bool clearData) = 0;
};
