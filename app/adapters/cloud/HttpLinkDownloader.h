// Downloads of the links the cloud and its web pages give, over Qt
// Network: http and https only (https certificates always checked), no
// redirect to a less safe scheme, each file streamed into a temporary file
// in its folder and refused beyond a size limit or when it ends early.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>

#include <memory>

#include "app/ports/LinkDownloader.h"

class QNetworkAccessManager;

struct LinkDownloadSettings {
  // Certificate authorities trusted besides the system's (a test server's).
  QList<QSslCertificate> trustedCertificates;
  // A model or print file larger than this is refused.
  qint64 maxFileBytes = qint64(1) << 30;
  // Without a sign of life for this long a download fails.
  int stallTimeoutMs = 60000;
};

class HttpLinkDownloader : public QObject, public LinkDownloader {
  Q_OBJECT
 public:
  explicit HttpLinkDownloader(LinkDownloadSettings settings = {}, QObject* parent = nullptr);
  ~HttpLinkDownloader() override;

  void download(const QUrl& url, const QString& folder, QObject* context,
                std::function<void(const LinkDownloadResult&)> done) override;

 private:
  class Transfer;
  LinkDownloadSettings settings_;
  std::unique_ptr<QNetworkAccessManager> manager_;
};
