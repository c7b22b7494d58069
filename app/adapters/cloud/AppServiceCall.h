// What the app service's requests share: the Authorization element (the
// signer's seven OAuth values and the configured client address), and a
// reply delegate that forwards the reply to its request until the request
// forgets it (a request that is gone hears nothing).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "app/webservices/runtime/SoapBinding.h"

class VmVelmoraOAuth;
class tns1app_VelmoraAuthorization;

std::shared_ptr<tns1app_VelmoraAuthorization> appServiceAuthorization(VmVelmoraOAuth& oauth,
                                                                      const QString& clientIpAddress);

class AppServiceResponder : public SoapResponseDelegate {
 public:
  explicit AppServiceResponder(std::function<void(const SoapResponsePtr&)> handle) : handle_(std::move(handle)) {}
  void forget() { handle_ = nullptr; }
  void operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr& response) override {
    if (!handle_) return;
    const auto handle = std::move(handle_);  // once
    handle_ = nullptr;
    handle(response);
  }

 private:
  std::function<void(const SoapResponsePtr&)> handle_;
};
