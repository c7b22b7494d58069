/*
 * Fetches web links into files, with one Transfer object for each download. A transfer opens its
 * file before it sends the request, appends the body as it arrives and, when the reply finishes,
 * runs a chain of checks that leads to keeping the file or dropping it. Reports leave through
 * end(), which works once per transfer, so a callback hears at most one result. Transfers are
 * children of the downloader and delete themselves when over; a handle or context that goes first
 * cancels them silently.
 */
#include "app/adapters/cloud/HttpLinkDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTemporaryFile>

#include "app/logging/QRNLogging.h"
#include "app/ports/WebLink.h"

namespace {

constexpr int kMaxRedirects = 5;

QString downloadTr(const char* text) { return QCoreApplication::translate("HttpLinkDownloader", text); }

}  // namespace

// One download: the reply streamed into its file, one report.
class HttpLinkDownloader::Transfer : public QObject {
 public:
  // Into `target` (replaced at the end) or, when `target` is empty, into a
  // temporary file in `folder` that is handed over.
  Transfer(HttpLinkDownloader& owner, LinkFetch fetch, const QString& folder, QObject* context, Done done)
      : QObject(&owner),
        fetch_(std::move(fetch)),
        maxBytes_(fetch_.maxBytes > 0 ? fetch_.maxBytes : owner.settings_.maxFileBytes),
        context_(context),
        guarded_(context != nullptr),
        done_(std::move(done)) {
    // A context that dies during the download ends it without a report, as nobody is left to take
    // the file.
    if (context) connect(context, &QObject::destroyed, this, &Transfer::cancel);
    if (!isWebLink(fetch_.url)) {
      failLater(LinkDownloadFailure::Refused, downloadTr("Only http and https web links are fetched."));
      return;
    }
    if (fetch_.targetPath.isEmpty() || fetch_.handOver) {
      // The temporary file lies in the folder it is meant for, so that the caller can give it its
      // final name by a rename within one file system.
      const QString into = fetch_.targetPath.isEmpty() ? folder : QFileInfo(fetch_.targetPath).absolutePath();
      auto file = std::make_unique<QTemporaryFile>(QDir(into).filePath(QStringLiteral(".download-XXXXXX")));
      // This way creates a missing folder, unlike the QSaveFile way below. If either step fails,
      // file_ stays empty and the check further down reports it.
      if (QDir().mkpath(into) && file->open()) file_ = std::move(file);
    } else {
      // QSaveFile writes beside the target and replaces it only on commit(), so a failed download
      // leaves an existing file as it was.
      auto file = std::make_unique<QSaveFile>(fetch_.targetPath);
      if (file->open(QIODevice::WriteOnly)) file_ = std::move(file);
    }
    if (!file_) {
      const QString where = fetch_.targetPath.isEmpty() ? folder : fetch_.targetPath;
      failLater(LinkDownloadFailure::File, downloadTr("The file cannot be written at \"%1\".").arg(where));
      return;
    }
    start(owner);
  }

  ~Transfer() override { stop(); }

  // Silently: no report, no file.
  void cancel() {
    // Once end() or an earlier cancel() has run, there is nothing left to stop and deleteLater()
    // has been called.
    if (ended_) return;
    ended_ = true;
    stop();
    deleteLater();
  }

