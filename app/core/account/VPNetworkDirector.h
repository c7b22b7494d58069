// The facade through which the interface reaches the login service: every
// operation forwards at once.
#pragma once

class SignInWindow;
class VPLoginService;
class VPLoginServiceDelegate;

class VPNetworkDirector {
 public:
  explicit VPNetworkDirector(VPLoginService& login) : login_(login) {}

  void subscribeForLoginCallbacks(VPLoginServiceDelegate* observer);
  void unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer);
  void loginUsingVMWebview(SignInWindow& window);
  void logoutWithClearData(bool clearData);

 private:
  VPLoginService& login_;
};
