/*
 * Turns the queries of page requests into calls on the web tab's handler. requestWillBeSent()
 * numbers and logs each request, checks it and its page against the current service hosts, and
 * passes an accepted query to readQuery(). That one feeds the navigation XML to the parser first
 * and looks at the named methods afterwards, so the menus are brought up to date before a print or
 * login request is passed on.
 */
#include "app/core/shell/WebPageRequestRouter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "app/core/shell/xmlParseManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/WebLink.h"

namespace web_page_requests {

// Compared with a lower-cased key, so each entry has to be lower-case itself.
const char* const kSecretKeyParts[] = {"token", "secret", "pass",   "key",   "sig",       "session",
                                       "auth",  "code",   "cookie", "nonce", "credential"};

// Any key containing one of the parts counts: "accessToken" matches through "token", and
// "keyboard" matches through "key".
bool looksSecret(const QString& key) {
  const QString lower = key.toLower();
  for (const char* part : kSecretKeyParts) {
    if (lower.contains(QLatin1String(part))) return true;
  }
  return false;
}

QString tabName(WebTabKind kind) {
  return kind == WebTabKind::Design ? QStringLiteral("designtabviewcontroller")
                                    : QStringLiteral("shoptabviewcontroller");
}

}  // namespace web_page_requests

// Keeps the order of first appearance, drops duplicates and skips links without a host. The
// lower-casing matters because isServiceAddress() looks hosts up in lower case.
QStringList serviceHostsOf(const QStringList& links) {
  QStringList hosts;
  for (const QString& link : links) {
    const QString host = QUrl(link).host().toLower();
    if (!host.isEmpty() && !hosts.contains(host)) hosts.append(host);
  }
  return hosts;
}

PrintAtHomeRequest combinePrintAtHome(const QString& name, const QString& action, const QString& url,
                                      const QString& extJson) {
  // The fields are filled in the order of the struct (url, action, name), which differs from the
  // order of the parameters.
  PrintAtHomeRequest request{url, action, name, {}, false};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(extJson.toUtf8(), &error);
  // An empty text, broken JSON or a JSON array ends here with the three plain values and hasDict
  // false.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return request;
  const QJsonObject object = document.object();
  // The object replaces the plain values completely: a key it lacks gives an empty text, not the
  // value passed in. So "{}" yields three empty texts with hasDict true.
  request.name = object.value(QLatin1String("creation_name")).toString();
  request.action = object.value(QLatin1String("print_action")).toString();
  request.url = object.value(QLatin1String("download_url")).toString();
  request.dict = object.toVariantMap();
  request.hasDict = true;
  return request;
}

WebPageRequestRouter::WebPageRequestRouter(WebTabKind kind, xmlParseManager& parser, const WebTabLinkSource& links,
                                           WebPageRequestHandler& handler, Schedule schedule)
    : kind_(kind), parser_(parser), links_(links), handler_(handler), schedule_(std::move(schedule)) {}

// The host must equal a list entry as a whole, so a subdomain of a listed host does not match. The
// list is expected in lower case.
bool WebPageRequestRouter::isServiceAddress(const QUrl& url, const QStringList& hosts) {
  if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return false;
  const QString host = url.host().toLower();
  return !host.isEmpty() && hosts.contains(host);
}

bool WebPageRequestRouter::opensInBrowser(const QUrl& url) { return isWebLink(url); }

// User name and password are dropped as well.
QString WebPageRequestRouter::withoutQuery(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// A query "page=2&token=abc" is shown as "page=2&token=<redacted>". The pieces are joined by hand,
// so the marker stays readable instead of being percent-encoded.
QString WebPageRequestRouter::redactedUrl(const QUrl& url) {
  const QUrl shown = url.adjusted(QUrl::RemoveUserInfo);
  if (!url.hasQuery()) return shown.toString();
  QStringList pieces;
  // Items are taken fully encoded, so an encoded "&" or "=" inside a value is not mistaken for a
  // separator in the log line. Repeated keys each keep their place.
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
    pieces.append(key + QLatin1Char('=') +
                  (web_page_requests::looksSecret(key) ? QStringLiteral("<redacted>") : value));
  }
  return shown.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + QLatin1Char('?') +
         pieces.join(QLatin1Char('&'));
}

