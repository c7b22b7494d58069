// The OAuth 1.0 request signer (HMAC-SHA1): the request-token signing of
// the sign-in, the REST signing and the SOAP signing of every cloud call.
// It builds texts only and sends nothing. One shared signer belongs to the
// token manager; copies carry its credentials. Main thread only: every
// signing changes the shared nonce, timestamp and working list.
//
// Secrets (consumer secret, token, token secret, base strings, signatures)
// never reach the log, not even in debug mode.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class UrlTypes;

class VmVelmoraOAuth {
 public:
  // The consumer credentials the service issued to the application; the
  // settings "com.velmora.oauth/consumerKey" and ".../consumerSecret"
  // override them.
  static constexpr const char* kDefaultConsumerKey = "XN3PWUOT7V2KEMDZBQ5C";
  static constexpr const char* kDefaultConsumerSecret = "7WTMKPBE2NZDQVXJ8CFH";
  static constexpr const char* kDefaultCallback = "http://localhost/";

  // Where nonces and timestamps come from (tests fix both).
  struct Sources {
    std::function<qint64()> secondsSinceEpoch;  // default: the system clock
    std::function<quint32()> random32;          // default: OpenSSL's random source
  };

  // `urls` gives the SOAP and REST addresses (may be null: both empty).
  explicit VmVelmoraOAuth(const UrlTypes* urls = nullptr, Sources sources = {});
  VmVelmoraOAuth(const VmVelmoraOAuth& other);
  VmVelmoraOAuth& operator=(const VmVelmoraOAuth&) = delete;

  void setConsumerKey(const QString& key) { OAuthConsumerKey = key; }
  void setSecretKey(const QString& secret) { OAuthSecretKey = secret; }
  void setToken(const QString& token) { OAuthToken = token; }
  void setTokenSecret(const QString& secret) { OAuthTokenSecret = secret; }
  void setBaseURL(const QString& url) { OAuthBaseURL = url; }
  void setHttpMethod(const QString& method) { OAuthHttpMethod = method; }
  void setSignatureMethod(const QString& method) { OAuthSignatureMethod = method; }
  void setDebug(bool debug) { debugMode = debug; }
  // Stores the callback percent-encoded.
  void setOAuthCallback(const QString& callback);
  // Whether the stored login holds a token (the REST signing includes
  // "oauth_token" exactly then, even when it is empty).
  void setStoredAuthTokenSource(std::function<std::optional<QString>()> source) {
    storedAuthToken_ = std::move(source);
  }

  QString soapSvcUrl() const { return soapSvcUrl_; }
  void setSoapSvcUrl(const QString& url) { soapSvcUrl_ = url; }
  QString signature() const { return signature_; }
  void setSignature(const QString& signature) { signature_ = signature; }

  // The signings; each returns the signature (empty when the method gives
  // none). The SOAP signing makes a fresh nonce and timestamp first.
  QString signatureFromOAuthParams();
  QString signatureFromOAuthParamsZPB();
  QString signatureFromSOAPParams();

  // New nonce and timestamp, the signature of the kind, and the values: the
  // list holds consumer key, token, nonce, timestamp, signature method,
  // signature, version and callback, in that order.
  QStringList generateAuthorizationParams();
  QStringList generateAuthorizationParamsZPB();
  QMap<QString, QString> generateAuthorizationSOAPDic();
  QString generateSOAPAuthorization();

  QString getNonce();
  QString getTimestamp() const;
  // RFC 3986 unreserved characters stay; every other UTF-8 byte is %XX.
  static QString encodedOAuthParameterForString(const QString& text);
  static QString unencodedOAuthParameterForString(const QString& text);
  QStringList formatParams(const QStringList& values) const;
  static QString encodeParamsToString(const QStringList& params);
  static QString HMACSHA1HashForConsumerSecret(const QString& consumerSecret, const QString& tokenSecret,
                                               const QString& body);
  static QString stringWithBase64ForData(const QByteArray& data);

  // The fields, named as the service names them.
  QString OAuthConsumerKey;
  QString OAuthSecretKey;
  QString OAuthToken;
  QString OAuthTokenSecret;
  QString OAuthNonce;
  QString OAuthTimestamp;
  QString OAuthVersion = QStringLiteral("1.0");
  QString OAuthCallback;
  QStringList keys;
  QString OAuthSignatureMethod = QStringLiteral("HMAC-SHA1");
  QString OAuthSignature;
  QString OAuthBaseURL;
  QString OAuthHttpMethod = QStringLiteral("GET");
  // Debug mode logs each signing's steps (with every secret masked).
  bool debugMode = false;

 private:
  struct Parameter {
    const char* name;
    QString value;
    bool evenWhenEmpty;
  };
  QString sign(const std::vector<Parameter>& parameters, const QString& url);
  void renew();

  Sources sources_;
  const UrlTypes* urls_;
  std::function<std::optional<QString>()> storedAuthToken_;
  QString signature_;
  QString soapSvcUrl_;
};
