// The app service's account requests: their common base (the signer and
// the service's addresses) and the user-name request that completes a
// sign-in. A request reports exactly once to its delegate, on the main
// thread; destroying it first silences it.
#pragma once

#include <QMap>
#include <QString>

#include <memory>

#include "app/ports/AppService.h"

class UrlTypes;
class VmVelmoraOAuth;
class tns1app_VelmoraAuthorization;
class UserNameResponder;

class QRNVelmoraAppServices {
 public:
  // The fixed private address the service's Authorization element carries.
  static constexpr const char* kDefaultClientIpAddress = "192.168.1.1";
  static constexpr const char* kServicePath = "1_1/VelmoraAppWS.svc";

  QRNVelmoraAppServices(VmVelmoraOAuth& oauth, const UrlTypes& urls,
                        QString clientIpAddress = QLatin1String(kDefaultClientIpAddress));
  virtual ~QRNVelmoraAppServices() = default;

  VmVelmoraOAuth& oauth() const { return *oauth_; }
  void setOauth(VmVelmoraOAuth& oauth) { oauth_ = &oauth; }

 protected:
  QString host_;
  QString url_;
  QString surl_ = QLatin1String(kServicePath);
  QString rurl_;
  QString clientIpAddress_;

 private:
  VmVelmoraOAuth* oauth_;
};

class QRNVelmoraAccountUserName : public QRNVelmoraAppServices, public AccountUserNameRequest {
 public:
  static constexpr const char* kFailedToRetrieveText = "Failed to retrive user info";

  QRNVelmoraAccountUserName(VmVelmoraOAuth& oauth, const UrlTypes& urls, QRNVelmoraAccountUserNameDelegate& delegate,
                            QString clientIpAddress = QLatin1String(kDefaultClientIpAddress));
  ~QRNVelmoraAccountUserName() override;

  void requestAccountUserName() override;

 private:
  friend class UserNameResponder;
  void finish(const QString* userName, const QString& failure);
  // The service's certificate was refused: named to the delegate.
  void refused();

  QRNVelmoraAccountUserNameDelegate& viewReference_;
  std::shared_ptr<UserNameResponder> responder_;
  bool reported_ = false;
};

// Makes the user-name requests for the shared signer.
class VelmoraAppServiceClient : public AppServiceClient {
 public:
  VelmoraAppServiceClient(VmVelmoraOAuth& oauth, const UrlTypes& urls,
                          QString clientIpAddress = QLatin1String(QRNVelmoraAppServices::kDefaultClientIpAddress))
      : oauth_(oauth), urls_(urls), clientIpAddress_(std::move(clientIpAddress)) {}

  std::unique_ptr<AccountUserNameRequest> makeAccountUserNameRequest(
      QRNVelmoraAccountUserNameDelegate& delegate) override;

 private:
  VmVelmoraOAuth& oauth_;
  const UrlTypes& urls_;
  QString clientIpAddress_;
};
