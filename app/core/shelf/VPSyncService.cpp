#include "app/core/shelf/VPSyncService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/shelf/QRNParsedModel.h"
#include "app/core/shelf/SafeFileName.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Reachability.h"
#include "app/ports/ShelfRepository.h"

struct VPSyncService::Transfer {
  bool upload = false;
  quint64 generation = 0;
  std::shared_ptr<QRNModel> row;
  // An upload's account: the signed-in user when it was queued.
  StoreOptional<QString> user;
  std::unique_ptr<CloudShelfCall> call;
  bool ended = false;
};

struct VPSyncService::UploadQueue {
  std::deque<std::shared_ptr<Transfer>> waiting;
  bool running = false;
};

namespace {

// Destroys a finished call once the event that reported it is over: a call
// is never destroyed from inside its own report.
void releaseCallLater(std::unique_ptr<CloudShelfCall> call) {
  if (!call) return;
  std::shared_ptr<CloudShelfCall> dying(std::move(call));
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        application, [dying] {}, Qt::QueuedConnection);
  }
}

bool isInsideFolder(const QString& path, const QString& folder) {
  if (folder.isEmpty() || path.isEmpty()) return false;
  const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
  return QDir::cleanPath(path).startsWith(base);
}

}  // namespace

VPSyncService::VPSyncService(Context context)
    : context_(std::move(context)),
      downloadWidth_(context_.downloadWidth > 0 ? context_.downloadWidth : defaultDownloadWidth()) {
  if (context_.reachability) {
    std::weak_ptr<bool> alive = alive_;
    context_.reachability->setReachabilityHandler([this, alive](bool reachable) {
      if (alive.lock()) reachabilityChanged(reachable);
    });
  }
}

VPSyncService::~VPSyncService() {
  *alive_ = false;
  if (context_.reachability) context_.reachability->setReachabilityHandler({});
}

int VPSyncService::defaultDownloadWidth() {
  static const int width = 2 * std::max(1, QThread::idealThreadCount());
  return width;
}

QString VPSyncService::cloudModelFilePath(const QString& folder, const QString& reference, const QString& fileName) {
  return folder + QLatin1Char('/') + safeFileNameComponent(reference + QLatin1Char('_') + fileName);
}

template <class F>
void VPSyncService::fanOut(F call) {
  // An observer may unsubscribe others while it is told.
  for (ShelfSyncObserver* observer : QList<ShelfSyncObserver*>(observers_)) {
    if (observers_.contains(observer)) call(*observer);
  }
}

void VPSyncService::subscribeForSyncCallbacks(ShelfSyncObserver* observer) {
  if (observer) observers_.append(observer);
}

void VPSyncService::unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) { observers_.removeAll(observer); }

void VPSyncService::deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                                     std::function<void(const CloudDeletionResult&)> done) {
  if (context_.deletions) context_.deletions->deleteCloudModel(row, isAuthor, context, std::move(done));
}

void VPSyncService::startSyncService() {
  const auto state = context_.storage ? context_.storage->printModel() : nullptr;
  if (!context_.storage || !context_.cloud || (state && state->isCloudDataSynced.value_or(false))) {
    fanOut([](ShelfSyncObserver& o) { o.didFailSyncStart(); });
    return;
  }
  if (!isSyncing_) incomplete_ = false;
  isSyncing_ = true;
  // Lists of earlier starts still count: each one that arrives is merged.
  const quint64 id = ++nextListRequest_;
  const quint64 asked = context_.storage->cloudListAsked();
  listRequests_[id] = ListRequest{nullptr, asked};
  std::weak_ptr<bool> alive = alive_;
  auto call = context_.cloud->requestCreationList(
      [this, alive, id, asked](const std::optional<CloudCreationList>& list, const QString& failure) {
        if (!alive.lock()) return;
        const auto found = listRequests_.find(id);
        if (found == listRequests_.end()) return;
        releaseCallLater(std::move(found->second.call));
        listRequests_.erase(found);
        if (list) {
          QList<QRNParsedModel> parsed;
          parsed.reserve(list->creations.size());
          for (const CloudCreationRecord& record : list->creations) parsed.append(QRNParsedModel(record));
          didFinishedAccountCreationServiceWithArray(parsed, list->complete, asked);
        } else {
          didFailAccountCreationServiceWithError(failure);
        }
      });
  const auto found = listRequests_.find(id);
  if (found != listRequests_.end()) {
    found->second.call = std::move(call);
  } else {
    releaseCallLater(std::move(call));
  }
  fanOut([](ShelfSyncObserver& o) { o.didStartSync(); });
}

