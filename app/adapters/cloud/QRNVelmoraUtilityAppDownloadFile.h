// One request of the app service for a model file's download link
// ("VelmoraUtilityAppDownloadFile"), signed with the signer it is given.
// Runs on the thread that makes it (the binding's); destroying it stops the
// call, and it says nothing more.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/ports/CloudShelf.h"

class AppServiceResponder;
class BasicHttpBinding_VelmoraAppWSBinding;
class SoapOperation;
class VmVelmoraOAuth;

class QRNVelmoraUtilityAppDownloadFile : public CloudShelfCall {
 public:
  // The link, or the failure text.
  using Done = std::function<void(const std::optional<QString>& link, const QString& failure)>;

  QRNVelmoraUtilityAppDownloadFile(VmVelmoraOAuth& oauth, QString clientIpAddress, Done done);
  ~QRNVelmoraUtilityAppDownloadFile() override;

  void requestUtilityAppDownloadFile(const std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding>& binding,
                                     const QString& fileReference);

 private:
  VmVelmoraOAuth& oauth_;
  const QString clientIpAddress_;
  Done done_;
  std::shared_ptr<AppServiceResponder> responder_;
  std::shared_ptr<SoapOperation> operation_;
};
