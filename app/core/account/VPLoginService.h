// The login service: starts a sign-in with the login window, turns the
// window's success into the account's user name, stores or clears the
// login and tells its observers. One per process (the account facade's);
// main thread only.
//
// A sign-in: request token -> login page -> user name -> logged in (the
// login stored, the observers told, then the window closed) or failed (the
// window closed with "No internet connection", the login cleared, then the
// observers told). Storing the login may take long (the desktop may ask the
// user to unlock or make a keyring first): the observers are told once it
// is kept, and the program goes on meanwhile.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/ports/Account.h"
#include "app/ports/AppService.h"
#include "app/ports/SignInWindow.h"

class AccountStore;
class OAuthTokenManager;

class VPLoginService : public VmWebViewControllerDelegate, public QRNVelmoraAccountUserNameDelegate {
 public:
  // The failure text of didFailLogin.
  static constexpr const char* kDidFailLoginText = "Did fail login";

  VPLoginService(OAuthTokenManager& tokens, AppServiceClient& appService, AccountStore& store);
  ~VPLoginService() override;
  VPLoginService(const VPLoginService&) = delete;
  VPLoginService& operator=(const VPLoginService&) = delete;

  void subscribeForLoginCallbacks(VPLoginServiceDelegate* observer);
  void unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer);

  void loginUsingVMWebview(SignInWindow& window);
  void logoutWithClearData(bool clearData);
  // The stored login and the credentials held in memory.
  void deleteCurrentLogin();

  // From the login window.
  void didSuccessfullyLogin() override;
  void didFailLogin() override;
  // From the user-name request.
  void didFinishedAccountUserNameWithUserName(const QString& userName) override;
  void didFailAccountUserNameWithError(const QString& failure) override;
  void didRefuseCertificateOfServer(const QUrl& server) override;

  // Saves the login; once it is kept for the next launch, tells the
  // observers and then runs `then` (unless another sign-in or a sign-out
  // came meanwhile).
  void sendDidSucceedNotificationWithUserName(const QString& userName, std::function<void()> then = {});
  void sendDidFailNotificationWithError(const QString& failure);
  void sendDidFinishLogoutNotification();

  const std::vector<VPLoginServiceDelegate*>& observers() const { return observers_; }
  AccountUserNameRequest* accountUserName() const { return accountUserName_.get(); }

 private:
  template <class Call>
  void tellObservers(Call call);

  OAuthTokenManager& tokens_;
  AppServiceClient& appService_;
  AccountStore& store_;
  std::vector<VPLoginServiceDelegate*> observers_;
  std::unique_ptr<AccountUserNameRequest> accountUserName_;
  // The window of the current sign-in, while it exists.
  QPointer<QObject> windowLifetime_;
  SignInWindow* window_ = nullptr;
  // Counts the sign-ins started and the logins cleared: a login saved for
  // an earlier one is not announced.
  std::uint64_t changes_ = 0;
  // The stored login's answers come only while this object lives.
  QObject lifetime_;
};
