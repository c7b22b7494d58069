// The older combined caller of the app web service: the account's user
// name, its creations and the utility application's download link, each
// answer filling one app-account record. Faults are logged, transport
// errors reach no one, and a record keeps its values for every answer that
// does not arrive. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"
#include "app/ports/StoreEntities.h"

class SoapResponse;
class VelmoraWSResponder;
class tns1app_VelmoraAuthorization;

// The app account as the answers describe it; the creations are shelf-model
// records that live only here, never in the object store.
struct QRNVelmoraAppModel {
  std::optional<QString> userName;
  std::optional<QString> accountReference;
  std::optional<double> creationCount;
  QList<std::shared_ptr<QRNModel>> creationList;
};

class VmVelmoraWS : public QRNVelmoraAppServices {
 public:
  // The utility application's file reference (configuration).
  static constexpr const char* kDefaultUtilityFileReference = "VLMUTIL001";

  VmVelmoraWS(VmVelmoraOAuth& oauth, const UrlTypes& urls,
              QString clientIpAddress = QLatin1String(kDefaultClientIpAddress),
              QString utilityFileReference = QLatin1String(kDefaultUtilityFileReference));
  ~VmVelmoraWS() override;

  void velmoraRequestAccountUserName();
  void velmoraRequestAccountCreationDetails();
  void velmoraRequestUtilityAppDownloadFile(const QString& unused = QString());

  const QRNVelmoraAppModel& velmoraModel() const { return velmoraModel_; }
  // Answers handled so far (each request gives at most one).
  int answers() const { return answers_; }

 private:
  friend class VelmoraWSResponder;
  std::shared_ptr<tns1app_VelmoraAuthorization> authorization();
  void handle(const SoapResponse& response);

  QString utilityFileReference_;
  QRNVelmoraAppModel velmoraModel_;
  std::shared_ptr<VelmoraWSResponder> responder_;
  int answers_ = 0;
};