 private:
  void start(HttpLinkDownloader& owner) {
    const LinkDownloadSettings& settings = owner.settings_;
    QNetworkRequest request(fetch_.url);
    // The manager may be shared with other requests, so this one neither reads nor fills a cache
    // and neither sends nor stores the manager's cookies. A cookie goes out only if the caller put
    // it among the headers.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects from https to http are stopped by Qt with InsecureRedirectError, which finished()
    // turns into a refusal.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(settings.stallTimeoutMs);
    for (const auto& [name, value] : fetch_.headers) request.setRawHeader(name, value);
    if (owner.tls_) request.setSslConfiguration(*owner.tls_);
    stallTimeoutMs_ = settings.stallTimeoutMs;
    // The reply stays the manager's child: it never outlives its manager.
    reply_ = owner.manager().get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &Transfer::checkLength);
    connect(reply_, &QNetworkReply::readyRead, this, &Transfer::write);
    // Each redirect target passes the same scheme check as the first link; fail() aborts the reply
    // when it does not.
    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& next) {
      if (!isWebLink(next))
        fail(LinkDownloadFailure::Refused, 0, downloadTr("A redirect leads to a link that is not fetched."));
    });
    connect(reply_, &QNetworkReply::finished, this, &Transfer::finished);
  }

  QString tooLarge() const { return downloadTr("The file is too large (over %1 bytes).").arg(maxBytes_); }

  void checkLength() {
    if (!reply_) return;
    // An announced length over the limit ends the download early, before the body is fetched. A
    // reply without the header is still held to the limit by write().
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes_) fail(LinkDownloadFailure::TooLarge, 0, tooLarge());
  }

  void write() {
    if (!reply_ || !file_) return;
    const QByteArray bytes = reply_->readAll();
    // Counted before writing, so the file never grows past the limit: with a limit of 100, 90
    // bytes stored and 20 arriving, the sum of 110 fails and the file stays at 90.
    received_ += bytes.size();
    if (received_ > maxBytes_) {
      fail(LinkDownloadFailure::TooLarge, 0, tooLarge());
    } else if (file_->write(bytes) != bytes.size()) {
      fail(LinkDownloadFailure::File, 0, downloadTr("The file cannot be written: %1").arg(file_->errorString()));
    }
  }

  void finished() {
    if (!reply_) return;
    // Takes the bytes that came since the last readyRead. That may itself fail and stop the
    // transfer, which clears reply_, hence the second check.
    write();
    if (!reply_) return;
    // The order of the checks matters: Qt reports a status such as 404 as a network error too, and
    // testing the status first gives the clearer message. Status 0 means that no HTTP answer was
    // received, and then the network error decides.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply_->error();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (error == QNetworkReply::InsecureRedirectError) {
      fail(LinkDownloadFailure::Refused, error, downloadTr("A redirect from https to http is not followed."));
    } else if (error == QNetworkReply::TooManyRedirectsError) {
      fail(LinkDownloadFailure::Transfer, error, downloadTr("More than %1 redirects.").arg(kMaxRedirects));
    } else if (status >= 300 && status < 400) {
      // A redirect the network layer would not follow (another scheme).
      fail(LinkDownloadFailure::Refused, status, downloadTr("A redirect leads to a link that is not fetched."));
    } else if (status != 0 && (status < 200 || status > 299)) {
      fail(LinkDownloadFailure::Transfer, status, downloadTr("The server answered with status %1.").arg(status));
    } else if (error == QNetworkReply::OperationCanceledError) {
      // The transfer's own aborts disconnect the reply first, so they do not arrive here, and a
      // cancelled reply is read as the stall timeout. 120000 ms is shown as 120 seconds.
      fail(LinkDownloadFailure::Transfer, error,
           downloadTr("Nothing arrived for %1 seconds.").arg(stallTimeoutMs_ / 1000));
    } else if (error != QNetworkReply::NoError) {
      fail(LinkDownloadFailure::Transfer, error, textWithoutLinkQuery(reply_->errorString(), reply_->url()));
    } else if (length.isValid() && length.toLongLong() != received_) {
      // A connection that closes early can look like a normal end. With 500 bytes announced and
      // 300 received, the file is dropped rather than kept short.
      fail(LinkDownloadFailure::Transfer, 0,
           downloadTr("The file ended after %1 of %2 bytes.").arg(received_).arg(length.toLongLong()));
    } else if (file_->error() != QFileDevice::NoError || !file_->flush()) {
      // Writes are buffered, so a full disk may show only at the flush; it is tested before the
      // file takes its name.
      fail(LinkDownloadFailure::File, 0, downloadTr("The file cannot be written: %1").arg(file_->errorString()));
    } else if (!fetch_.handOver && fetch_.mayReplace && !fetch_.mayReplace()) {
      // mayReplace is asked last, when the file is known to be whole, so its answer is as fresh as
      // possible. A refusal is not logged as an error and carries no text.
      LinkDownloadResult result;
      result.failure = LinkDownloadFailure::Withheld;
      end(result);
    } else {
      keep();
    }
  }

  // The whole file takes its name.
  void keep() {
    LinkDownloadResult result;
    if (auto* save = qobject_cast<QSaveFile*>(file_.get())) {
      if (!save->commit()) {
        fail(LinkDownloadFailure::File, 0, downloadTr("The file cannot be written: %1").arg(save->errorString()));
        return;
      }
    } else {
      auto* temporary = static_cast<QTemporaryFile*>(file_.get());
      result.temporaryPath = temporary->fileName();
      // Otherwise destroying the QTemporaryFile below would delete the very file that is handed
      // over.
      temporary->setAutoRemove(false);
      temporary->close();
    }
    // Released before end(), whose stop() then finds no file to discard.
    file_.reset();
    result.success = true;
    end(result);
  }

  void fail(LinkDownloadFailure failure, int code, const QString& error) {
    // The first failure counts; later ones from the same reply are ignored.
    if (ended_) return;
    QRNLogError(
        QStringLiteral("httplinkdownloader: error downloading url \"%1\": %2").arg(loggableLink(fetch_.url), error));
    LinkDownloadResult result;
    result.failure = failure;
    result.code = code;
    result.error = error;
    end(result);
  }

  // A refusal before any request still reports later, as a download does.
  void failLater(LinkDownloadFailure failure, const QString& error) {
    // The constructor is still running, so the caller has no handle yet. Queued on this object,
    // the call is dropped if the transfer is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, failure, error] { fail(failure, 0, error); }, Qt::QueuedConnection);
  }

  void end(const LinkDownloadResult& result) {
    if (ended_) return;
    ended_ = true;
    stop();
    // The report is due if there is a callback and the context, when one was given, still lives.
    const bool told = !(guarded_ && !context_) && done_;
    // With nobody told, no one would learn the temporary name, so the file is removed here.
    if (!told && result.success && !result.temporaryPath.isEmpty()) QFile::remove(result.temporaryPath);
    // The callback is moved into a local because it may destroy the downloader and this transfer
    // with it; nothing after the call touches a member.
    const Done done = std::move(done_);
    done_ = nullptr;
    // Gone once the report is over, even if the report ends the downloader.
    deleteLater();
    if (told) done(result);
  }

  // The reply stopped, a file not kept removed.
  void stop() {
    // abort() emits finished() at once, so the pointer is cleared and the signals are cut first;
    // otherwise finished() would run again from inside the stop.
    if (QNetworkReply* reply = reply_) {
      reply_ = nullptr;
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
    if (auto* save = qobject_cast<QSaveFile*>(file_.get())) save->cancelWriting();
    // A QTemporaryFile deletes its file here unless keep() has switched that off.
    file_.reset();
  }

  LinkFetch fetch_;
  qint64 maxBytes_;
  QPointer<QObject> context_;
  // Remembers that a context was given, since context_ reads null both when there was none and
  // when it has died.
  bool guarded_;
  Done done_;
  std::unique_ptr<QFileDevice> file_;
  // The manager owns the reply and may delete it first; the pointer then turns null by itself.
  QPointer<QNetworkReply> reply_;
  qint64 received_ = 0;
  int stallTimeoutMs_ = 0;
  bool ended_ = false;
};

