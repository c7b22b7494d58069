// The account's creation list from the app service
// ("VelmoraAccountCreationDetailsGet"): every creation record of the answer
// becomes a cloud creation record, in answer order, or the failure becomes
// a text. Reports once, on the main thread; destroying the request first
// silences it.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"
#include "app/ports/CloudShelf.h"

class AppServiceResponder;
class BasicHttpBinding_VelmoraAppWSBinding;
class SoapResponse;

class QRNVelmoraAccountCreationDetails : public QRNVelmoraAppServices, public CloudShelfCall {
 public:
  using Done = std::function<void(const std::optional<CloudCreationList>& list, const QString& failure)>;
  static constexpr const char* kInvalidResponseText = "Invalid response.";

  QRNVelmoraAccountCreationDetails(VmVelmoraOAuth& oauth, const UrlTypes& urls, QString clientIpAddress,
                                   std::function<bool()> isLoggedIn, Done done);
  ~QRNVelmoraAccountCreationDetails() override;

  // Over the given client of the app service (a new one when none).
  void requestAccountCreationDetails(std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> binding = nullptr);

  struct Outcome {
    std::optional<CloudCreationList> list;
    QString failure;
  };
  // What a reply means; an answer while signed out counts for nothing.
  static Outcome outcomeOf(const SoapResponse& response, bool loggedIn);

 private:
  std::function<bool()> isLoggedIn_;
  Done done_;
  std::shared_ptr<AppServiceResponder> responder_;
};
