/*
 * Fetches a request token with a signed GET and keeps the resulting pair for later calls.
 * requestUnauthorizedToken takes the current addresses from UrlTypes, signs and starts the
 * transport, which reports back through the transport methods: the body is gathered in
 * responseData_ and read as a whole in transportFinished. The pair is held twice, here for the
 * getters and in oauth_ for signing, so both copies must change together. Results go to the
 * registered window if it still exists; without one, an arriving pair is stored all the same.
 */
#include "app/adapters/cloud/VmAppManager.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/SignInWindow.h"
#include "app/webservices/runtime/SoapError.h"

namespace {

constexpr const char* kOAuthGroup = "com.velmora.oauth/";

// The first value of the name among "name=value" pairs separated by "&".
std::optional<QString> pairValue(const QList<QByteArray>& pairs, const char* name) {
  // Values are taken as they stand, without percent-decoding:
  // "oauth_token=ab&oauth_token_secret=cd" gives "ab" for oauth_token. The whole name must match,
  // so oauth_token does not pick up oauth_token_secret.
  for (const QByteArray& pair : pairs) {
    const QList<QByteArray> fields = pair.split('=');
    if (fields.size() >= 2 && fields[0] == name) return QString::fromUtf8(fields[1]);
  }
  return std::nullopt;
}

QString translated(const char* text) { return QCoreApplication::translate("VmAppManager", text); }

}  // namespace

OAuthConsumerSettings OAuthConsumerSettings::fromUserDefaults(const QSettings& userDefaults) {
  OAuthConsumerSettings settings;
  const QString group = QLatin1String(kOAuthGroup);
  // The built-in value is the fallback for a missing key only; a stored empty string replaces it,
  // unlike the host settings in UrlTypes.
  settings.consumerKey = userDefaults.value(group + QStringLiteral("consumerKey"), settings.consumerKey).toString();
  settings.consumerSecret =
      userDefaults.value(group + QStringLiteral("consumerSecret"), settings.consumerSecret).toString();
  settings.debugSigning = userDefaults.value(group + QStringLiteral("debugSigning"), false).toBool();
  return settings;
}

// Keeps a reference to urls and gives oauth_ its address, so the table must outlive this object.
// The addresses copied here are those of construction time; requestUnauthorizedToken takes them
// anew.
VmAppManager::VmAppManager(const UrlTypes& urls, OAuthConsumerSettings consumer,
                           std::shared_ptr<SoapTransport> transport, VmVelmoraOAuth::Sources sources)
    : urls_(urls),
      oauth_(&urls, std::move(sources)),
      transport_(std::move(transport)),
      oauthURL_(urls.vm_OAuthURL),
      requestUnauthorizedTokenURL_(urls.vm_RequestUnauthorizedTokenURL) {
  oauth_.setDebug(consumer.debugSigning);
  oauth_.setBaseURL(requestUnauthorizedTokenURL_);
  oauth_.setConsumerKey(consumer.consumerKey);
  oauth_.setSecretKey(consumer.consumerSecret);
  oauth_.setToken(QString());
  oauth_.setTokenSecret(QString());
  oauth_.setOAuthCallback(urls.oauthCallBackURLLink);
}

VmAppManager::~VmAppManager() = default;

void VmAppManager::log(const QString& text) const { QRNLogInfo(QStringLiteral("vmappmanager: %1").arg(text)); }

// Only the request-token action starts work. The user-name action is accepted silently, to keep it
// apart from unknown actions, which are logged as warnings.
void VmAppManager::velmoraAction(const QString& action) {
  if (action == QLatin1String(kRequestUnauthorizedTokenAction)) {
    QRNLogInfo("vmappmanager: requesting unauthorized token");
    requestUnauthorizedToken();
  } else if (action == QLatin1String(kAccountUserNameGetAction)) {
    // Nothing to do: the login service asks for the user name itself.
  } else {
    QRNLogWarn("vmappmanager: unknown action");
  }
}

