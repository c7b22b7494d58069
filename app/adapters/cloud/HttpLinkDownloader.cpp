#include "app/adapters/cloud/HttpLinkDownloader.h"

#include <QDir>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTemporaryFile>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/ports/WebLink.h"

// One download: the reply streamed into the temporary file, one report.
class HttpLinkDownloader::Transfer : public QObject {
 public:
  Transfer(HttpLinkDownloader& owner, const QUrl& url, const QString& folder, QObject* context,
           std::function<void(const LinkDownloadResult&)> done)
      : QObject(&owner),
        settings_(owner.settings_),
        url_(url),
        context_(context),
        guarded_(context != nullptr),
        done_(std::move(done)),
        file_(QDir(folder).filePath(QStringLiteral(".download-XXXXXX"))) {
    if (!isWebLink(url)) {
      failLater(QStringLiteral("Only http and https links are fetched."));
      return;
    }
    if (!QDir().mkpath(folder) || !file_.open()) {
      failLater(QStringLiteral("The file cannot be written in \"%1\".").arg(folder));
      return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(settings_.stallTimeoutMs);
    if (url.scheme() == QLatin1String("https") && !settings_.trustedCertificates.isEmpty()) {
      QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
      configuration.addCaCertificates(settings_.trustedCertificates);
      request.setSslConfiguration(configuration);
    }
    reply_ = owner.manager_->get(request);
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Transfer::checkLength);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::write);
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& next) {
      if (!isWebLink(next)) fail(QStringLiteral("A redirect leads to a link that is not fetched."));
    });
    connect(reply_, &QNetworkReply::finished, this, &Transfer::finished);
  }

  ~Transfer() override {
    if (reply_) {
      reply_->disconnect(this);
      reply_->abort();
    }
  }

 private:
  void checkLength() {
    const QVariant length = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    if (length.isValid() && length.toLongLong() > settings_.maxFileBytes) fail(QStringLiteral("The file is too large."));
  }

  void write() {
    if (!reply_) return;
    const QByteArray bytes = reply_->readAll();
    if (file_.size() + bytes.size() > settings_.maxFileBytes) {
      fail(QStringLiteral("The file is too large."));
      return;
    }
    if (file_.write(bytes) != bytes.size()) fail(QStringLiteral("The file cannot be written: %1").arg(file_.errorString()));
  }

  void finished() {
    if (!reply_) return;
    write();
    if (!reply_) return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (reply_->error() != QNetworkReply::NoError) {
      fail(reply_->errorString());
    } else if (status != 200) {
      fail(QStringLiteral("The server answered with status %1.").arg(status));
    } else if (!file_.flush() || (length.isValid() && length.toLongLong() != file_.size())) {
      fail(QStringLiteral("The file ended early."));
    } else {
      LinkDownloadResult result;
      result.success = true;
      result.temporaryPath = file_.fileName();
      file_.setAutoRemove(false);
      file_.close();
      end(result);
    }
  }

  void fail(const QString& error) {
    QRNLogError(QStringLiteral("httplinkdownloader: error downloading url \"%1\": %2").arg(loggableLink(url_), error));
    LinkDownloadResult result;
    result.error = error;
    end(result);
  }

  // A refusal before any request still reports later, as a download does.
  void failLater(const QString& error) {
    QMetaObject::invokeMethod(this, [this, error] { fail(error); }, Qt::QueuedConnection);
  }

  void end(const LinkDownloadResult& result) {
    if (ended_) return;
    ended_ = true;
    if (reply_) {
      QNetworkReply* reply = reply_;
      reply_ = nullptr;
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
    const bool told = !(guarded_ && !context_) && done_;
    if (!told && result.success) QFile::remove(result.temporaryPath);
    if (told) done_(result);
    deleteLater();
  }

  const LinkDownloadSettings& settings_;
  QUrl url_;
  QPointer<QObject> context_;
  bool guarded_;
  std::function<void(const LinkDownloadResult&)> done_;
  QTemporaryFile file_;
  QNetworkReply* reply_ = nullptr;
  bool ended_ = false;
};

HttpLinkDownloader::HttpLinkDownloader(LinkDownloadSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), manager_(std::make_unique<QNetworkAccessManager>()) {
  manager_->setAutoDeleteReplies(false);
}

HttpLinkDownloader::~HttpLinkDownloader() {
  // Transfers (children) go before the manager their replies belong to.
  qDeleteAll(findChildren<Transfer*>(Qt::FindDirectChildrenOnly));
}

void HttpLinkDownloader::download(const QUrl& url, const QString& folder, QObject* context,
                                  std::function<void(const LinkDownloadResult&)> done) {
  QRNLogInfo(QStringLiteral("httplinkdownloader: downloading url \"%1\"").arg(loggableLink(url)));
  new Transfer(*this, url, folder, context, std::move(done));
}
