/*
 * Spreads downloads over worker threads and brings each result back to the pool's own thread by
 * queued calls. download() records the callback in waiting_, hands the job to the least loaded
 * worker and returns a Call whose destruction cancels it. The worker builds the link requester and
 * the operation, then posts the outcome to the pool's ended(), which renames the file and reports.
 * waiting_ and load_ are used on the pool's thread, operations_ on the worker's; an id missing
 * from waiting_ counts as cancelled.
 */
#include "app/adapters/cloud/CloudDownloadWorkers.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"
#include "app/adapters/cloud/QRNVelmoraUtilityAppDownloadFile.h"
#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"
#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

namespace {

QString workersTr(const char* text) { return QCoreApplication::translate("CloudDownloadWorkers", text); }

// Gives the handed-over file the target's name, replacing a file there in
// one step.
bool giveTargetName(const QString& temporaryPath, const QString& targetPath, QString& error) {
  // The error_code form reports failure without throwing. Both paths must be on one file system,
  // since rename moves a name and copies no data.
  std::error_code failure;
  std::filesystem::rename(QFile::encodeName(temporaryPath).toStdString(), QFile::encodeName(targetPath).toStdString(),
                          failure);
  if (!failure) return true;
  error = workersTr("The file cannot be written: %1").arg(QString::fromStdString(failure.message()));
  return false;
}

}  // namespace

// Lives on its thread; everything of its downloads is made and ended there.
class CloudDownloadWorkers::Worker : public QObject {
 public:
  Worker(CloudDownloadWorkers& owner, LinkDownloadSettings settings) : owner_(owner), settings_(std::move(settings)) {}

  void start(quint64 id, const std::shared_ptr<CloudDownloadJob>& job) {
    // Made at the first start and not in the constructor, which runs on the pool's thread: network
    // objects belong to the thread that creates them.
    if (!manager_) {
      // One manager, and with it one network thread, for the link requests
      // and the fetches of this worker.
      manager_ = std::make_unique<QNetworkAccessManager>();
      manager_->setAutoDeleteReplies(false);
      LinkDownloadSettings settings = settings_;
      settings.sharedManager = manager_.get();
      downloader_ = std::make_unique<HttpLinkDownloader>(std::move(settings));
    }
    const std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> binding = bindingFor(*job);
    // The requester holds the job and the binding, so the signer and the connection last as long
    // as the operation may ask for another link, even after bindingFor() has moved on to another
    // address.
    DownloadLinkRequester links =
        [job, binding](const QString& fileReference,
                       QRNVelmoraUtilityAppDownloadFile::Done answer) -> std::unique_ptr<CloudShelfCall> {
      auto link =
          std::make_unique<QRNVelmoraUtilityAppDownloadFile>(*job->signer, job->clientIpAddress, std::move(answer));
      link->requestUtilityAppDownloadFile(binding, fileReference);
      return link;
    };
    auto operation = std::make_unique<VPGetDownloadUrlOperation>(
        std::move(links), *downloader_, job->request,
        [this, id](CloudDownloadOutcome outcome, const QString& failure) { ended(id, outcome, failure); });
    VPGetDownloadUrlOperation& started = *operation;
    // Registered before start(), so that ended() finds the operation even if it reports from
    // within start().
    operations_.emplace(id, std::move(operation));
    started.start();
  }

  void stop(quint64 id) { operations_.erase(id); }

  // Everything network-bound goes on this thread, before it ends.
  void shutDown() {
    // Taken down in reverse order of dependence: operations use the downloader and the binding,
    // and those use the manager.
    operations_.clear();
    downloader_.reset();
    binding_.reset();
    manager_.reset();
  }

 private:
  // One binding, and with it one set of connections, per service address;
  // each link request starts without cookies.
  std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> bindingFor(const CloudDownloadJob& job) {
    // Only the address is compared, so later jobs with the same apiBase share the transport
    // settings and log writer of the job that made the binding.
    if (!binding_ || bindingBase_ != job.apiBase) {
      VelmoraAppWS::registerNamespaces();
      binding_ = BasicHttpBinding_VelmoraAppWSBinding::initWithAddress(
          job.apiBase.toString() + QLatin1String(QRNVelmoraAppServices::kServicePath));
      binding_->setTransport(std::make_shared<QtSoapTransport>(job.transport, *manager_));
      binding_->setLogWriter(job.logWriter ? job.logWriter : VelmoraAppWS_applicationLog());
      const QString identifier = SoapService::identifierOf(job.apiBase);
      binding_->setApiIdentifierSource([identifier] { return identifier; });
      binding_->setLogXMLInOut(true);  // the binding's log masks every secret field and link query
      bindingBase_ = job.apiBase;
    }
    return binding_;
  }

