// Fetching a file from a link a web page or the cloud gave: http and https
// only, streamed into a temporary file in the folder it is meant for and
// limited in size, so a caller only ever sees a whole file it may rename.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Why a download failed.
enum class LinkDownloadFailure {
  None,
  // Not an http or https link, or a redirect to one that is not.
  Refused,
  // The network, the server's answer or a body that ended early: another
  // try, perhaps with a fresh link, may work.
  Transfer,
  // Larger than the limit.
  TooLarge,
  // The file could not be written here.
  File,
  // The caller said no just before the file would have taken its name.
  Withheld,
};

struct LinkDownloadResult {
  bool success = false;
  // The complete file (in the folder asked for) when a download into a
  // folder succeeded; the caller moves or removes it.
  QString temporaryPath;
  LinkDownloadFailure failure = LinkDownloadFailure::None;
  // The HTTP status of a refused answer, or else the network error's
  // number (0 when neither).
  int code = 0;
  // Why it failed, in words (no link query in it).
  QString error;
};

class LinkDownloader {
 public:
  virtual ~LinkDownloader() = default;
  // `done` runs exactly once on the main thread, unless `context` is gone by
  // then (the download then stops and leaves no file).
  virtual void download(const QUrl& url, const QString& folder, QObject* context,
                        std::function<void(const LinkDownloadResult&)> done) = 0;
};