void VPSyncService::forceStopSyncService() {
  // Queued downloads never start; running ones stop and report nothing.
  for (const auto& transfer : queuedDownloads_) transfer->ended = true;
  queuedDownloads_.clear();
  for (const auto& transfer : liveTransfers_) {
    if (transfer->upload || transfer->ended) continue;
    transfer->ended = true;
    releaseCallLater(std::move(transfer->call));
  }
  liveTransfers_.erase(std::remove_if(liveTransfers_.begin(), liveTransfers_.end(),
                                      [](const std::shared_ptr<Transfer>& t) { return t->ended; }),
                       liveTransfers_.end());
  runningDownloads_ = 0;
  arrModelsCurrenltyUploading_.clear();
  awaiting_.clear();
  isSyncing_ = false;
  // Whatever still reports belongs to no running count.
  ++generation_;
}

void VPSyncService::serverEnvironmentChanged() {
  const bool wasSyncing = isSyncing_;
  for (auto& [id, request] : listRequests_) releaseCallLater(std::move(request.call));
  listRequests_.clear();
  awaiting_.clear();
  QList<std::shared_ptr<QRNModel>> notSent;
  for (const auto& transfer : queuedDownloads_) transfer->ended = true;
  queuedDownloads_.clear();
  for (const auto& queue : uploadQueues_) {
    for (const auto& transfer : queue->waiting) {
      transfer->ended = true;
      notSent.append(transfer->row);
    }
    queue->waiting.clear();
    queue->running = false;
  }
  uploadQueues_.clear();
  uploadQueue_.reset();
  // Ending a call ends its request, even one on its way to the old server.
  for (const auto& transfer : liveTransfers_) {
    if (transfer->ended) continue;
    transfer->ended = true;
    if (transfer->upload) notSent.append(transfer->row);
    releaseCallLater(std::move(transfer->call));
  }
  liveTransfers_.clear();
  runningDownloads_ = 0;
  downloadsRemaining_ = 0;
  uploadsRemaining_ = 0;
  arrModelsCurrenltyUploading_.clear();
  isSyncing_ = false;
  ++generation_;
  // The models not sent are as they were: the next sync sends them.
  for (const auto& row : notSent) {
    row->isUploadInProgress = false;
    if (context_.storage && context_.storage->containsModel(row)) context_.storage->saveModel(row);
  }
  if (!wasSyncing) return;
  const AppError error{kErrorDomain, kServerEnvironmentChangedCode,
                       QCoreApplication::translate("VPSyncService", kServerEnvironmentChangedText), QString()};
  fanOut([&error](ShelfSyncObserver& o) { o.didFailSyncProcessWithError(error); });
}

void VPSyncService::didFailAccountCreationServiceWithError(const QString& text) {
  if (!isSyncing_) return;
  isSyncing_ = false;
  // Not in step: the next start syncs again.
  context_.storage->syncCloudDataEnabled(true);
  fanOut([&text](ShelfSyncObserver& o) { o.didFailLoadModelWithError(text); });
}

bool VPSyncService::isLiveDownload(const std::shared_ptr<QRNModel>& row) const {
  const auto same = [&row](const std::shared_ptr<Transfer>& t) { return !t->upload && !t->ended && t->row == row; };
  return std::any_of(liveTransfers_.begin(), liveTransfers_.end(), same) ||
         std::any_of(queuedDownloads_.begin(), queuedDownloads_.end(), same);
}

