// Fetching a file from a link a web page or the cloud gave: http and https
// only, streamed into a temporary file in the folder it is meant for and
// limited in size, so a caller only ever sees a whole file it may rename.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

struct LinkDownloadResult {
  bool success = false;
  // The complete file (in the folder asked for) when it succeeded; the
  // caller moves or removes it.
  QString temporaryPath;
  // Why it failed, for the log.
  QString error;
};

class LinkDownloader {
 public:
  virtual ~LinkDownloader() = default;
  // `done` runs exactly once on the main thread, unless `context` is gone by
  // then (the partial or complete file is then removed).
  virtual void download(const QUrl& url, const QString& folder, QObject* context,
                        std::function<void(const LinkDownloadResult&)> done) = 0;
};
