#include "app/webservices/runtime/QtSoapTransport.h"

#include <QAuthenticator>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <cmath>
#include <limits>
#include <optional>

namespace {

class QtSoapCall : public QObject, public SoapTransportCall {
 public:
  QtSoapCall(QNetworkAccessManager& manager, const SoapHttpRequest& request,
             const std::optional<QSslConfiguration>& tls, SoapTransportReceiver& receiver)
      : receiver_(receiver), secure_(request.url.scheme() == QLatin1String("https")) {
    QNetworkRequest networkRequest(request.url);
    // Always from the server, never from a cache.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Cookies are the binding's: the manager's own jar neither adds nor keeps any.
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
    if (secure_ && tls) networkRequest.setSslConfiguration(*tls);
    // The time-out counts from the last sign of life of the exchange: each
    // sign moves the deadline, and the timer, when it fires, waits on for
    // what is left of it (restarting a timer at every sign costs more).
    timeoutMs_ = static_cast<qint64>(std::ceil(std::max(0.0, request.timeoutSeconds) * 1000.0));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QtSoapCall::timerFired);

    reply_ = request.method == "GET" ? manager.get(networkRequest)
                                     : manager.post(networkRequest, request.body);
    connect(reply_, &QNetworkReply::readyRead, this, &QtSoapCall::readyRead);
    connect(reply_, &QNetworkReply::finished, this, &QtSoapCall::finished);
    connect(reply_, &QNetworkReply::uploadProgress, this, [this] { stirred(); });
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* authenticator) {
              if (reply == reply_) challenge(authenticator);
            });
    stirred();
    timer_.start(static_cast<int>(std::min<qint64>(timeoutMs_, std::numeric_limits<int>::max())));
  }

  ~QtSoapCall() override { stop(); }

  void cancel() override { stop(); }

 private:
  void stop() {
    timer_.stop();
    if (reply_ == nullptr) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    // Deleting a reply in progress ends its request; aborting it first would
    // make it report errors that nobody listens to any more.
    reply->deleteLater();
  }

  void challenge(QAuthenticator* authenticator) {
    const std::optional<SoapCredentials> credentials =
        receiver_.transportChallenge({challenges_++, secure_});
    if (!credentials) return;  // unanswered: the receiver has ended the call
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
  }

  // Each receiver call may end this call (and destroy it): stop at once.
  bool reportHead() {
    if (headReported_) return true;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return false;
    headReported_ = true;
    SoapHttpHead head;
    head.status = status.toInt();
    head.mimeType =
        reply_->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    for (const auto& pair : reply_->rawHeaderPairs()) head.headers.append(pair);
    QPointer<QtSoapCall> alive(this);
    receiver_.transportResponse(head);
    return alive && reply_ != nullptr;
  }

  void stirred() { lastSign_.start(); }

  void timerFired() {
    const qint64 left = timeoutMs_ - lastSign_.elapsed();
    if (left > 0) {
      timer_.start(static_cast<int>(std::min<qint64>(left, std::numeric_limits<int>::max())));
      return;
    }
    timedOut();
  }

  void readyRead() {
    stirred();
    if (!reportHead()) return;
    const QByteArray bytes = reply_->readAll();
    if (!bytes.isEmpty()) receiver_.transportData(bytes);
  }

  void finished() {
    timer_.stop();
    QPointer<QtSoapCall> alive(this);
    if (reportHead()) {
      const QByteArray bytes = reply_->readAll();
      if (!bytes.isEmpty()) {
        receiver_.transportData(bytes);
        if (!alive || reply_ == nullptr) return;
      }
      stopQuietly();
      receiver_.transportFinished();
      return;
    }
    if (!alive || reply_ == nullptr) return;
    const SoapError error{SoapErrors::kTransportDomain, reply_->error(), reply_->errorString()};
    stopQuietly();
    receiver_.transportFailed(error);
  }

  void timedOut() {
    stop();
    receiver_.transportFailed({SoapErrors::kTransportDomain, QNetworkReply::TimeoutError,
                               QStringLiteral("The request timed out.")});
  }

  // The reply has ended: let it go without aborting it.
  void stopQuietly() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
  }

  SoapTransportReceiver& receiver_;
  const bool secure_;
  QNetworkReply* reply_ = nullptr;
  QTimer timer_;
  QElapsedTimer lastSign_;
  qint64 timeoutMs_ = 0;
  int challenges_ = 0;
  bool headReported_ = false;
};

}  // namespace

QtSoapTransport::QtSoapTransport(SoapTransportSettings settings)
    : QtSoapTransport(std::move(settings), std::make_unique<QNetworkAccessManager>(), nullptr) {
  // Replies are deleted by the call that owns them.
  ownManager_->setAutoDeleteReplies(false);
}

QtSoapTransport::QtSoapTransport(SoapTransportSettings settings, QNetworkAccessManager& manager)
    : QtSoapTransport(std::move(settings), nullptr, &manager) {}

QtSoapTransport::QtSoapTransport(SoapTransportSettings settings,
                                 std::unique_ptr<QNetworkAccessManager> own,
                                 QNetworkAccessManager* shared)
    : settings_(std::move(settings)),
      ownManager_(std::move(own)),
      manager_(shared ? shared : ownManager_.get()) {
  // Made once: the system's authorities and the extra ones, for every call.
  if (!settings_.trustedCertificates.isEmpty()) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(settings_.trustedCertificates);
    tls_ = configuration;
  }
}

QtSoapTransport::~QtSoapTransport() = default;

std::unique_ptr<SoapTransportCall> QtSoapTransport::start(const SoapHttpRequest& request,
                                                          SoapTransportReceiver& receiver) {
  return std::make_unique<QtSoapCall>(*manager_, request, tls_, receiver);
}
