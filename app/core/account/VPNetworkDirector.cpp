/*
 * Passes each call straight to the login service, which it holds by reference and does not own, so
 * the service must outlive this object.
 */
#include "app/core/account/VPNetworkDirector.h"

#include "app/core/account/VPLoginService.h"

void VPNetworkDirector::subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  login_.subscribeForLoginCallbacks(observer);
}

void VPNetworkDirector::unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  login_.unSubscribeForLoginCallbacks(observer);
}

void VPNetworkDirector::loginUsingVMWebview(SignInWindow& window) { login_.loginUsingVMWebview(window); }

void VPNetworkDirector::logoutWithClearData(bool clearData) { login_.logoutWithClearData(clearData); }