HttpLinkDownloader::Handle::Handle(QObject* transfer) : transfer_(transfer) {}

HttpLinkDownloader::Handle::~Handle() {
  // The pointer is null once the transfer has deleted itself, and cancel() ignores one that has
  // ended, so a late handle does not remove a finished file.
  if (auto* transfer = static_cast<Transfer*>(transfer_.data())) transfer->cancel();
}

HttpLinkDownloader::HttpLinkDownloader(LinkDownloadSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  // Made once: the system's authorities plus the extra ones.
  if (!settings_.trustedCertificates.isEmpty()) {
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_->addCaCertificates(settings_.trustedCertificates);
  }
  if (!settings_.sharedManager) {
    ownManager_ = std::make_unique<QNetworkAccessManager>();
    // stop() deletes each reply itself, so the manager must not do it as well.
    ownManager_->setAutoDeleteReplies(false);
  }
}

HttpLinkDownloader::~HttpLinkDownloader() {
  // Transfers (children) go before the manager their replies belong to.
  qDeleteAll(findChildren<Transfer*>(Qt::FindDirectChildrenOnly));
}

void HttpLinkDownloader::download(const QUrl& url, const QString& folder, QObject* context, Done done) {
  QRNLogInfo(QStringLiteral("httplinkdownloader: downloading url \"%1\"").arg(loggableLink(url)));
  LinkFetch fetch;
  fetch.url = url;
  // Without a target path the transfer makes a temporary file in `folder`. Nobody keeps the
  // pointer: the downloader owns the transfer until it deletes itself.
  new Transfer(*this, std::move(fetch), folder, context, std::move(done));
}

std::unique_ptr<HttpLinkDownloader::Handle> HttpLinkDownloader::fetch(LinkFetch fetch, Done done) {
  QRNLogInfo(QStringLiteral("httplinkdownloader: downloading url \"%1\" to \"%2\"")
                 .arg(loggableLink(fetch.url), fetch.targetPath));
  // No context is passed, since the returned handle plays that part: dropping it at once cancels
  // the download.
  return std::make_unique<Handle>(new Transfer(*this, std::move(fetch), QString(), nullptr, std::move(done)));
}
