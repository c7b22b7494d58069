// The OAuth token manager: keeps the shared request signer and the
// account's token pair, makes the first step of a sign-in (a signed GET for
// a request token) and hands the answer to the registered login window,
// and builds the REST calls' Authorization header. There is no exchange for
// an access token: once the web login succeeds, the request token and its
// secret are the account's credentials. A server whose certificate is
// refused is named to the window; so is one that answers an error status,
// gives no sign of life in time, cannot be reached or sends no token.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSettings>
#include <QString>

#include <memory>

#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/ports/OAuthTokens.h"
#include "app/ports/SignInWindow.h"
#include "app/webservices/runtime/SoapTransport.h"

class UrlTypes;

// The application's consumer credentials and signer settings.
struct OAuthConsumerSettings {
  QString consumerKey = QLatin1String(VmVelmoraOAuth::kDefaultConsumerKey);
  QString consumerSecret = QLatin1String(VmVelmoraOAuth::kDefaultConsumerSecret);
  // Logs each signing's steps (secrets masked); off unless asked for.
  bool debugSigning = false;

  // "com.velmora.oauth/consumerKey", ".../consumerSecret" and
  // ".../debugSigning" of the user defaults override the built-in values.
  static OAuthConsumerSettings fromUserDefaults(const QSettings& userDefaults);
};

class VmAppManager : public OAuthTokenManager, private SoapTransportReceiver {
 public:
  // The request-token GET gives up after this long without a sign of life
  // from the server: the user waits in front of an empty window meanwhile.
  static constexpr double kDefaultRequestTimeoutSeconds = 30.0;
  // The longest request-token answer read; a longer one fails the sign-in.
  static constexpr qsizetype kMaxAnswerBytes = 8 * 1024;
  static constexpr const char* kInternalErrorText = "Internal error";
  static constexpr const char* kFailedToVerifyText = "Failed to verify credentials";

  VmAppManager(const UrlTypes& urls, OAuthConsumerSettings consumer, std::shared_ptr<SoapTransport> transport,
               VmVelmoraOAuth::Sources sources = {});
  ~VmAppManager() override;
  VmAppManager(const VmAppManager&) = delete;
  VmAppManager& operator=(const VmAppManager&) = delete;

  VmVelmoraOAuth& getOAuth() { return oauth_; }
  QString getCurrentDevice() const { return QStringLiteral("OSX"); }

  // For the requests that follow; above zero.
  void setRequestTimeout(double seconds) { requestTimeoutSeconds_ = seconds; }

  void velmoraAction(const QString& action) override;
  void requestUnauthorizedToken();
  void registerWebViewController(SignInWindow& window) override;
  void startLoginIndicator() override;
  void endLoginIndicator(bool showAlert) override;
  void certificateRefused(const QUrl& server) override;
  QString getToken() const override { return userToken_; }
  QString getTokenSecret() const override { return userTokenSecret_; }
  void clearTokens() override;

  // The REST Authorization header: no "OAuth " prefix, no quotes.
  QString createOauthheader();
  // The Authorization header of the latest request-token GET.
  QString oauThHeader() const { return oauThHeader_; }
  void log(const QString& text) const;

  const QString version = QStringLiteral("1.0");

 private:
  std::optional<SoapCredentials> transportChallenge(const SoapAuthChallenge& challenge) override;
  void transportResponse(const SoapHttpHead& head) override;
  void transportData(const QByteArray& bytes) override;
  void transportFailed(const SoapError& error) override;
  void transportFinished() override;

  SignInWindow* window() const { return windowLifetime_ ? window_ : nullptr; }
  void tellFailure(SignInFailure::Kind kind, const QString& text, int status = 0);

  const UrlTypes& urls_;
  VmVelmoraOAuth oauth_;
  std::shared_ptr<SoapTransport> transport_;
  std::unique_ptr<SoapTransportCall> call_;
  QByteArray responseData_;
  QString userToken_;
  QString userTokenSecret_;
  QString oauthURL_;
  QString requestUnauthorizedTokenURL_;
  QString oauThHeader_;
  double requestTimeoutSeconds_ = kDefaultRequestTimeoutSeconds;
  SignInWindow* window_ = nullptr;
  QPointer<QObject> windowLifetime_;
};
