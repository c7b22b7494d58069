#include "app/webservices/runtime/SoapRedaction.h"

#include <QRegularExpression>
#include <QStringList>

#include "app/webservices/runtime/SoapTypeRegistry.h"

namespace SoapRedaction {
namespace {

// "name=value" pairs separated by ";" (a Cookie header, or a Set-Cookie
// line whose first pair is the cookie): every value of a Cookie header,
// and the cookie's own value of a Set-Cookie line, masked.
QByteArray maskCookiePairs(const QByteArray& value, bool onlyFirst) {
  QList<QByteArray> pairs = value.split(';');
  for (qsizetype i = 0; i < pairs.size(); ++i) {
    if (onlyFirst && i > 0) break;
    const qsizetype equals = pairs[i].indexOf('=');
    if (equals >= 0) pairs[i] = pairs[i].left(equals + 1) + kMask.toLatin1();
  }
  return pairs.join(';');
}

}  // namespace

QString redactXml(const QString& xml) {
  // A start tag (any prefix), then its character data up to the next tag.
  static const QRegularExpression element(
      QStringLiteral(R"(<(?:[A-Za-z_][\w.\-]*:)?([A-Za-z_][\w.\-]*)(\s[^<>]*)?>([^<]+))"));
  QString out;
  out.reserve(xml.size());
  qsizetype last = 0;
  auto matches = element.globalMatch(xml);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    const QString attributes = match.captured(2);
    if (attributes.endsWith(u'/')) continue;  // an empty-element tag holds nothing
    const SoapSecret secret = SoapTypeRegistry::secretForElement(match.captured(1).toStdString());
    if (secret == SoapSecret::None) continue;
    out.append(QStringView(xml).mid(last, match.capturedStart(3) - last));
    out.append(secret == SoapSecret::Value ? kMask : redactLinkQuery(match.captured(3)));
    last = match.capturedEnd(3);
  }
  out.append(QStringView(xml).mid(last));
  return out;
}

QString redactLinkQuery(const QString& link) {
  const qsizetype query = link.indexOf(u'?');
  if (query < 0) return link;
  return link.left(query + 1) + kMask;
}

QString headerLines(const SoapHeaderFields& headers) {
  QStringList lines;
  for (const auto& [name, value] : headers) {
    const QByteArray lower = name.toLower();
    QByteArray shown = value;
    if (lower == "cookie") {
      shown = maskCookiePairs(value, false);
    } else if (lower == "set-cookie") {
      // Several cookies may come as lines of one field.
      QList<QByteArray> cookies = value.split('\n');
      for (QByteArray& cookie : cookies) cookie = maskCookiePairs(cookie, true);
      shown = cookies.join('\n');
    } else if (lower == "authorization" || lower == "proxy-authorization") {
      shown = kMask.toLatin1();
    }
    lines.append(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(shown));
  }
  return lines.join(u'\n');
}

}  // namespace SoapRedaction
