/*
 * Asks the app service for a model file's download link and passes the link or a failure text to a
 * callback. The reply is read by VPGetDownloadUrlOperation, and the running operation is kept so
 * that destruction can stop it.
 */
#include "app/adapters/cloud/QRNVelmoraUtilityAppDownloadFile.h"

#include "app/adapters/cloud/AppServiceCall.h"
#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

QRNVelmoraUtilityAppDownloadFile::QRNVelmoraUtilityAppDownloadFile(VmVelmoraOAuth& oauth, QString clientIpAddress,
                                                                   Done done)
    : oauth_(oauth), clientIpAddress_(std::move(clientIpAddress)), done_(std::move(done)) {}

QRNVelmoraUtilityAppDownloadFile::~QRNVelmoraUtilityAppDownloadFile() {
  // Silenced before cancelling, so a completion during the cancel cannot reach this half-destroyed
  // object.
  if (responder_) responder_->forget();
  if (operation_) operation_->cancel();
}

// The binding must not be null: unlike the creation list request, this one makes none of its own.
void QRNVelmoraUtilityAppDownloadFile::requestUtilityAppDownloadFile(
    const std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding>& binding, const QString& fileReference) {
  auto request = std::make_shared<tns1app_VelmoraRequestUtilityAppDownloadFile>();
  request->setFileReference(fileReference);
  auto message = std::make_shared<tns1app_VelmoraUtilityAppDownloadFile>();
  message->setAuthorization(appServiceAuthorization(oauth_, clientIpAddress_));
  message->setRequest(request);
  responder_ = std::make_shared<AppServiceResponder>([this](const SoapResponsePtr& response) {
    // No response at all gives neither a link nor a failure text.
    const auto [link, failure] = response ? VPGetDownloadUrlOperation::linkOutcomeOf(*response)
                                          : std::pair<std::optional<QString>, QString>{std::nullopt, QString()};
    if (done_) {
      // Taken out of the member first, so it runs at most once and survives if the callback
      // destroys this object.
      const Done done = std::move(done_);
      done_ = nullptr;
      done(link, failure);
    }
  });
  // The client may be kept for its connections, never for its cookies: no
  // cookie of an earlier reply (perhaps another user's) goes with the call.
  binding->setCookies(std::nullopt);
  operation_ = binding->VelmoraUtilityAppDownloadFileAsyncUsingParameters(message, responder_);
}
