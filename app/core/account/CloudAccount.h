// The account facade the shell uses: the stored login, sign-in and logout
// through the network director, and the login cookies. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include "app/ports/Account.h"

class AccountStore;
class CloudSite;
class LoginCookies;
class VPLoginService;
class VPNetworkDirector;

class CloudAccount : public Account {
 public:
  // `site` names the current environment's web site.
  CloudAccount(VPLoginService& login, VPNetworkDirector& director, AccountStore& store, LoginCookies& cookies,
               const CloudSite& site);

  bool isLoggedIn() const override;
  QString userName() const override;
  bool skipLoginPage() const override;
  void deleteCurrentLogin() override;
  void loginUsingVMWebview(SignInWindow& window) override;
  void logoutWithClearData(bool clearData) override;
  void subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) override;
  void unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) override;
  QString cloudSiteName() const override;
  bool isLoginForAnotherEnvironment() const override;
  bool isLoginForThisSessionOnly() const override;
  void restoreLogin(QObject* context, std::function<void()> restored) override;
  bool isLoginWithoutToken() const override;
  void deleteLoginCookies() override;
  void clearCookiesAfterLogout() override;

 private:
  VPLoginService& login_;
  VPNetworkDirector& director_;
  AccountStore& store_;
  LoginCookies& cookies_;
  const CloudSite& site_;
  // The stored login's answers come only while this object lives.
  QObject lifetime_;
};
