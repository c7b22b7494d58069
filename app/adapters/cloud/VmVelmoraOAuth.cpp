/*
 * Builds OAuth signatures for three kinds of request and returns them either bare or together with
 * the values they cover. Each signatureFrom method lists its parameters, and sign() joins them
 * into one base string that is hashed under a key made of both secrets. The generate methods first
 * renew the nonce and timestamp, then sign, then read the fields out. That order has to hold
 * because everything works on the object's own fields: a renewal between signing and reading would
 * leave a signature that doesn't match the values sent. Tokens and secrets have to be set before
 * signing.
 */
#include "app/adapters/cloud/VmVelmoraOAuth.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QDateTime>
#include <QUrl>

#include <algorithm>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/logging/QRNLogging.h"

namespace {

constexpr const char* kSoapServicePath = "1_1/VelmoraAppWS.svc";

// Joins four random bytes with the first one highest, so 01 02 03 04 gives 0x01020304, or
// 16909060.
quint32 cryptographicRandom32() {
  unsigned char bytes[4] = {};
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // OpenSSL's generator has no entropy: nonces must still differ.
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() * 2654435761u);
  }
  // The casts come before the shifts because a plain byte is promoted to signed int, where 0x80 or
  // more shifted by 24 would reach the sign bit.
  return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}

// The parameter text with the token's value masked, for the debug log.
QString masked(const QStringList& params) {
  // Works on the plain "name=value" texts. Once percent-encoded, the "=" is "%3D" and the prefix
  // test would no longer match.
  QStringList out;
  for (const QString& param : params) {
    out.append(param.startsWith(QLatin1String("oauth_token=")) ? QStringLiteral("oauth_token=<redacted>") : param);
  }
  return out.join(QLatin1Char('&'));
}

}  // namespace

VmVelmoraOAuth::VmVelmoraOAuth(const UrlTypes* urls, Sources sources)
    : OAuthConsumerKey(QLatin1String(kDefaultConsumerKey)),
      OAuthSecretKey(QLatin1String(kDefaultConsumerSecret)),
      OAuthCallback(QLatin1String(kDefaultCallback)),
      sources_(std::move(sources)),
      urls_(urls) {
  // Both sources are filled in before renew() calls them, since calling an empty std::function
  // throws.
  if (!sources_.secondsSinceEpoch) sources_.secondsSinceEpoch = [] { return QDateTime::currentSecsSinceEpoch(); };
  if (!sources_.random32) sources_.random32 = cryptographicRandom32;
  // The two parts are joined as they stand, so the slash between them has to come from velmoraAPI.
  // The address is fixed here, and only setSoapSvcUrl changes it later, whereas the ZPB signing
  // reads its link from urls_ each time.
  if (urls_) soapSvcUrl_ = urls_->velmoraAPI + QLatin1String(kSoapServicePath);
  renew();
}

// Keeps the nonce and timestamp of the original instead of renewing them. The working list `keys`
// and signature_ are not carried over: the first is refilled by each signing, and signature() on
// the copy is empty until the copy signs or is given one.
VmVelmoraOAuth::VmVelmoraOAuth(const VmVelmoraOAuth& other)
    : OAuthConsumerKey(other.OAuthConsumerKey),
      OAuthSecretKey(other.OAuthSecretKey),
      OAuthToken(other.OAuthToken),
      OAuthTokenSecret(other.OAuthTokenSecret),
      OAuthNonce(other.OAuthNonce),
      OAuthTimestamp(other.OAuthTimestamp),
      OAuthVersion(other.OAuthVersion),
      OAuthCallback(other.OAuthCallback),
      OAuthSignatureMethod(other.OAuthSignatureMethod),
      OAuthSignature(other.OAuthSignature),
      OAuthBaseURL(other.OAuthBaseURL),
      OAuthHttpMethod(other.OAuthHttpMethod),
      debugMode(other.debugMode),
      sources_(other.sources_),
      urls_(other.urls_),
      storedAuthToken_(other.storedAuthToken_),
      soapSvcUrl_(other.soapSvcUrl_) {}

void VmVelmoraOAuth::setOAuthCallback(const QString& callback) {
  OAuthCallback = encodedOAuthParameterForString(callback);
  QRNLogDebug(QStringLiteral("vmvelmoraoauth: callback set \"%1\"").arg(callback));
}

void VmVelmoraOAuth::renew() {
  OAuthNonce = getNonce();
  OAuthTimestamp = getTimestamp();
}

// Puts two 32-bit draws into one 64-bit number and keeps its first ten decimal digits. Draws of 1
// and 2 give 4294967298, which is used whole; a very small number gives a shorter nonce, as
// nothing is padded.
QString VmVelmoraOAuth::getNonce() {
  const quint64 high = sources_.random32();
  const quint64 low = sources_.random32();
  return QString::number((high << 32) | low).left(10);
}

QString VmVelmoraOAuth::getTimestamp() const { return QString::number(sources_.secondsSinceEpoch()); }

