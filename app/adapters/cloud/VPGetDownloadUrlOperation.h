// The download of one cloud model file: asks the app service for a link to
// the file ("VelmoraUtilityAppDownloadFile") and has HttpLinkDownloader
// fetch it beside its target path (http and https only, a whole file within
// the size limit or none): the whole file is left there under a temporary
// name (`handedOverPath()`, set when the outcome is `Downloaded`) for the
// caller to give it the target's name; the request's `mayWrite` is the
// caller's to ask. A refused link or a failed transfer is tried
// again with a fresh link, three fetches at most; a failed link request, a
// file over the limit and a file that cannot be written are not. Reports
// once, on the thread that started it; destroying the operation first
// stops it and leaves no file behind.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/adapters/cloud/HttpLinkDownloader.h"
#include "app/ports/CloudShelf.h"

class SoapResponse;

// Asks for one download link: `done` gets the link, or the failure text.
using DownloadLinkRequester = std::function<std::unique_ptr<CloudShelfCall>(
    const QString& fileReference,
    std::function<void(const std::optional<QString>& link, const QString& failure)> done)>;

class VPGetDownloadUrlOperation : public QObject, public CloudShelfCall {
 public:
  using Done = std::function<void(CloudDownloadOutcome outcome, const QString& failure)>;

  VPGetDownloadUrlOperation(DownloadLinkRequester links, HttpLinkDownloader& downloader, CloudDownloadRequest request,
                            Done done);
  ~VPGetDownloadUrlOperation() override;

  const QString& handedOverPath() const { return handedOver_; }

  void start();
  int tryCount() const { return tryCount_; }

  // The link as it is fetched: the text up to the first "?", one "?", then
  // the rest with its "?" left out and every "+" written "%2B".
  static QString customurlencode(const QString& link);
  // What a link answer means: the link, or the failure text. A successful
  // answer without a link gives the empty link, which the operation cannot
  // fetch and so asks for again.
  static std::pair<std::optional<QString>, QString> linkOutcomeOf(const SoapResponse& response);

 private:
  void callUtilityAppDownloadFile();
  void didFinishedUtilityAppDownloadFileWithURL(const QString& link);
  void fetchEnded(const LinkDownloadResult& result);
  void fetchFailed(const QString& why);
  void finish(CloudDownloadOutcome outcome, const QString& failure);

  DownloadLinkRequester links_;
  HttpLinkDownloader& downloader_;
  const CloudDownloadRequest request_;
  Done done_;
  std::unique_ptr<CloudShelfCall> linkRequest_;
  std::unique_ptr<HttpLinkDownloader::Handle> fetch_;
  QString link_;
  QString handedOver_;
  int tryCount_ = 0;
};
