// The user's cloud account as the shell sees it: the login state, the web
// login and logout, the shelf's cloud flag and the login cookies kept
// between launches. Main thread only.
#pragma once

#include <QString>

class Account {
 public:
  virtual ~Account() = default;
  virtual bool isLoggedIn() const = 0;
  virtual QString userName() const = 0;
  // The login start page was skipped.
  virtual bool skipLoginPage() const = 0;
  // Forgets the stored login before a new one.
  virtual void deleteCurrentLogin() = 0;
  // Asks the service for a login and loads its page into the login window.
  virtual void loginUsingCUWebview() = 0;
  // Logs out, deleting the user's cached files when clearData is set.
  virtual void logoutWithClearData(bool clearData) = 0;
  // Marks the cloud copy of the shelf out of date.
  virtual void syncCloudDataEnabled(bool enabled) = 0;
  // The cloud service's web site, as the texts name it.
  virtual QString cloudSiteName() const = 0;

  // The login cookies: restored from their archive at a launch with a user
  // logged in; deleted with their archive at a launch without one.
  virtual void restoreLoginCookies() = 0;
  virtual void deleteLoginCookies() = 0;
  // After a logout: every cookie and the archive go.
  virtual void clearCookiesAfterLogout() = 0;
};
