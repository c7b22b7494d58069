// The cloud slicing job service's answers: the presigned upload form, the
// job record, and the reader that turns an HTTP answer into a JSON value or
// a text.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

#include "app/adapters/cloud/CloudHttp.h"

// An error of the cloud slicing client: its own (domain "KisManager_ErrorDomain",
// code 1) or the HTTP client's or file system's.
struct CloudSlicingError {
  static constexpr const char* kDomain = "KisManager_ErrorDomain";
  QString domain = QLatin1String(kDomain);
  int code = 1;
  QString description;

  static CloudSlicingError of(const QString& description) { return {QLatin1String(kDomain), 1, description}; }
  static CloudSlicingError of(const CloudHttpError& error) { return {error.domain, error.code, error.description}; }
};

struct KisPresignResponse {
  QString inputKey;
  QString formAction;
  QString formMethod;
  QString formEnctype;
  // In the order the answer lists them.
  QList<QPair<QString, QString>> formFields;

  static KisPresignResponse initWithJsonDict(const QJsonObject& json);
};

struct KisJobResponse {
  // As the answer gives them: a text, or null, a number... (undefined when
  // the key is missing).
  QJsonValue jobId;
  QJsonValue inputXml;
  QJsonValue state;
  QJsonValue stateDetail;
  QJsonValue outputUrl;
  QJsonValue summaryURL;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> queuedAt;
  std::optional<QDateTime> processingAt;
  std::optional<QDateTime> completeAt;
  std::optional<QDateTime> errorAt;

  static KisJobResponse initWithJsonDict(const QJsonObject& json);
  // Nothing when the bytes are not JSON; an empty record for JSON that is
  // not an object.
  static std::optional<KisJobResponse> initWithJsonData(const QByteArray& json);
  // "2014-05-01 10:00:00 +0000"; nothing for anything else.
  static std::optional<QDateTime> optDate(const QJsonValue& value);

  // The finished print file is named.
  bool hasOutput() const { return outputUrl.isString() && !outputUrl.toString().isEmpty(); }
};

namespace KisResponseSerializer {

// The answer as a JSON value (object or array) when it reads as JSON, else
// its body decoded as UTF-8 text for a text type, else its bytes; nothing
// with the error for a failed request or an unaccepted content type.
std::optional<QVariant> responseObject(const CloudHttpReply& reply, CloudSlicingError* error);

}  // namespace KisResponseSerializer
