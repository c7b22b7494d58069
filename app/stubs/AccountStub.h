// Stand-in for the cloud account until sign-in is built: nobody is logged
// in, and asking to log in or out tells the user it is not available. The
// login cookies are handled for real.
#pragma once

#include "app/ports/Account.h"

class IAlerts;
class QRNSecretStore;

class AccountStub : public Account {
 public:
  AccountStub(IAlerts& alerts, QRNSecretStore& secrets) : alerts_(alerts), secrets_(secrets) {}

  bool isLoggedIn() const override { return false; }
  QString userName() const override { return QString(); }
  bool skipLoginPage() const override { return false; }
  void deleteCurrentLogin() override {}
  void loginUsingCUWebview() override;
  void logoutWithClearData(bool clearData) override;
  void syncCloudDataEnabled(bool) override {}
  QString cloudSiteName() const override { return QStringLiteral("velmora.dralvik.com"); }
  void restoreLoginCookies() override;
  void deleteLoginCookies() override;
  void clearCookiesAfterLogout() override;

 private:
  void tellNotAvailable();

  IAlerts& alerts_;
  QRNSecretStore& secrets_;
};