void VmAppManager::requestUnauthorizedToken() {
  // The environment may have changed since the last sign-in.
  oauthURL_ = urls_.vm_OAuthURL;
  // The signer gets this address while the GET goes to oauthURL_. An OAuth signature covers the
  // request's address, so the two must name the same one, as UrlTypes sets them.
  requestUnauthorizedTokenURL_ = urls_.vm_RequestUnauthorizedTokenURL;
  oauth_.setBaseURL(requestUnauthorizedTokenURL_);
  oauth_.setOAuthCallback(urls_.oauthCallBackURLLink);
  QRNLogInfo(QStringLiteral("vmappmanager: sending request to \"%1\"").arg(oauthURL_));

  // The signer returns its values by position: 0 consumer key, 2 nonce, 3 timestamp, 4 signature
  // method, 5 signature, 6 version and 7 callback. The header's order differs, so a change on
  // either side must keep the indexes in step.
  const QStringList values = oauth_.generateAuthorizationParams();
  // Takes the signature as a parameter so that the same header can be written once for sending and
  // once, masked, for the log. All values go into one arg call, so a "%" sequence inside a
  // percent-encoded callback is not mistaken for a placeholder.
  const auto header = [&](const QString& signature) {
    return QStringLiteral(
               "OAuth oauth_callback=\"%1\",oauth_version=\"%2\",oauth_consumer_key=\"%3\",oauth_nonce=\"%4\","
               "oauth_timestamp=\"%5\",oauth_signature_method=\"%6\",oauth_signature=\"%7\"")
        .arg(values[7], values[6], values[0], values[2], values[3], values[4], signature);
  };
  oauThHeader_ = header(values[5]);

  SoapHttpRequest request;
  request.method = "GET";
  request.url = QUrl(oauthURL_);
  request.headers = {{"Authorization", oauThHeader_.toUtf8()}, {"Cache-Control", "no-cache"}};
  request.timeoutSeconds = requestTimeoutSeconds_;
  QRNLogInfo(QStringLiteral("vmappmanager: request authorization \"%1\"").arg(header(QStringLiteral("<redacted>"))));

  // Bytes of an earlier answer must not run into the new one, as transportData only appends.
  responseData_.clear();
  call_.reset();  // an earlier request that is still running is dropped
  // Said before the request can fail (a failure then takes its place).
  if (SignInWindow* w = window()) w->connecting(QUrl(oauthURL_));
  call_ = transport_->start(request, *this);
}

void VmAppManager::registerWebViewController(SignInWindow& window) {
  // The raw pointer is used only through window(), which returns null once the lifetime object is
  // gone. A later registration replaces the earlier window.
  window_ = &window;
  windowLifetime_ = window.lifetime();
  // The request may have started before the window was registered.
  if (call_) window.connecting(QUrl(oauthURL_));
}

void VmAppManager::startLoginIndicator() {
  if (SignInWindow* w = window()) w->startLoginIndicator();
}

void VmAppManager::endLoginIndicator(bool showAlert) {
  if (SignInWindow* w = window()) w->endLoginIndicator(showAlert);
}

void VmAppManager::certificateRefused(const QUrl& server) {
  if (SignInWindow* w = window()) w->certificateRefused(server);
}

// The signer's copy is cleared too; otherwise createOauthheader would go on signing with the old
// pair after getToken() had become empty.
void VmAppManager::clearTokens() {
  userToken_.clear();
  userTokenSecret_.clear();
  oauth_.setToken(QString());
  oauth_.setTokenSecret(QString());
}

QString VmAppManager::createOauthheader() {
  oauth_.setOAuthCallback(urls_.oauthCallBackURLLink);
  // Uses the same positions as the request-token header, plus 1 for the token, which the signer
  // holds since transportFinished. Each call signs anew, so a header should be built for each
  // request and not kept.
  const QStringList values = oauth_.generateAuthorizationParamsZPB();
  return QStringLiteral(
             "oauth_version=%1,oauth_consumer_key=%2,oauth_nonce=%3,oauth_timestamp=%4,oauth_signature_method=%5,"
             "oauth_signature=%6,oauth_token=%7")
      .arg(values[6], values[0], values[2], values[3], values[4], values[5], values[1]);
}

