// The cloud slicing job client: sends a slicing job to the cloud instead of
// running korvoit here. It asks for one presigned upload form per STL file,
// uploads the files, posts the job XML with references to the uploads,
// polls the job until the service names the finished print file, and
// downloads that file to the path the caller chose. One job at a time; its
// progress is `state` (told by stateChanged() at every assignment, also a
// repeated one) and its last failure `error`. Main thread only.
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/adapters/cloud/CloudHttp.h"
#include "app/adapters/cloud/CloudSlicingResponses.h"
#include "app/adapters/cloud/HttpLinkDownloader.h"

class AppScheduler;
class UrlTypes;

struct CloudSlicingSettings {
  // The job service's access token; a setting whose default is the
  // service's built-in token.
  QString accessToken = QStringLiteral("Jm8sKq2ZtL5wNd7YbH4c");
  // The largest print file the client downloads.
  qint64 maxResultBytes = qint64(2) * 1024 * 1024 * 1024;
  std::chrono::milliseconds pollInterval{10000};
  CloudHttpSettings http;

  // "com.velmora.servers/jobs/accessToken" and
  // "com.velmora.servers/jobs/maxResultBytes" when set.
  static CloudSlicingSettings fromUserDefaults(const QSettings& userDefaults);
};

class KisManager : public QObject {
  Q_OBJECT
 public:
  enum KisManagerState {
    kIdle = 0,
    kGettingPresign = 1,
    kUploadingStlFile = 2,
    kPostingJob = 3,
    kPollingJob = 4,
    kWaitingForJobTimer = 5,
    kDownloadingKorvoFile = 6,
    kDownloadComplete = 7,
    kDone = 8,
    kError = 9,
    kCancelled = 10,
  };
  using Completion = std::function<void(const KisJobResponse& job, const QString& pathToResultKorvoFile)>;

  KisManager(const UrlTypes& urls, AppScheduler& scheduler, CloudSlicingSettings settings, QObject* parent = nullptr);
  ~KisManager() override;

  // Starts a job: the STL files in order, where the print file goes, and
  // the job XML whose n-th "%@" receives the n-th file's upload reference.
  // false when it cannot start: a job is running (the error comes back in
  // `refusal`, the running job goes on), the template does not hold one
  // "%@" per file or there is no file (then `error` and state 9).
  // `onComplete` runs once, after the print file has been written.
  bool submitKorvoItJob(const QStringList& stlPaths, const QString& pathToResultKorvoFile,
                        const QString& jobXmlTemplate, Completion onComplete,
                        std::optional<CloudSlicingError>* refusal);
  // Polls a job already posted; refused (with "Concurrent jobs not allowed")
  // while a job is running.
  bool resumePollingForJob(const KisJobResponse& job, const QString& pathToResultKorvoFile, Completion onComplete,
                           std::optional<CloudSlicingError>* refusal);
  // Ends the current job: state 10, no more polls, every request stopped.
  void cancelKorvoItJob();
  bool isBusy() const { return state_ >= kGettingPresign && state_ <= kDownloadingKorvoFile; }

  int state() const { return state_; }
  const std::optional<CloudSlicingError>& error() const { return error_; }
  const std::optional<KisJobResponse>& currentJobResponse() const { return currentJobResponse_; }
  const QString& pathToResultKorvoFile() const { return pathToResultKorvoFile_; }

  // The non-overlapping "%@" in the template, left to right.
  static int countOfStringsInJobXmlTemplate(const QString& jobXmlTemplate);
  // The template with its n-th "%@" replaced by the n-th reference, as
  // plain text: nothing else in it is read as a format.
  static QString jobXmlFromTemplate(const QString& jobXmlTemplate, const QStringList& references);

 signals:
  void stateChanged(int state);

 private:
  void setState(int state);
  void onError(std::optional<CloudSlicingError> error);
  void onCancelled();
  bool holdsJob() const { return currentJobResponse_.has_value(); }

  void getPresign(int slot);
  void uploadStlFile(int slot);
  void leaveGroup();
  void postJob();
  void startPolling(const KisJobResponse& job, const QString& path, Completion completion);
  void startJobTimer();
  void scheduleTick(quint64 timer);
  void stopTimer();
  void pollCurrentJob();
  void onPolled();
  void downloadKorvoData();

  // The address with the token and then `query` ("&name=value...").
  QUrl withQuery(const QString& address, const QString& query = {}) const;

  const UrlTypes& urls_;
  AppScheduler& scheduler_;
  CloudSlicingSettings settings_;
  CloudHttp http_;
  HttpLinkDownloader downloads_;
  std::unique_ptr<HttpLinkDownloader::Handle> download_;

  int state_ = kIdle;
  std::optional<CloudSlicingError> error_;
  std::optional<KisJobResponse> currentJobResponse_;
  QString pathToResultKorvoFile_;

  // The submission being uploaded.
  QStringList stlPaths_;
  QString jobXmlTemplate_;
  std::vector<std::optional<KisPresignResponse>> presignArray_;
  int filesInGroup_ = 0;
  Completion submitted_;
  Completion polled_;
  // Each job and each timer has a number; answers and ticks of an earlier
  // one are ignored.
  quint64 job_ = 0;
  quint64 timer_ = 0;
  bool timerRunning_ = false;
  bool pollInFlight_ = false;
};