WebPageRequestRouter::Outcome WebPageRequestRouter::requestWillBeSent(const QUrl& url, const QUrl& mainFrameUrl) {
  // Counted before any check, so requests without a query and ignored ones use up a number too.
  const std::int64_t requestID = nextRequestID_++;
  const QString name = web_page_requests::tabName(kind_);
  QRNLogDebug(QStringLiteral("%1: url \"%2\" [%3]").arg(name, redactedUrl(url)).arg(requestID));
  if (!url.hasQuery()) return Outcome::NoQuery;
  // Fetched once per request, so the request and its main frame are judged by the same
  // environment.
  const QStringList hosts = links_.webTabLinks().serviceHosts;
  if (!isServiceAddress(url, hosts) || !isServiceAddress(mainFrameUrl, hosts)) {
    QRNLogWarn(QStringLiteral("%1: request to \"%2\" from page \"%3\" ignored: not the service's own page")
                   .arg(name, withoutQuery(url), withoutQuery(mainFrameUrl)));
    return Outcome::Ignored;
  }
  // Read is returned whatever the query held, even when its XML failed to parse or it named no
  // known method.
  readQuery(QString::fromUtf8(url.query(QUrl::FullyEncoded).toUtf8()), requestID);
  return Outcome::Read;
}

void WebPageRequestRouter::readQuery(const QString& encodedQuery, std::int64_t requestID) {
  const QString name = web_page_requests::tabName(kind_);
  // The whole query is decoded here and parseQueryString() decodes each piece again, so "%253C"
  // becomes "%3C" and then "<".
  const QString query = QUrl::fromPercentEncoding(encodedQuery.toUtf8());
  const QMap<QString, QString> pieces = xmlParseManager::parseQueryString(query);
  QStringList keys = pieces.keys();
  QRNLogDebug(QStringLiteral("%1: query keys [%2]: %3").arg(name).arg(requestID).arg(keys.join(QLatin1String(", "))));

  auto xml = pieces.constFind(QStringLiteral("xml"));
  if (xml != pieces.constEnd()) {
    QString document = *xml;
    // Still starting with "%3C" after both decodings, the text has one more layer of encoding,
    // which is removed for the design tab only.
    if (kind_ == WebTabKind::Design && document.startsWith(QLatin1String("%3C"))) {
      QRNLogWarn(QStringLiteral("%1: assuming we have a double url encoded string").arg(name));
      document = QUrl::fromPercentEncoding(document.toUtf8());
    }
    QString error;
    // A failed parse skips navigationUpdated() but does not stop the method handling below.
    if (parser_.parseXML(document, &error)) {
      QRNLogDebug(QStringLiteral("%1: updating navbar with latest xml").arg(name));
      handler_.navigationUpdated();
    } else {
      QRNLogError(QStringLiteral("%1: error \"%2\" while parsing the navigation xml").arg(name, error));
    }
  }

  auto method2 = pieces.constFind(QStringLiteral("methodName2"));
  if (method2 == pieces.constEnd()) return;
  const bool hasMethod1 = pieces.contains(QStringLiteral("methodName1"));
  if (method2->compare(QLatin1String("setPrintAtHome"), Qt::CaseInsensitive) == 0) {
    // The design page names both methods; the store page may leave out the first.
    if (kind_ == WebTabKind::Store || hasMethod1) handler_.printAtHomeRequested();
  } else if (method2->compare(QLatin1String("initiateLogin"), Qt::CaseInsensitive) == 0) {
    const bool design = kind_ == WebTabKind::Design;
    // Without a scheduler the login request has no effect.
    if (schedule_) {
      // The delayed work holds the handler and not the router, so the handler must still exist
      // when the delay runs out.
      WebPageRequestHandler* handler = &handler_;
      schedule_(design ? kDesignLoginDelayMs : kStoreLoginDelayMs,
                [handler, design] { handler->showLoginWindow(design); });
    }
  }
}
