/*
 * Removes a creation with a POST, where the author flag picks three things that have to agree: the
 * address, the fields of the body and the name of the result object in the reply. The operation
 * makes a new caller object for each attempt and passes its verdict to attemptEnded; report then
 * tells the callback.
 */
#include "app/adapters/cloud/QRNModelDeletionOperation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/logging/QRNLogging.h"
#include "platform/Foundation/NumberRange.h"

DeleteModelFromVelmora::DeleteModelFromVelmora(const CloudRestContext& context, Outcome outcome)
    : context_(context), outcome_(std::move(outcome)) {}

QByteArray DeleteModelFromVelmora::requestBody(const QString& reference, bool isAuthor) {
  QJsonObject request;
  // A non-author's request is an add-to-shelf request with the flag turned off; an author's
  // carries the reference alone.
  if (!isAuthor) request.insert(QStringLiteral("AddToMyShelf"), false);
  request.insert(QStringLiteral("Reference"), reference);
  QJsonObject root;
  root.insert(QStringLiteral("Request"), request);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool DeleteModelFromVelmora::readAnswer(const QByteArray& body, bool isAuthor) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  // The result is looked up under the name for this kind of request only, so a reply holding the
  // other kind's result is a failure, whatever its "Success" says.
  const QJsonValue result = document.object().value(isAuthor ? QStringLiteral("VelmoraCreationDeleteResult")
                                                             : QStringLiteral("VelmoraAddToMyShelfResult"));
  if (!result.isObject()) return false;
  const QJsonValue success = result.toObject().value(QStringLiteral("Success"));
  if (success.isBool()) return success.toBool();
  if (!success.isDouble()) return false;
  // The service may also answer with a number: 1 is success, 0 is failure.
  const auto whole = Foundation::WholeNumberOf(success.toDouble());
  return whole && *whole != 0;
}

void DeleteModelFromVelmora::deleteModelFromVelmora(const QString& reference, bool isAuthor) {
  creationReference_ = reference;
  isAuthor_ = isAuthor;
  // The outcome runs here before the method returns, so a caller must be ready for it during the
  // call itself.
  if (reference.isEmpty()) {
    outcome_(false);
    return;
  }
  if (context_.urls) {
    url_ = isAuthor ? context_.urls->deleteCloudModelFromVelmoraShelfURL
                    : context_.urls->removeCloudModelFromVelmoraShelfURL;
  }
  call_ = std::make_unique<CloudRestCall>(context_, [this](const CloudRestCall::Answer& answer) {
    if (!answer.completed) {
      QRNLogDebug(QStringLiteral("deletemodelfromvelmora: call failed \"%1\"").arg(answer.error));
      outcome_(false);
      return;
    }
    // The flag comes from the member because the reply arrives after the parameters are gone; it
    // must be the one that shaped the request.
    outcome_(readAnswer(answer.body, isAuthor_));
  });
  call_->start("POST", QUrl(url_), requestBody(reference, isAuthor));
}

QRNModelDeletionOperation::QRNModelDeletionOperation(const CloudRestContext& context, QString reference, bool isAuthor,
                                                     CallBack callBack, QObject* parent)
    : CloudRetryOperation(kMaxCalls, parent),
      context_(context),
      creationReference_(std::move(reference)),
      isAuthor_(isAuthor),
      callBack_(std::move(callBack)) {}

void QRNModelDeletionOperation::startAttempt() {
  // Checked here although deleteModelFromVelmora also rejects an empty reference: its outcome
  // would arrive as an ordinary failed attempt, without the second argument that rules out a
  // retry.
  if (creationReference_.isEmpty()) {
    // Nothing to ask for: failure, without a call or a retry.
    attemptEnded(false, true);
    return;
  }
  call_ = std::make_unique<DeleteModelFromVelmora>(context_, [this](bool success) { attemptEnded(success); });
  call_->deleteModelFromVelmora(creationReference_, isAuthor_);
}

void QRNModelDeletionOperation::report(bool success) {
  if (callBack_) callBack_(success);
}
