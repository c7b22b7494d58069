// Downloads of the links the cloud and its web pages give, over Qt
// Network; every download of a server-given link in the application goes
// through here. Only http and https links are fetched (https certificates
// always checked); redirects are followed only to http or https, never
// from https down to http, at most five. The body is streamed into a
// temporary file in the folder it is meant for, never kept whole in
// memory, and refused beyond a size limit, when the server answers
// anything but 2xx or when it ends before its announced length. Only a
// whole file then takes its name: the target's (replacing a file there),
// or, for the page downloads and downloads that hand their file over, the
// caller's to choose. Used on the thread that made it, whose event loop
// runs; reports come there.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

#include "app/ports/LinkDownloader.h"

class QNetworkAccessManager;

struct LinkDownloadSettings {
  static constexpr qint64 kDefaultMaxFileBytes = qint64(2) << 30;
  // Certificate authorities trusted besides the system's (a test server's).
  QList<QSslCertificate> trustedCertificates;
  // A file larger than this is refused, unless a download names its own limit.
  qint64 maxFileBytes = kDefaultMaxFileBytes;
  // Without a sign of life for this long a download fails.
  int stallTimeoutMs = 120000;
  // A network manager of the caller's to use instead of one of its own (on
  // the same thread, outliving the downloader, not deleting replies by
  // itself), shared with other requests.
  QNetworkAccessManager* sharedManager = nullptr;
};

// One download into a target path.
struct LinkFetch {
  QUrl url;
  // The file the download becomes once all of it has come; a file there is
  // replaced only then. Its folder must exist.
  QString targetPath;
  // Extra request headers.
  QList<QPair<QByteArray, QByteArray>> headers;
  // Beyond this the file is refused; 0: the downloader's limit.
  qint64 maxBytes = 0;
  // Asked just before the file takes the target's name: false drops it
  // and the download ends `Withheld`.
  std::function<bool()> mayReplace;
  // The whole file is handed over under a temporary name in the target's
  // folder (`LinkDownloadResult::temporaryPath`) for the caller to give the
  // target's name; `mayReplace` is not asked then.
  bool handOver = false;
};

class HttpLinkDownloader : public QObject, public LinkDownloader {
  Q_OBJECT
 public:
  using Done = std::function<void(const LinkDownloadResult&)>;

  // A running download; destroying it stops the download: no report then,
  // and no file of it is left.
  class Handle {
   public:
    explicit Handle(QObject* transfer);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

   private:
    QPointer<QObject> transfer_;
  };

  explicit HttpLinkDownloader(LinkDownloadSettings settings = {}, QObject* parent = nullptr);
  ~HttpLinkDownloader() override;

  // The pages' form: the whole file is left in `folder` under a temporary
  // name for the caller to move.
  void download(const QUrl& url, const QString& folder, QObject* context, Done done) override;
  // `done` runs once, unless the handle goes first.
  std::unique_ptr<Handle> fetch(LinkFetch fetch, Done done);

  const LinkDownloadSettings& settings() const { return settings_; }

 private:
  class Transfer;
  QNetworkAccessManager& manager() { return settings_.sharedManager ? *settings_.sharedManager : *ownManager_; }

  LinkDownloadSettings settings_;
  // With extra authorities: the TLS configuration every fetch uses.
  std::optional<QSslConfiguration> tls_;
  std::unique_ptr<QNetworkAccessManager> ownManager_;
};