  void ended(quint64 id, CloudDownloadOutcome outcome, const QString& failure) {
    const auto found = operations_.find(id);
    if (found == operations_.end()) return;
    const QString handedOver = found->second->handedOverPath();
    // The operation is reporting: it goes once its report is over.
    std::shared_ptr<VPGetDownloadUrlOperation> finished(std::move(found->second));
    operations_.erase(found);
    QMetaObject::invokeMethod(
        this, [finished] {}, Qt::QueuedConnection);
    // Posted rather than called, because waiting_ belongs to the pool's thread. The pool still
    // exists here, since its destructor waits for this thread.
    CloudDownloadWorkers* owner = &owner_;
    QMetaObject::invokeMethod(
        owner, [owner, id, outcome, failure, handedOver] { owner->ended(id, outcome, failure, handedOver); },
        Qt::QueuedConnection);
  }

  CloudDownloadWorkers& owner_;
  const LinkDownloadSettings settings_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::unique_ptr<HttpLinkDownloader> downloader_;
  std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> binding_;
  QUrl bindingBase_;
  std::unordered_map<quint64, std::unique_ptr<VPGetDownloadUrlOperation>> operations_;
};

// Ending the call stops its download.
class CloudDownloadWorkers::Call : public CloudShelfCall {
 public:
  Call(CloudDownloadWorkers& owner, quint64 id) : owner_(&owner), id_(id) {}
  ~Call() override {
    if (owner_) owner_->cancel(id_);
  }

 private:
  // Becomes null when the pool goes, so a Call may outlive it. If the download has already
  // reported, cancel() finds no id and does nothing.
  QPointer<CloudDownloadWorkers> owner_;
  const quint64 id_;
};

CloudDownloadWorkers::CloudDownloadWorkers(int threads, LinkDownloadSettings downloads) {
  // At least one worker even for 0 or less, since download() must find an element in load_.
  const int count = std::max(1, threads);
  for (int i = 0; i < count; ++i) {
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("cloud downloads %1").arg(i + 1));
    auto worker = std::make_unique<Worker>(*this, downloads);
    worker->moveToThread(thread.get());
    thread->start();
    threads_.push_back(std::move(thread));
    workers_.push_back(std::move(worker));
  }
  load_.assign(workers_.size(), 0);
}

CloudDownloadWorkers::~CloudDownloadWorkers() {
  waiting_.clear();
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    Worker* worker = workers_[i].get();
    // Blocks until the worker has destroyed its network objects on their own thread. This needs a
    // running event loop there, so quit() comes after it; a pool destroyed from a worker thread
    // would wait for itself.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutDown(); }, Qt::BlockingQueuedConnection);
    threads_[i]->quit();
    threads_[i]->wait();
  }
  // The threads have ended: what they still posted here goes with this object.
  workers_.clear();
}

std::unique_ptr<CloudShelfCall> CloudDownloadWorkers::download(CloudDownloadJob job, Done done) {
  const quint64 id = ++nextId_;
  // `mayWrite` belongs to this thread: asked here at the end.
  const std::size_t index = static_cast<std::size_t>(std::min_element(load_.begin(), load_.end()) - load_.begin());
  // The first of the smallest loads was picked: loads of 2, 1 and 1 give index 1, which now counts
  // 2.
  ++load_[index];
  waiting_.emplace(id, Waiting{job.request.targetPath, std::move(job.request.mayWrite), std::move(done), index});
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly and the worker
  // has no mayWrite to ask.
  job.request.mayWrite = nullptr;
  auto shared = std::make_shared<CloudDownloadJob>(std::move(job));
  Worker* worker = workers_[index].get();
  QMetaObject::invokeMethod(
      worker, [worker, id, shared] { worker->start(id, shared); }, Qt::QueuedConnection);
  return std::make_unique<Call>(*this, id);
}

void CloudDownloadWorkers::cancel(quint64 id) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  const std::size_t index = found->second.worker;
  waiting_.erase(found);
  --load_[index];
  Worker* worker = workers_[index].get();
  // Queued behind the start() of the same id, so stop() never runs first. If the operation has
  // already ended there, stop() finds nothing.
  QMetaObject::invokeMethod(
      worker, [worker, id] { worker->stop(id); }, Qt::QueuedConnection);
}

void CloudDownloadWorkers::ended(quint64 id, CloudDownloadOutcome outcome, QString failure, const QString& handedOver) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) {
    // Cancelled meanwhile: nothing of it stays.
    if (!handedOver.isEmpty()) QFile::remove(handedOver);
    return;
  }
  // Taken out and uncounted before the callback runs, so the callback may end its Call, which then
  // finds no id, or ask for another download against up-to-date loads.
  Waiting waiting = std::move(found->second);
  waiting_.erase(found);
  --load_[waiting.worker];
  if (outcome == CloudDownloadOutcome::Downloaded) {
    // An unset mayWrite counts as permission. A refusal removes the temporary file and is reported
    // as Dropped, not Failed.
    if (waiting.mayWrite && !waiting.mayWrite()) {
      QFile::remove(handedOver);
      outcome = CloudDownloadOutcome::Dropped;
    } else if (!giveTargetName(handedOver, waiting.targetPath, failure)) {
      QRNLogError(QStringLiteral("clouddownloadworkers: error saving \"%1\" - %2").arg(waiting.targetPath, failure));
      QFile::remove(handedOver);
      outcome = CloudDownloadOutcome::Failed;
    }
  }
  if (waiting.done) waiting.done(outcome, failure);
}