QString VmVelmoraOAuth::encodedOAuthParameterForString(const QString& text) {
  static const QByteArray kUnreserved = "-._~";
  QString out;
  // Goes through UTF-8 bytes, not characters, so one character can give several escapes: "é" is C3
  // A9 and becomes "%C3%A9".
  for (const char raw : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(raw);
    const bool alnum = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
    if (alnum || kUnreserved.contains(static_cast<char>(byte))) {
      out.append(QLatin1Char(static_cast<char>(byte)));
    } else {
      // The first "%" stays as text and "%1" takes two hex digits, so "/" gives "%2F". OAuth asks
      // for upper-case digits, and a lower-case one would change the signature.
      out.append(QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    }
  }
  return out;
}

QString VmVelmoraOAuth::unencodedOAuthParameterForString(const QString& text) {
  // A plus sign stays a plus sign; it is not read as a space.
  return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList VmVelmoraOAuth::formatParams(const QStringList& values) const {
  QStringList params;
  // Pairs values with `keys` by position and stops at the shorter list, so the result depends on
  // the signing that last filled `keys`.
  for (qsizetype i = 0; i < values.size() && i < keys.size(); ++i)
    params.append(keys[i] + QLatin1Char('=') + values[i]);
  return params;
}

QString VmVelmoraOAuth::encodeParamsToString(const QStringList& params) { return params.join(QLatin1Char('&')); }

QString VmVelmoraOAuth::HMACSHA1HashForConsumerSecret(const QString& consumerSecret, const QString& tokenSecret,
                                                      const QString& body) {
  // The "&" is there even when the token secret is empty, as it is before a token has been issued;
  // the key is then the consumer secret followed by "&".
  const QByteArray key =
      (encodedOAuthParameterForString(consumerSecret) + QLatin1Char('&') + encodedOAuthParameterForString(tokenSecret))
          .toUtf8();
  const QByteArray data = body.toUtf8();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.constData(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()), digest, &length);
  // The buffer has room for the largest digest, so only the first `length` bytes count. SHA-1
  // gives 20 bytes, which become 28 Base64 characters.
  return stringWithBase64ForData(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)));
}

QString VmVelmoraOAuth::stringWithBase64ForData(const QByteArray& data) { return QString::fromLatin1(data.toBase64()); }

QString VmVelmoraOAuth::sign(const std::vector<Parameter>& parameters, const QString& url) {
  // formatParams takes the names from this member, so it is rebuilt in step with `values`; a name
  // left from an earlier signing would shift every pair.
  keys.clear();
  QStringList values;
  for (const Parameter& parameter : parameters) {
    // A skipped parameter is missing from the base string altogether, which differs from signing
    // "name=" with nothing after it.
    if (parameter.value.isEmpty() && !parameter.evenWhenEmpty) continue;
    keys.append(QLatin1String(parameter.name));
    values.append(parameter.value);
  }
  // Each value as held (the callback is already encoded once), sorted by
  // plain character codes.
  QStringList params = formatParams(values);
  // The order is part of what is signed, so callers may list parameters in any order. For
  // instance, "oauth_callback" sorts before "oauth_consumer_key" because "a" comes before "o".
  std::sort(params.begin(), params.end(), [](const QString& a, const QString& b) { return a < b; });
  const QString paramText = encodeParamsToString(params);
  const QString encodedUrl = encodedOAuthParameterForString(url);
  // Encoding the joined text turns its "=" and "&" into "%3D" and "%26", leaving just two bare "&"
  // in the base string, around the address. A value that was already encoded is escaped a second
  // time here.
  const QString encodedParams = encodedOAuthParameterForString(paramText);
  // The service signs every request as a GET, whatever its method.
  const QString base = QStringLiteral("GET&") + encodedUrl + QLatin1Char('&') + encodedParams;

  // Stays empty for a method name that neither branch knows; the SOAP dictionary then leaves the
  // signature out.
  QString result;
  if (OAuthSignatureMethod == QLatin1String("HMAC-SHA1")) {
    result = HMACSHA1HashForConsumerSecret(OAuthSecretKey, OAuthTokenSecret, base);
  } else if (OAuthSignatureMethod == QLatin1String("RSA-SHA1")) {
    QRNLogWarn("vmvelmoraoauth: oauth rsa-sha1 signing not implmented");
    result = QStringLiteral("ERROR");
  }
  if (debugMode) {
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: url \"%1\"").arg(url));
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: encoded url \"%1\"").arg(encodedUrl));
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: params \"%1\"").arg(masked(params)));
    // Masking comes before encoding here, as masked() needs the bare "=".
    QRNLogVerbose(
        QStringLiteral("vmvelmoraoauth: encoded params \"%1\"").arg(encodedOAuthParameterForString(masked(params))));
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: base signature <redacted, %1 characters>").arg(base.size()));
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: private key <redacted, %1 characters>").arg(OAuthSecretKey.size()));
    QRNLogVerbose(
        QStringLiteral("vmvelmoraoauth: token secret <redacted, %1 characters>").arg(OAuthTokenSecret.size()));
    QRNLogVerbose(QStringLiteral("vmvelmoraoauth: signature <redacted, %1 characters>").arg(result.size()));
  }
  return result;
}

