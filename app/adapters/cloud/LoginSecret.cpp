/*
 * Packs a login's four strings into one compact JSON object and reads them back, so that the token
 * pair travels as a single value with the user and environment it was made for. Decoding checks
 * the form only; whether the result may be used for a given sign-in is a separate question, which
 * isFor answers.
 */
#include "app/adapters/cloud/LoginSecret.h"

#include <QJsonDocument>
#include <QJsonObject>

// The fields' names, in a namespace of their own: the unity build compiles
// this source together with others.
namespace login_secret_field {

constexpr QLatin1String kUser("user");
constexpr QLatin1String kEnvironment("environment");
constexpr QLatin1String kToken("token");
constexpr QLatin1String kTokenSecret("tokenSecret");

}  // namespace login_secret_field

QByteArray LoginSecret::encoded() const {
  namespace field = login_secret_field;
  const QJsonObject fields{{field::kUser, user},
                           {field::kEnvironment, environment},
                           {field::kToken, token},
                           {field::kTokenSecret, tokenSecret}};
  return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

std::optional<LoginSecret> LoginSecret::decoded(const QByteArray& encoded) {
  namespace field = login_secret_field;
  const QJsonDocument document = QJsonDocument::fromJson(encoded);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject fields = document.object();
  for (const QLatin1String& name : {field::kUser, field::kEnvironment, field::kToken, field::kTokenSecret}) {
    // A missing name gives an undefined value, so an absent field fails here just like a number or
    // null. An empty string passes, which a login without an environment needs.
    if (!fields.value(name).isString()) return std::nullopt;
  }
  return LoginSecret{fields.value(field::kUser).toString(), fields.value(field::kEnvironment).toString(),
                     fields.value(field::kToken).toString(), fields.value(field::kTokenSecret).toString()};
}

bool LoginSecret::isFor(const QString& userName, const QString& environmentKey) const {
  return user == userName && environment.compare(environmentKey, Qt::CaseInsensitive) == 0;
}