void VPSyncService::didFinishedAccountCreationServiceWithArray(const QList<QRNParsedModel>& list, bool complete,
                                                               quint64 asked) {
  // A new upload queue; the uploads of earlier ones still run to their end.
  uploadQueues_.erase(
      std::remove_if(uploadQueues_.begin(), uploadQueues_.end(),
                     [](const std::shared_ptr<UploadQueue>& q) { return !q->running && q->waiting.empty(); }),
      uploadQueues_.end());
  uploadQueue_ = std::make_shared<UploadQueue>();
  uploadQueues_.push_back(uploadQueue_);
  if (!isSyncing_) return;

  VPStorageManager& storage = *context_.storage;
  const StoreOptional<QString> user = storage.currentUserName();
  // The models kept at the user's sign-out as their creations are those
  // creations again: neither fetched nor sent.
  if (user.has_value()) {
    for (const auto& row : storage.uploadsKeptFor(*user)) recordUpload(row, *row->modelReference);
  }
  storage.storeModelsToDatabase(list);
  storage.settleCloudDeletions(list, asked, complete);
  // Models of the user's that the cloud has just dropped stay local for
  // this sync: it does not send straight back what the cloud let go.
  QList<std::shared_ptr<QRNModel>> returnedToLocal;
  if (complete) {
    returnedToLocal = storage.deleteModelsIfNotPresentInArray(list);
  } else {
    // A list cut short cannot say which models the cloud no longer holds.
    QRNLogWarn(QStringLiteral("vpsyncservice: the creation list is incomplete; no model is removed"));
    incomplete_ = true;
  }
  QList<std::shared_ptr<QRNModel>> locals;
  QList<std::shared_ptr<QRNModel>> rows = storage.retrieveModelsFromDatabase();
  for (const auto& row : rows) {
    if (mayBeOnTheCloud(*row, user) && !returnedToLocal.contains(row)) locals.append(row);
  }
  rows = takeCopiesHeldHere(rows, locals, user);

  // A new count: the transfers still running belong to it from now on.
  ++generation_;
  downloadsRemaining_ = 0;
  uploadsRemaining_ = 0;
  for (const auto& transfer : liveTransfers_) {
    if (transfer->ended) continue;
    transfer->generation = generation_;
    transfer->upload ? ++uploadsRemaining_ : ++downloadsRemaining_;
  }
  for (const auto& transfer : queuedDownloads_) {
    transfer->generation = generation_;
    ++downloadsRemaining_;
  }
  for (const auto& queue : uploadQueues_) {
    for (const auto& transfer : queue->waiting) {
      transfer->generation = generation_;
      ++uploadsRemaining_;
    }
  }

  // The cloud's rows first: the files here are taken, the others fetched.
  const QString folder = storage.getCurrentUserDirectory();
  QList<std::shared_ptr<QRNModel>> copiesComing;
  for (const auto& row : rows) {
    if (row->modelPath.has_value() && row->isModelPresent.value_or(false)) continue;
    const bool copy = isCloudCopy(*row, user);
    if (isLiveDownload(row)) {
      if (copy) copiesComing.append(row);
      continue;
    }
    const QString fileName = row->modelFileName.value_or(QString());
    const QString expected = cloudModelFilePath(folder, row->modelReference.value_or(QString()), fileName);
    // An empty file is no model: what a download left when the machine
    // went down before the disk had its data. It is fetched again.
    const QFileInfo present(expected);
    if (present.isFile() && present.size() > 0) {
      row->modelPath = expected;
      const bool supported = VPStorageManager::isModelSupportedWithFileName(fileName);
      row->isModelSupported = supported;
      row->isModelPresent = supported;
      row->isKorvoFile = VPStorageManager::isZPBModelWithFileName(fileName);
      row->isFromCloud = true;
      row->isThumbnailGenerated = false;
      fanOut([&row](ShelfSyncObserver& o) { o.didFinishDownloadOfModel(row); });
      continue;
    }
    queueDownload(row);
    if (copy) copiesComing.append(row);
  }
  // Then the local models: each is sent, unless a copy being fetched may
  // prove the cloud holds it already; then it waits for those copies.
  awaiting_.clear();
  for (const auto& row : rows) {
    if (!isLocalModelHere(*row) || !row->isThumbnailGenerated || returnedToLocal.contains(row)) continue;
    QList<std::shared_ptr<QRNModel>> mayHoldIt;
    if (locals.contains(row)) {
      const qint64 size = QFileInfo(*row->modelPath).size();
      for (const auto& copy : copiesComing) {
        bool known = false;
        const qint64 listed = copy->modelFileSize.value_or(QString()).toLongLong(&known);
        if (!known || listed == size) mayHoldIt.append(copy);
      }
    }
    if (mayHoldIt.isEmpty()) {
      queueUpload(row);
    } else {
      awaiting_.wait(row, mayHoldIt);
    }
  }
  // What the scan changed (files found, uploads begun) is saved together;
  // each download then saves its own row.
  storage.saveChanges();
  fanOut([&rows](ShelfSyncObserver& o) { o.didSuccessfullyLoadModelArray(rows); });
  pumpDownloads();
  if (uploadQueue_) pumpUploads(uploadQueue_);
  checkForSyncTermination();
}

