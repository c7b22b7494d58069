/*
 * Asks the app service for the user name behind the current token and reports it, or why it
 * failed, to a delegate. The request sends a signed message with a responder; the responder sorts
 * the reply and calls back into finish or refused, which share one flag so that a call is reported
 * once. The constructor of the request classes' common base and the factory for user-name requests
 * are here too.
 */
#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/adapters/cloud/AppServiceCall.h"
#include "app/adapters/cloud/UrlTypes.h"
#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapError.h"

// The binding's delegate: it holds the request only weakly in spirit (the
// request owns it and clears it), so an answer after the request is gone
// reaches nobody.
class UserNameResponder : public SoapResponseDelegate {
 public:
  explicit UserNameResponder(QRNVelmoraAccountUserName* request) : request_(request) {}
  // After this the pointer is null and a late answer is dropped at the top of the completion
  // method.
  void forget() { request_ = nullptr; }
  void operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr& response) override;

 private:
  QRNVelmoraAccountUserName* request_;
};

namespace {

QString failedToRetrieve() {
  return QCoreApplication::translate("QRNVelmoraAccountUserName", QRNVelmoraAccountUserName::kFailedToRetrieveText);
}

}  // namespace

// Each branch returns straight after its report, because the delegate may destroy the request
// during the call and the pointer would then dangle.
void UserNameResponder::operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr& response) {
  if (!request_) return;
  QRNVelmoraAccountUserName* request = request_;
  // A service that is not trusted is named, not lost among the failures.
  if (response && response->error && SoapErrors::isCertificateRefused(*response->error)) {
    request->refused();
    return;
  }
  if (!response || response->error) {
    // No answer from the service (transport, status or XML): the sign-in
    // cannot complete.
    request->finish(nullptr, response && response->error ? response->error->description : failedToRetrieve());
    return;
  }
  // The first fault or user-name answer decides; other parts are skipped, and a body with neither
  // ends in the general failure text.
  for (const SoapBodyPart& part : response->bodyParts.value_or(std::vector<SoapBodyPart>{})) {
    if (const ServiceFaultRecord* fault = soapPartFault(part)) {
      request->finish(nullptr, fault->simpleFaultString().value_or(QString()));
      return;
    }
    const auto wrapper = soapPartAs<tns1app_VelmoraAccountUserNameGetResponse>(part);
    if (!wrapper) continue;
    const auto result = wrapper->VelmoraAccountUserNameGetResult();
    const std::optional<QString> userName = result ? result->UserName() : std::nullopt;
    // A result the service marks as failed is a failed sign-in, whatever
    // else it holds.
    const bool refused = result && result->Success() && !result->Success()->boolValue();
    if (userName && !refused) {
      // Points into a local, so the name is valid only during the call.
      request->finish(&*userName, QString());
    } else {
      request->finish(nullptr, failedToRetrieve());
    }
    return;
  }
  request->finish(nullptr, failedToRetrieve());
}

// The service path is joined on as it stands and has no leading slash, so velmoraAPI must end with
// one. The signer is kept as a pointer, not owned, and must outlive its use here.
QRNVelmoraAppServices::QRNVelmoraAppServices(VmVelmoraOAuth& oauth, const UrlTypes& urls, QString clientIpAddress)
    : host_(urls.oauthHostLink),
      url_(urls.velmoraAPI),
      rurl_(urls.velmoraAPI + QLatin1String(kServicePath)),
      clientIpAddress_(std::move(clientIpAddress)),
      oauth_(&oauth) {}

QRNVelmoraAccountUserName::QRNVelmoraAccountUserName(VmVelmoraOAuth& oauth, const UrlTypes& urls,
                                                     QRNVelmoraAccountUserNameDelegate& delegate,
                                                     QString clientIpAddress)
    : QRNVelmoraAppServices(oauth, urls, std::move(clientIpAddress)), viewReference_(delegate) {}

QRNVelmoraAccountUserName::~QRNVelmoraAccountUserName() {
  if (responder_) responder_->forget();
}

void QRNVelmoraAccountUserName::requestAccountUserName() {
  const auto binding = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
  binding->setLogXMLInOut(true);  // the binding's log masks every secret field

  const auto authorization = appServiceAuthorization(oauth(), clientIpAddress_);

  auto request = std::make_shared<tns1app_VelmoraRequestAccountUserNameGet>();
  // The token goes out twice: inside the authorization element and again in the request itself.
  request->setToken(authorization->OAuthToken());
  request->setXmlData(QString());

  auto message = std::make_shared<tns1app_VelmoraAccountUserNameGet>();
  message->setAuthorization(authorization);
  message->setRequest(request);

  // The old responder is silenced before reported_ is cleared; otherwise a late answer to the
  // earlier call could take the new call's single report.
  if (responder_) responder_->forget();
  responder_ = std::make_shared<UserNameResponder>(this);
  reported_ = false;
  binding->VelmoraAccountUserNameGetAsyncUsingParameters(message, responder_);
}

// A null userName means failure, and only then is the failure text used. The flag is set before
// the delegate is called, so a report made from within that call is ignored.
void QRNVelmoraAccountUserName::finish(const QString* userName, const QString& failure) {
  if (reported_) return;
  reported_ = true;
  if (userName) {
    viewReference_.didFinishedAccountUserNameWithUserName(*userName);
  } else {
    QRNLogWarn(QStringLiteral("qrnvelmoraaccountusername: user name request failed \"%1\"").arg(failure));
    viewReference_.didFailAccountUserNameWithError(failure);
  }
}

// Shares reported_ with finish, so whichever comes first is the only report.
void QRNVelmoraAccountUserName::refused() {
  if (reported_) return;
  reported_ = true;
  QRNLogWarn(QStringLiteral("qrnvelmoraaccountusername: the certificate of %1 was refused").arg(url_));
  viewReference_.didRefuseCertificateOfServer(QUrl(url_));
}

// The request is only made, not sent; the caller starts it and owns it. It borrows this client's
// signer, which must outlive it.
std::unique_ptr<AccountUserNameRequest> VelmoraAppServiceClient::makeAccountUserNameRequest(
    QRNVelmoraAccountUserNameDelegate& delegate) {
  return std::make_unique<QRNVelmoraAccountUserName>(oauth_, urls_, delegate, clientIpAddress_);
}
