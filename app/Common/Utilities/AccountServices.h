// What the main window needs of the cloud account and storage services:
// the login state, the web login and logout, and the shelf's cloud flag.
// The cloud subsystem supplies the real ones; the stand-in is logged out.
#pragma once

#include <QString>

class AccountServices {
 public:
  virtual ~AccountServices() = default;
  virtual bool isLoggedIn() const = 0;
  virtual QString userName() const = 0;
  virtual bool skipLoginPage() const = 0;
  // Forgets the stored login before a new one.
  virtual void deleteCurrentLogin() = 0;
  virtual void loginUsingCUWebview() = 0;
  virtual void logoutWithClearData(bool clearData) = 0;
  // Marks the cloud copy of the shelf out of date.
  virtual void syncCloudDataEnabled(bool enabled) = 0;
  // The cloud service's web site, as the texts name it.
  virtual QString cloudSiteName() const = 0;
};

class LoggedOutAccountServices : public AccountServices {
 public:
  bool isLoggedIn() const override { return loggedIn; }
  QString userName() const override { return user; }
  bool skipLoginPage() const override { return skipLogin; }
  void deleteCurrentLogin() override { ++deletedLogins; }
  void loginUsingCUWebview() override { ++webLogins; }
  void logoutWithClearData(bool clearData) override { lastLogoutClearedData = clearData; ++logouts; }
  void syncCloudDataEnabled(bool enabled) override { syncEnabled = enabled; }
  QString cloudSiteName() const override { return QStringLiteral("velmora.dralvik.com"); }

  bool loggedIn = false;
  QString user;
  bool skipLogin = false;
  int deletedLogins = 0;
  int webLogins = 0;
  int logouts = 0;
  bool lastLogoutClearedData = false;
  bool syncEnabled = false;
};