bool VPSyncService::isLocalModelHere(const QRNModel& row) const {
  // A file the site refused (isBadFile) is not sent again.
  if (row.isFromCloud.value_or(false) || !row.modelPath.has_value() || !row.isModelPresent.value_or(false) ||
      row.isUploadInProgress || row.isBadFile.value_or(false) || isInsideFolder(*row.modelPath, context_.bundlePath)) {
    return false;
  }
  const auto sending = [&row](const std::shared_ptr<QRNModel>& other) { return other.get() == &row; };
  return std::none_of(arrModelsCurrenltyUploading_.begin(), arrModelsCurrenltyUploading_.end(), sending);
}

bool VPSyncService::mayBeOnTheCloud(const QRNModel& row, const StoreOptional<QString>& user) const {
  return isLocalModelHere(row) && !row.cloudDeletionAsked && (!row.username.has_value() || row.username == user);
}

bool VPSyncService::isCloudCopy(const QRNModel& row, const StoreOptional<QString>& user) {
  return user.has_value() && row.username == user &&
         row.modelOrigin == StoreOptional<int>(QRNModel::kOriginDownloaded) && row.modelReference.has_value() &&
         !row.cloudDeletionAsked;
}

QList<std::shared_ptr<QRNModel>> VPSyncService::takeCopiesHeldHere(const QList<std::shared_ptr<QRNModel>>& rows,
                                                                   const QList<std::shared_ptr<QRNModel>>& locals,
                                                                   const StoreOptional<QString>& user) {
  if (locals.isEmpty()) return rows;
  const QString folder = context_.storage->getCurrentUserDirectory();
  // Each local model with the size of its file, read once.
  std::vector<std::pair<std::shared_ptr<QRNModel>, qint64>> sized;
  for (const auto& local : locals) sized.emplace_back(local, QFileInfo(local->modelPath.value_or(QString())).size());
  QList<std::shared_ptr<QRNModel>> kept;
  for (const auto& row : rows) {
    if (sized.empty() || !isCloudCopy(*row, user) || isLiveDownload(row)) {
      kept.append(row);
      continue;
    }
    const QString copyFile = cloudModelFilePath(folder, *row->modelReference, row->modelFileName.value_or(QString()));
    const qint64 size = QFileInfo(copyFile).size();
    const auto same = std::find_if(sized.begin(), sized.end(), [&](const auto& local) {
      return size > 0 && local.second == size && sameFileContent(*local.first->modelPath, copyFile);
    });
    if (same == sized.end()) {
      kept.append(row);
      continue;
    }
    const std::shared_ptr<QRNModel> local = same->first;
    sized.erase(same);
    row->modelPath = copyFile;  // goes with it
    takeCloudCopy(local, row);
  }
  return kept;
}

void VPSyncService::takeCloudCopy(const std::shared_ptr<QRNModel>& local, const std::shared_ptr<QRNModel>& copy) {
  const QRNModel cloud = *copy;
  QRNLogInfo(QStringLiteral("vpsyncservice: \"%1\" holds what the cloud's \"%2\" holds: it is that creation")
                 .arg(local->description(), cloud.modelReference.value_or(QString())));
  // The copy goes with its file: the model holds the same bytes.
  recordUpload(local, cloud.modelReference.value_or(QString()));
  local->modelOrigin = QRNModel::kOriginMadeHereListed;
  local->modelCreator = cloud.modelCreator;
  local->modelFileReference = cloud.modelFileReference;
  local->modelFileSize = cloud.modelFileSize;
  local->modelMetaInfoType = cloud.modelMetaInfoType;
  context_.storage->saveContext();
}