// Signs with the nonce and timestamp already held. With no token set, "oauth_token" drops out of
// the base string.
QString VmVelmoraOAuth::signatureFromOAuthParams() {
  const QString result = sign({{"oauth_consumer_key", OAuthConsumerKey, false},
                               {"oauth_nonce", OAuthNonce, false},
                               {"oauth_signature_method", OAuthSignatureMethod, false},
                               {"oauth_timestamp", OAuthTimestamp, false},
                               {"oauth_token", OAuthToken, false},
                               {"oauth_version", OAuthVersion, false},
                               {"oauth_callback", OAuthCallback, false}},
                              OAuthBaseURL);
  signature_ = result;
  return result;
}

QString VmVelmoraOAuth::signatureFromOAuthParamsZPB() {
  std::vector<Parameter> parameters{{"oauth_consumer_key", OAuthConsumerKey, false},
                                    {"oauth_nonce", OAuthNonce, false},
                                    {"oauth_signature_method", OAuthSignatureMethod, false},
                                    {"oauth_timestamp", OAuthTimestamp, false}};
  // With a stored login the token is signed, empty or not; without one not.
  if (storedAuthToken_ && storedAuthToken_()) parameters.push_back({"oauth_token", OAuthToken, true});
  parameters.push_back({"oauth_version", OAuthVersion, false});
  // Without urls_ the address part of the base string is empty, and the signing still runs.
  const QString result = sign(parameters, urls_ ? urls_->signatureGenerationLink : QString());
  signature_ = result;
  return result;
}

// Renews by itself, so nonce and timestamp have to be read after this call. It leaves signature_
// alone, so signature() still gives the last result of the other two signings.
QString VmVelmoraOAuth::signatureFromSOAPParams() {
  renew();
  return sign({{"oauth_consumer_key", OAuthConsumerKey, false},
               {"oauth_nonce", OAuthNonce, false},
               {"oauth_signature_method", OAuthSignatureMethod, false},
               {"oauth_timestamp", OAuthTimestamp, false},
               {"oauth_token", OAuthToken, false},
               {"oauth_version", OAuthVersion, false}},
              soapSvcUrl_);
}

QStringList VmVelmoraOAuth::generateAuthorizationParams() {
  renew();
  OAuthSignature = signatureFromOAuthParams();
  // Callers read this list by position, so an empty token keeps its place even though the signing
  // left it out.
  return {OAuthConsumerKey,     OAuthToken,     OAuthNonce,   OAuthTimestamp,
          OAuthSignatureMethod, OAuthSignature, OAuthVersion, OAuthCallback};
}

QStringList VmVelmoraOAuth::generateAuthorizationParamsZPB() {
  renew();
  OAuthSignature = signatureFromOAuthParamsZPB();
  // The callback is in the list but is not among the parameters this signing covers.
  return {OAuthConsumerKey,     OAuthToken,     OAuthNonce,   OAuthTimestamp,
          OAuthSignatureMethod, OAuthSignature, OAuthVersion, OAuthCallback};
}

QMap<QString, QString> VmVelmoraOAuth::generateAuthorizationSOAPDic() {
  renew();
  OAuthSignature = signatureFromSOAPParams();
  // Filled only after the signing, which has just replaced the nonce and timestamp; values copied
  // earlier would not match the signature.
  QMap<QString, QString> dictionary{{QStringLiteral("OAuthConsumerKey"), OAuthConsumerKey},
                                    {QStringLiteral("OAuthToken"), OAuthToken},
                                    {QStringLiteral("OAuthNonce"), OAuthNonce},
                                    {QStringLiteral("OAuthTimestamp"), OAuthTimestamp},
                                    {QStringLiteral("OAuthSignatureMethod"), OAuthSignatureMethod},
                                    {QStringLiteral("OAuthVersion"), OAuthVersion},
                                    {QStringLiteral("AuthCallback"), OAuthCallback}};
  if (!OAuthSignature.isEmpty()) dictionary.insert(QStringLiteral("OAuthSignature"), OAuthSignature);
  return dictionary;
}

QString VmVelmoraOAuth::generateSOAPAuthorization() {
  const QMap<QString, QString> dictionary = generateAuthorizationSOAPDic();
  // A name missing from the dictionary gives an empty element rather than none, which is what
  // happens to OAuthSignature when there is no signature.
  const auto element = [&](const char* name) {
    const QString tag = QStringLiteral("ns1:") + QLatin1String(name);
    return QLatin1Char('<') + tag + QLatin1Char('>') + dictionary.value(QLatin1String(name)) + QStringLiteral("</") +
           tag + QLatin1Char('>');
  };
  return QStringLiteral("<ns1:Authorization>") + element("OAuthConsumerKey") + element("OAuthToken") +
         element("OAuthNonce") + element("OAuthTimestamp") + element("OAuthSignatureMethod") +
         element("OAuthSignature") + element("OAuthVersion") + QStringLiteral("</ns1:Authorization>");
}
