// Cloud model downloads on threads of their own. A download's link
// requests, its fetch and its retries (VPGetDownloadUrlOperation) run on one
// of a few worker threads, each with its own network managers, so that the
// files' data and the requests' XML never pass through the thread that asks
// (the main thread). The whole file is written and synced there under a
// temporary name beside its target; back on the asking thread the request's
// `mayWrite` is asked and the file takes the target's name, replacing a file
// there. Calls, reports and the pool's end on the thread that made it.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/adapters/cloud/HttpLinkDownloader.h"
#include "app/ports/CloudShelf.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "app/webservices/runtime/SoapBinding.h"

class QThread;
class VmVelmoraOAuth;

// One download and what its link requests need, taken at the moment it is
// asked for: the worker reads nothing of the asking thread's.
struct CloudDownloadJob {
  CloudDownloadRequest request;
  // Signs the job's link requests: a copy holding the login of the moment,
  // the job's alone.
  std::unique_ptr<VmVelmoraOAuth> signer;
  QString clientIpAddress;
  // The app service's API base, its transport and its log.
  QUrl apiBase;
  SoapTransportSettings transport;
  SoapLogWriter logWriter;  // unset: the service's own log
};

class CloudDownloadWorkers : public QObject {
 public:
  using Done = std::function<void(CloudDownloadOutcome outcome, const QString& failure)>;

  // Each of the `threads` has one network manager for its link requests
  // and its files.
  CloudDownloadWorkers(int threads, LinkDownloadSettings downloads);
  // Stops every download (no file of theirs is left) and the threads.
  ~CloudDownloadWorkers() override;

  // `done` runs once, unless the call goes first (which stops the download
  // and leaves no file).
  std::unique_ptr<CloudShelfCall> download(CloudDownloadJob job, Done done);

  int threadCount() const { return static_cast<int>(workers_.size()); }

 private:
  class Worker;
  class Call;
  struct Waiting {
    QString targetPath;
    std::function<bool()> mayWrite;
    Done done;
    std::size_t worker = 0;
  };

  void cancel(quint64 id);
  // On this thread, once the worker is done with the download.
  void ended(quint64 id, CloudDownloadOutcome outcome, QString failure, const QString& handedOver);

  std::vector<std::unique_ptr<QThread>> threads_;
  std::vector<std::unique_ptr<Worker>> workers_;
  // Downloads each worker has, for the next to go to the least busy.
  std::vector<int> load_;
  std::unordered_map<quint64, Waiting> waiting_;
  quint64 nextId_ = 0;
};