std::shared_ptr<QRNModel> VPSyncService::copyEnded(const std::shared_ptr<QRNModel>& copy, bool arrived) {
  std::shared_ptr<QRNModel> taken;
  if (arrived) {
    const QString file = copy->modelPath.value_or(QString());
    for (const auto& local : awaiting_.waitingFor(copy)) {
      if (!context_.storage->containsModel(local) || !sameFileContent(local->modelPath.value_or(QString()), file)) {
        continue;
      }
      awaiting_.forget(local);
      taken = local;
      break;
    }
  }
  // Those waiting for nothing more go; first the copy is settled, so that
  // none of them is sent while it is taken.
  const QList<std::shared_ptr<QRNModel>> free = awaiting_.copyEnded(copy);
  if (taken) takeCloudCopy(taken, copy);
  sendModelsWaitingNoMore(free);
  return taken;
}

void VPSyncService::sendModelsWaitingNoMore(const QList<std::shared_ptr<QRNModel>>& free) {
  if (!isSyncing_ || !uploadQueue_ || free.isEmpty()) return;
  for (const auto& local : free) {
    if (context_.storage->containsModel(local)) queueUpload(local);
  }
  pumpUploads(uploadQueue_);
}

void VPSyncService::cancelDownloadOf(const std::shared_ptr<QRNModel>& row) {
  const auto cancel = [&](const std::shared_ptr<Transfer>& transfer) {
    transfer->ended = true;
    releaseCallLater(std::move(transfer->call));
    if (transfer->generation == generation_) --downloadsRemaining_;
  };
  for (auto it = queuedDownloads_.begin(); it != queuedDownloads_.end();) {
    if ((*it)->row != row) {
      ++it;
      continue;
    }
    cancel(*it);
    it = queuedDownloads_.erase(it);
  }
  for (auto it = liveTransfers_.begin(); it != liveTransfers_.end();) {
    if ((*it)->upload || (*it)->ended || (*it)->row != row) {
      ++it;
      continue;
    }
    cancel(*it);
    --runningDownloads_;
    it = liveTransfers_.erase(it);
  }
}

void VPSyncService::queueDownload(const std::shared_ptr<QRNModel>& row) {
  auto transfer = std::make_shared<Transfer>();
  transfer->generation = generation_;
  transfer->row = row;
  ++downloadsRemaining_;
  queuedDownloads_.push_back(std::move(transfer));
}

void VPSyncService::pumpDownloads() {
  while (runningDownloads_ < downloadWidth_ && !queuedDownloads_.empty() && context_.storage) {
    std::shared_ptr<Transfer> transfer = queuedDownloads_.front();
    queuedDownloads_.pop_front();
    ++runningDownloads_;
    liveTransfers_.push_back(transfer);
    const std::shared_ptr<QRNModel> row = transfer->row;
    CloudDownloadRequest request;
    request.fileReference = row->modelFileReference.value_or(QString());
    request.targetPath =
        cloudModelFilePath(context_.storage->getCurrentUserDirectory(), row->modelReference.value_or(QString()),
                           row->modelFileName.value_or(QString()));
    VPStorageManager* storage = context_.storage;
    request.mayWrite = [storage, row] { return storage->isLoggedIn() && storage->containsModel(row); };
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Transfer> weak = transfer;
    fanOut([&row](ShelfSyncObserver& o) { o.didStartDownloadOfModel(row); });
    if (transfer->ended) continue;  // an observer stopped the sync
    transfer->call = context_.cloud->downloadModel(
        std::move(request), [this, alive, weak](CloudDownloadOutcome outcome, const QString& failure) {
          const auto transfer = weak.lock();
          if (!alive.lock() || !transfer || transfer->ended) return;
          downloadEnded(transfer, outcome, failure);
        });
  }
}

