/*
 * Fetches a creation's details with a GET and reduces the reply to a success flag and a JSON
 * object. The operation makes a new service for each attempt; the service runs one call, passes
 * the body through readAnswer and hands the result back through its outcome callback, which ends
 * the attempt. A failed connection, an unreadable body and a reply that reports no success all
 * look the same to the operation.
 */
#include "app/adapters/cloud/QRNGetModelCreationDetailsOperation.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/logging/QRNLogging.h"
#include "platform/Foundation/NumberRange.h"

namespace {

// "Success" as a number or a truth value; its integer value decides (a
// number beyond any integer is no answer).
bool successOf(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  // A string such as "true", a null or a missing member counts as failure.
  if (!value.isDouble()) return false;
  const auto whole = Foundation::WholeNumberOf(value.toDouble());
  return whole && *whole != 0;
}

}  // namespace

GetModelCreationDetailsService::GetModelCreationDetailsService(const CloudRestContext& context, Outcome outcome)
    : context_(context), outcome_(std::move(outcome)) {}

void GetModelCreationDetailsService::fetchModelCreationDetailsForModelWithReference(const QString& reference) {
  modelReference_ = reference;
  // Percent-encoding covers "/" and "?" as well: the reference "a/b" is sent as "a%2Fb", so it can
  // neither add a path segment nor start a query.
  const QString link = context_.urls ? context_.urls->modelCreationDetailsGetLink : QString();
  // The reference is one path segment of the link, whatever it holds.
  const QUrl url(link + QString::fromLatin1(QUrl::toPercentEncoding(reference)));
  call_ = std::make_unique<CloudRestCall>(context_, [this](const CloudRestCall::Answer& answer) {
    QJsonObject creation;
    if (!answer.completed) {
      QRNLogDebug(
          QStringLiteral("getmodelcreationdetailsservice: connection didFailWithError \"%1\"").arg(answer.error));
      outcome_(false, creation);
      return;
    }
    QRNLogDebug("getmodelcreationdetailsservice: connectionDidFinishLoading");
    const bool success = readAnswer(answer.body, &creation);
    outcome_(success, creation);
  });
  call_->start("GET", url);
}

bool GetModelCreationDetailsService::readAnswer(const QByteArray& body, QJsonObject* creation) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  const QJsonValue result = document.object().value(QStringLiteral("VelmoraCreationGetResult"));
  if (!result.isObject()) return false;
  if (!successOf(result.toObject().value(QStringLiteral("Success")))) return false;
  const QJsonValue found = result.toObject().value(QStringLiteral("Creation"));
  // A reply can succeed without a creation object; the caller then gets true with an empty object
  // and has to allow for that. A null `creation` is accepted when only the verdict matters.
  if (creation) *creation = found.isObject() ? found.toObject() : QJsonObject();
  return true;
}

QRNGetModelCreationDetailsOperation::QRNGetModelCreationDetailsOperation(const CloudRestContext& context,
                                                                         QString reference, CallBack callBack,
                                                                         QObject* parent)
    : CloudRetryOperation(kMaxAttempts, parent),
      context_(context),
      modelReference_(std::move(reference)),
      callBack_(std::move(callBack)) {}

void QRNGetModelCreationDetailsOperation::startAttempt() {
  service_ =
      std::make_unique<GetModelCreationDetailsService>(context_, [this](bool success, const QJsonObject& creation) {
        // Copied before attemptEnded, because report reads the member and the object passed in is
        // a local of the service's callback, which endAttempt's reset of the service does not
        // preserve.
        if (success) creation_ = creation;
        attemptEnded(success);
      });
  service_->fetchModelCreationDetailsForModelWithReference(modelReference_);
}

void QRNGetModelCreationDetailsOperation::report(bool success) {
  if (callBack_) callBack_(success, success ? creation_ : QJsonObject());
}