std::optional<SoapCredentials> VmAppManager::transportChallenge(const SoapAuthChallenge&) {
  return std::nullopt;  // the OAuth service never asks for a password
}

void VmAppManager::tellFailure(SignInFailure::Kind kind, const QString& text, int status) {
  // Without a live window the failure is dropped here; callers have logged their reason
  // beforehand. Status stays 0 unless the failure is an HTTP status.
  if (SignInWindow* w = window()) w->loadFailedWithError({QUrl(oauthURL_), kind, status, text});
}

void VmAppManager::transportResponse(const SoapHttpHead& head) {
  if (head.status == 200) {
    QRNLogDebug("vmappmanager: resonse received");
    responseData_.clear();
    return;
  }
  // Whatever such an answer holds is no token: it is dropped unread.
  QRNLogError(QStringLiteral("vmappmanager: request token answered with status %1").arg(head.status));
  // The call is ended and the buffer emptied before the window is told. If the window starts a new
  // sign-in from that notice, nothing after it cancels the new request.
  call_.reset();
  responseData_.clear();
  tellFailure(SignInFailure::Kind::ErrorStatus, translated(kInternalErrorText), head.status);
}

void VmAppManager::transportData(const QByteArray& bytes) {
  QRNLogVerbose("vmappmanager: response data received");
  // Checked before appending, so the buffer never grows past the limit. Exactly 8192 bytes are
  // accepted; with 8000 held, a piece of 193 ends the request.
  if (responseData_.size() + bytes.size() > kMaxAnswerBytes) {
    // A token pair is a few dozen characters: an answer this long is none,
    // and it is not kept growing.
    QRNLogError(QStringLiteral("vmappmanager: request token answer longer than %1 bytes").arg(kMaxAnswerBytes));
    call_.reset();
    responseData_.clear();
    tellFailure(SignInFailure::Kind::NoToken, translated(kInternalErrorText));
    return;
  }
  responseData_.append(bytes);
}

void VmAppManager::transportFailed(const SoapError& error) {
  call_.reset();
  QRNLogError(QStringLiteral("vmappmanager: response error \"%1\"").arg(error.description));
  // A server that is not trusted is named to the user: no other step can
  // follow.
  if (SoapErrors::isCertificateRefused(error)) {
    // Returns after this notice, so that the window does not get a general load failure for the
    // same event as well.
    certificateRefused(QUrl(oauthURL_));
    return;
  }
  // Running out of time is told apart from other transport errors, which count as a server not
  // reached; both carry the transport's own text.
  tellFailure(SoapErrors::isTimedOut(error) ? SignInFailure::Kind::NoAnswerInTime : SignInFailure::Kind::NotReached,
              error.description);
}

void VmAppManager::transportFinished() {
  call_.reset();
  QRNLogDebug("vmappmanager: response finished");
  // The pair is read from the whole body, however it arrived.
  const QList<QByteArray> pairs = responseData_.split('&');
  const std::optional<QString> token = pairValue(pairs, "oauth_token");
  const std::optional<QString> secret = pairValue(pairs, "oauth_token_secret");
  // Both halves must be present and not empty before anything is stored, so a partial answer
  // cannot pair a new token with an old secret.
  if (token && secret && !token->isEmpty() && !secret->isEmpty()) {
    userToken_ = *token;
    userTokenSecret_ = *secret;
    oauth_.setToken(userToken_);
    oauth_.setTokenSecret(userTokenSecret_);
    QRNLogVerbose(QStringLiteral("vmappmanager: user token <redacted, %1 characters>").arg(userToken_.size()));
    QRNLogVerbose(
        QStringLiteral("vmappmanager: user token secret <redacted, %1 characters>").arg(userTokenSecret_.size()));
  }
  SignInWindow* w = window();
  if (!w) {
    QRNLogWarn("vmappmanager: webview not loaded");
    return;
  }
  if (!userToken_.isEmpty() && !userTokenSecret_.isEmpty()) {
    // The window gets the raw answer body, not the two parsed values.
    w->load(responseData_);
  } else {
    w->loadFailedWithError({QUrl(oauthURL_), SignInFailure::Kind::NoToken, 0, translated(kFailedToVerifyText)});
  }
}