void VPSyncService::downloadEnded(const std::shared_ptr<Transfer>& transfer, CloudDownloadOutcome outcome,
                                  const QString& failure) {
  --runningDownloads_;
  // Ending: no longer a fetch that another step could cancel.
  liveTransfers_.erase(std::remove(liveTransfers_.begin(), liveTransfers_.end(), transfer), liveTransfers_.end());
  const std::shared_ptr<QRNModel> row = transfer->row;
  if (outcome == CloudDownloadOutcome::Downloaded) {
    const QString fileName = row->modelFileName.value_or(QString());
    row->modelPath = cloudModelFilePath(context_.storage->getCurrentUserDirectory(),
                                        row->modelReference.value_or(QString()), fileName);
    row->isFromCloud = true;
    const bool supported = VPStorageManager::isModelSupportedWithFileName(fileName);
    row->isModelSupported = supported;
    row->isModelPresent = supported;
    // The row is saved at once; comparing the whole shelf for it at each
    // download would cost more than the download's own bookkeeping.
    if (!context_.storage->saveModel(row)) QRNLogError(QStringLiteral("Failed to save - error: the store refused"));
    // A model made here that holds the same is that creation: it is what
    // arrived.
    const std::shared_ptr<QRNModel> local = copyEnded(row, true);
    const std::shared_ptr<QRNModel>& arrived = local ? local : row;
    fanOut([&arrived](ShelfSyncObserver& o) { o.didFinishDownloadOfModel(arrived); });
  } else {
    if (outcome == CloudDownloadOutcome::Failed) {
      incomplete_ = true;
      QRNLogError(QStringLiteral("vpgetdownloadurloperation: error: %1").arg(failure));
      fanOut([&row](ShelfSyncObserver& o) { o.didFailDownloadOfModel(row); });
    }
    copyEnded(row, false);
  }
  transferEnded(transfer);
  pumpDownloads();
}

void VPSyncService::queueUpload(const std::shared_ptr<QRNModel>& row) {
  row->isUploadInProgress = true;
  arrModelsCurrenltyUploading_.append(row);
  auto transfer = std::make_shared<Transfer>();
  transfer->upload = true;
  transfer->generation = generation_;
  transfer->row = row;
  transfer->user = context_.storage->currentUserName();
  ++uploadsRemaining_;
  uploadQueue_->waiting.push_back(transfer);
}

void VPSyncService::pumpUploads(const std::shared_ptr<UploadQueue>& queue) {
  if (queue->running || queue->waiting.empty()) return;
  std::shared_ptr<Transfer> transfer = queue->waiting.front();
  queue->waiting.pop_front();
  queue->running = true;
  liveTransfers_.push_back(transfer);
  const std::shared_ptr<QRNModel> row = transfer->row;
  // Sent from now on, and so stored before it goes: should no answer ever
  // come, a later list shows whether the service took it.
  row->modelOrigin = QRNModel::kOriginMadeHereSent;
  if (context_.storage->containsModel(row)) context_.storage->saveModel(row, ShelfRepository::Durability::Durable);
  CloudUploadRequest request{row->modelName.value_or(QString()), row->modelPath.value_or(QString()),
                             row->modelThumbnailPath.value_or(QString())};
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Transfer> weakTransfer = transfer;
  std::weak_ptr<UploadQueue> weakQueue = queue;
  transfer->call = context_.cloud->uploadModel(
      std::move(request), [this, alive, weakTransfer, weakQueue](const QString& reference, const AppError& error) {
        const auto transfer = weakTransfer.lock();
        if (!alive.lock() || !transfer || transfer->ended) return;
        uploadEnded(transfer, reference, error);
        if (const auto queue = weakQueue.lock()) {
          queue->running = false;
          pumpUploads(queue);
          if (!queue->running && queue->waiting.empty() && queue != uploadQueue_) {
            uploadQueues_.erase(std::remove(uploadQueues_.begin(), uploadQueues_.end(), queue), uploadQueues_.end());
          }
        }
      });
}

void VPSyncService::uploadEnded(const std::shared_ptr<Transfer>& transfer, const QString& reference,
                                const AppError& error) {
  const std::shared_ptr<QRNModel> row = transfer->row;
  row->isUploadInProgress = false;
  arrModelsCurrenltyUploading_.removeAll(row);
  VPStorageManager& storage = *context_.storage;
  if (!storage.isLoggedIn() || storage.currentUserName() != transfer->user) {
    // Signed out while it ran: the sign-out kept the model as a local one,
    // its file perhaps moved; the upload's answer is no longer the shelf's.
    QRNLogInfo(QStringLiteral("vpsyncservice: the upload of \"%1\" ended after a sign-out; the model stays local")
                   .arg(row->description()));
  } else if (!error.isSet() && row->isModelPresent.has_value()) {
    recordUpload(row, reference);
  } else if (error.isSet()) {
    // The model stays marked as sent: an answer lost on its way (a time-out)
    // may hide an upload the service took, which a later list then shows
    // by what it holds.
    incomplete_ = true;
    QRNLogError(QStringLiteral("Model upload error %1: %2").arg(error.code).arg(error.description));
    fanOut([&row, &error](ShelfSyncObserver& o) { o.modelUploadFailed(row, error); });
  }
  transferEnded(transfer);
}

