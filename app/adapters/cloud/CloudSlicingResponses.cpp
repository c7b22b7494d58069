/*
 * Turns the slicing service's answers into records and values. Each record is built from a JSON
 * object key by key, and a missing key is no error but leaves its field empty or undefined, so
 * callers must check the fields they need. responseObject() works one step earlier, on the HTTP
 * reply: it sorts failures from answers and picks the form of the value by content type.
 */
#include "app/adapters/cloud/CloudSlicingResponses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>

#include "app/logging/QRNLogging.h"

// Going through QVariant turns a number into text, so 12 becomes "12", where
// QJsonValue::toString() would give an empty string. A missing key gives empty text, and missing
// form_fields an empty list.
KisPresignResponse KisPresignResponse::initWithJsonDict(const QJsonObject& json) {
  KisPresignResponse record;
  record.inputKey = json.value(QLatin1String("input_key")).toVariant().toString();
  record.formAction = json.value(QLatin1String("form_action")).toVariant().toString();
  record.formMethod = json.value(QLatin1String("form_method")).toVariant().toString();
  record.formEnctype = json.value(QLatin1String("form_enctype")).toVariant().toString();
  const QJsonObject fields = json.value(QLatin1String("form_fields")).toObject();
  for (auto field = fields.begin(); field != fields.end(); ++field) {
    record.formFields.append({field.key(), field.value().toVariant().toString()});
  }
  return record;
}

KisJobResponse KisJobResponse::initWithJsonDict(const QJsonObject& json) {
  KisJobResponse record;
  record.jobId = json.value(QLatin1String("id"));
  record.inputXml = json.value(QLatin1String("input_xml"));
  record.state = json.value(QLatin1String("state"));
  record.stateDetail = json.value(QLatin1String("state_detail"));
  record.outputUrl = json.value(QLatin1String("output_url"));
  record.summaryURL = json.value(QLatin1String("summary_url"));
  record.createdAt = optDate(json.value(QLatin1String("created_at")));
  record.queuedAt = optDate(json.value(QLatin1String("queued_at")));
  record.processingAt = optDate(json.value(QLatin1String("processing_at")));
  record.completeAt = optDate(json.value(QLatin1String("complete_at")));
  record.errorAt = optDate(json.value(QLatin1String("error_at")));
  return record;
}

std::optional<KisJobResponse> KisJobResponse::initWithJsonData(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    QRNLogDebug("Error parsing JSON");
    return std::nullopt;
  }
  // For JSON such as [] the record holds null values, the default of QJsonValue, whereas a key
  // missing from an object gives an undefined one.
  return document.isObject() ? initWithJsonDict(document.object()) : KisJobResponse{};
}

// Takes the wall time and the offset apart and joins them again. For "2014-05-01 10:00:00 -0330"
// the offset is -(3 * 3600 + 30 * 60) = -12600 seconds, which makes the moment 13:30 UTC. A date
// that fits the pattern but does not exist, such as 2014-02-30, is dropped by isValid(), and an
// offset such as +2400 or +0060 by the range check.
std::optional<QDateTime> KisJobResponse::optDate(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}) ([+-])(\d{2})(\d{2})$)"));
  const QRegularExpressionMatch match = form.match(value.toString());
  if (!match.hasMatch()) return std::nullopt;
  QDateTime local = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const int hours = match.captured(3).toInt();
  const int minutes = match.captured(4).toInt();
  if (!local.isValid() || hours > 23 || minutes > 59) return std::nullopt;
  const int offset = (match.captured(2) == QLatin1String("-") ? -1 : 1) * (hours * 3600 + minutes * 60);
  // Changes the zone and keeps the clock reading: 10:00 stays 10:00, now at the given offset. A
  // conversion such as toTimeZone() would shift the hour instead.
  local.setTimeZone(QTimeZone(offset));
  return local;
}

namespace KisResponseSerializer {

// Tests the cases in order: a failed request, JSON, an unaccepted type, text, then raw bytes. The
// error is written only where nothing is returned and may be null if the caller does not want it.
// The status is not judged here; it only becomes the code of a content type error.
std::optional<QVariant> responseObject(const CloudHttpReply& reply, CloudSlicingError* error) {
  if (reply.error) {
    if (error) *error = CloudSlicingError::of(*reply.error);
    return std::nullopt;
  }
  static const QStringList jsonTypes{QStringLiteral("application/json"), QStringLiteral("text/json"),
                                     QStringLiteral("text/javascript")};
  static const QStringList acceptedTypes =
      jsonTypes + QStringList{QStringLiteral("application/xml"), QStringLiteral("text/xml")};
  // A JSON type whose body does not parse is no error: it falls through the checks below and comes
  // back as its bytes, so callers must check the type of the value they get.
  if (jsonTypes.contains(reply.mimeType) && !reply.body.isEmpty()) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    if (parseError.error == QJsonParseError::NoError) {
      return document.isObject() ? QVariant(document.object()) : QVariant(document.array());
    }
  }
  // An empty body passes whatever its type and ends as an empty byte array.
  if (!acceptedTypes.contains(reply.mimeType) && !reply.body.isEmpty()) {
    if (error) {
      *error = CloudSlicingError::of(
          CloudHttpError{QLatin1String(CloudHttpError::kDomain), reply.status,
                         QStringLiteral("Request failed: unacceptable content-type: %1").arg(reply.mimeType)});
    }
    return std::nullopt;
  }
  static const QStringList textTypes{QStringLiteral("application/text"), QStringLiteral("text/plain"),
                                     QStringLiteral("application/xml")};
  if (!reply.body.isEmpty() && textTypes.contains(reply.mimeType)) return QString::fromUtf8(reply.body);
  return QVariant(reply.body);
}

}  // namespace KisResponseSerializer