void VPSyncService::recordUpload(const std::shared_ptr<QRNModel>& row, const QString& reference) {
  VPStorageManager& storage = *context_.storage;
  const QString userName = storage.currentUserName().value_or(QString());
  // A list that came while the upload ran brought the creation beside the
  // model: that copy is the model's own.
  for (const auto& copy : storage.fetchModelsWithReference(reference)) {
    if (copy == row || copy->modelOrigin != StoreOptional<int>(QRNModel::kOriginDownloaded)) continue;
    cancelDownloadOf(copy);
    storage.deleteModelWithFiles(copy);
    sendModelsWaitingNoMore(awaiting_.copyEnded(copy));
    pumpDownloads();
  }
  const QString oldPath = row->modelPath.value_or(QString());
  const QString newPath = cloudModelFilePath(storage.getCurrentUserDirectory(), reference,
                                             row->modelFileName.value_or(QFileInfo(oldPath).fileName()));
  row->modelReference = reference;
  row->isFromCloud = true;
  // Its only copy stays this machine's until the cloud lists it.
  row->modelOrigin = QRNModel::kOriginMadeHere;
  // The row follows its file: a file that could not be moved keeps its
  // old path.
  if (oldPath == newPath || QFile::rename(oldPath, newPath)) {
    row->modelPath = newPath;
  } else {
    QRNLogWarn(QStringLiteral("vpsyncservice: the uploaded model stays at \"%1\"").arg(oldPath));
  }
  row->modelCreator = userName;
  row->username = userName;
  if (storage.containsModel(row)) storage.saveChanges();
}

void VPSyncService::transferEnded(const std::shared_ptr<Transfer>& transfer) {
  transfer->ended = true;
  releaseCallLater(std::move(transfer->call));
  liveTransfers_.erase(std::remove(liveTransfers_.begin(), liveTransfers_.end(), transfer), liveTransfers_.end());
  // Only a transfer of the current count moves it; one of a stopped or
  // earlier sync ends nothing.
  if (transfer->generation != generation_) return;
  transfer->upload ? --uploadsRemaining_ : --downloadsRemaining_;
  checkForSyncTermination();
}

void VPSyncService::checkForSyncTermination() {
  if (!isSyncing_ || downloadsRemaining_ != 0 || uploadsRemaining_ != 0) return;
  // A start whose list has not come yet keeps the sync going.
  if (!listRequests_.empty()) return;
  isSyncing_ = false;
  // Recorded before the observers hear it, so that one of them may ask for
  // the next sync at once. A sync that did not complete leaves the shelf
  // out of step: the next start syncs again.
  if (incomplete_) QRNLogWarn(QStringLiteral("vpsyncservice: the sync did not complete; the next start syncs again"));
  context_.storage->syncCloudDataEnabled(incomplete_);
  fanOut([](ShelfSyncObserver& o) { o.didFinishSyncProcess(); });
}

void VPSyncService::reachabilityChanged(bool reachable) {
  QRNLogDebug(QStringLiteral("Link status: %1").arg(reachable ? QStringLiteral("UP") : QStringLiteral("DOWN")));
  if (!isSyncing_ || reachable) return;
  forceStopSyncService();
  // Lists still on their way end with the sync.
  for (auto& [id, request] : listRequests_) releaseCallLater(std::move(request.call));
  listRequests_.clear();
  context_.storage->syncCloudDataEnabled(true);
  const AppError error{kErrorDomain, kNoInternetCode, QCoreApplication::translate("VPSyncService", kNoInternetText),
                       QString()};
  fanOut([&error](ShelfSyncObserver& o) { o.didFailSyncProcessWithError(error); });
}
