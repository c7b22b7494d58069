// The shelf sync: asks the cloud for the account's creations, merges them
// into the store (a model made here is never deleted for missing from the
// list), downloads the files the shelf lacks (several at a time)
// and uploads the user's own models (one at a time), telling the observers
// of every step. A model is known by what it holds: a local model whose
// file holds the bytes of a cloud copy is that creation (an upload whose
// answer never came, a model kept at a sign-out, ...), and one that the
// copies being fetched may prove to be is sent only once they have come,
// so that no model is sent twice or shown twice. A model whose upload was
// answered is that creation, also after a sign-out and a sign-in of the
// same user. A sync ends when each transfer it counts has reported; a list
// that starts a new count takes over the transfers still running, so that
// no transfer is made twice and no sync ends before the transfers it waits
// for. Only a sync that completed (a whole list, every transfer done)
// records the shelf as in step with the cloud; any other leaves it out of
// step, so that the next start syncs again. Losing the network during a
// sync ends it and cancels its downloads; a change of the server
// environment ends it and every transfer under way, uploads too. Main
// thread only.
#pragma once

#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/shelf/CloudCopyMatch.h"
#include "app/ports/CloudShelf.h"
#include "app/ports/ShelfSync.h"
#include "app/ports/StoreEntities.h"

class QRNParsedModel;
class Reachability;
class VPStorageManager;

class VPSyncService : public ShelfSync {
 public:
  static inline const QString kErrorDomain = QStringLiteral("com.dralvik.Velmora.VPSyncService");
  static constexpr const char* kNoInternetText = "No internet connection";
  // The codes of the errors a sync ends with.
  static constexpr int kNoInternetCode = 1;
  static constexpr int kServerEnvironmentChangedCode = 2;
  static constexpr const char* kServerEnvironmentChangedText = "The server environment changed";

  struct Context {
    VPStorageManager* storage = nullptr;
    CloudShelf* cloud = nullptr;
    // The sync's own watch of the network; may be null.
    Reachability* reachability = nullptr;
    // Deletes models from the cloud on the shelf's behalf.
    ShelfSync* deletions = nullptr;
    // The application's own folder: a model inside it is never uploaded.
    QString bundlePath;
    // Downloads at a time; 0: twice the processor count.
    int downloadWidth = 0;
  };

  explicit VPSyncService(Context context);
  ~VPSyncService() override;
  VPSyncService(const VPSyncService&) = delete;
  VPSyncService& operator=(const VPSyncService&) = delete;

  // Where a cloud model's file lies in a user's folder: one file name made
  // of the reference and the file name, whatever the server sent.
  static QString cloudModelFilePath(const QString& folder, const QString& reference, const QString& fileName);
  // Twice the processor count, read once.
  static int defaultDownloadWidth();

  bool isSyncing() const override { return isSyncing_; }
  void startSyncService() override;
  void forceStopSyncService();
  // Every transfer under way ends, queued or running, downloads and uploads,
  // and so do the lists asked for: what was asked of the old environment's
  // cloud reaches neither the shelf nor the new one. A model whose upload
  // ended stays as it was, to be sent at a later sync; a running sync ends
  // with the error kServerEnvironmentChangedCode.
  void serverEnvironmentChanged() override;
  void subscribeForSyncCallbacks(ShelfSyncObserver* observer) override;
  void unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) override;
  void deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                        std::function<void(const CloudDeletionResult&)> done) override;

  int downloadWidth() const { return downloadWidth_; }
  // Transfers the current count waits for.
  qint64 numberOfDownloadRemaining() const { return downloadsRemaining_; }
  int numberOfUploadsRemaining() const { return uploadsRemaining_; }
  int runningDownloads() const { return runningDownloads_; }

 private:
  struct Transfer;
  struct UploadQueue;
  struct ListRequest {
    std::unique_ptr<CloudShelfCall> call;
    // When it was asked for (VPStorageManager::cloudListAsked).
    quint64 asked = 0;
  };

  void didFinishedAccountCreationServiceWithArray(const QList<QRNParsedModel>& list, bool complete, quint64 asked);
  void didFailAccountCreationServiceWithError(const QString& text);
  void queueDownload(const std::shared_ptr<QRNModel>& row);
  void queueUpload(const std::shared_ptr<QRNModel>& row);
  void pumpDownloads();
  void pumpUploads(const std::shared_ptr<UploadQueue>& queue);
  void downloadEnded(const std::shared_ptr<Transfer>& transfer, CloudDownloadOutcome outcome, const QString& failure);
  void uploadEnded(const std::shared_ptr<Transfer>& transfer, const QString& reference, const AppError& error);
  // The row is the creation of that reference: its file moves to the
  // creation's name in the user's folder, and the row is saved. A copy of
  // the creation that a list brought meanwhile goes (its fetch with it).
  void recordUpload(const std::shared_ptr<QRNModel>& row, const QString& reference);
  // A model made here whose file is here, that the site did not refuse,
  // outside the application's bundle and not being sent: one to send.
  bool isLocalModelHere(const QRNModel& row) const;
  // A local model here that may be on the cloud already: the user's or
  // nobody's, with no cloud deletion asked for.
  bool mayBeOnTheCloud(const QRNModel& row, const StoreOptional<QString>& user) const;
  // A copy the sync fetched of one of the user's creations.
  static bool isCloudCopy(const QRNModel& row, const StoreOptional<QString>& user);
  // Each copy of `user`'s whose file is here and holds what one of
  // `locals` holds is that model's: the model takes it (takeCloudCopy).
  // Answers `rows` without the copies taken.
  QList<std::shared_ptr<QRNModel>> takeCopiesHeldHere(const QList<std::shared_ptr<QRNModel>>& rows,
                                                      const QList<std::shared_ptr<QRNModel>>& locals,
                                                      const StoreOptional<QString>& user);
  // `local` holds what the copy holds: the model becomes that creation and
  // the copy goes.
  void takeCloudCopy(const std::shared_ptr<QRNModel>& local, const std::shared_ptr<QRNModel>& copy);
  // The copy came or failed: a model waiting for it that holds the same
  // takes it (answered), the others that wait for nothing more are sent.
  std::shared_ptr<QRNModel> copyEnded(const std::shared_ptr<QRNModel>& copy, bool arrived);
  // The local models that wait for no copy any more are sent (while the
  // sync runs).
  void sendModelsWaitingNoMore(const QList<std::shared_ptr<QRNModel>>& free);
  // Ends the fetch of the row, queued or running, without a report.
  void cancelDownloadOf(const std::shared_ptr<QRNModel>& row);
  void transferEnded(const std::shared_ptr<Transfer>& transfer);
  void checkForSyncTermination();
  void reachabilityChanged(bool reachable);
  bool isLiveDownload(const std::shared_ptr<QRNModel>& row) const;
  template <class F>
  void fanOut(F call);

  Context context_;
  int downloadWidth_;
  bool isSyncing_ = false;
  quint64 generation_ = 0;
  qint64 downloadsRemaining_ = 0;
  int uploadsRemaining_ = 0;
  int runningDownloads_ = 0;
  // Something of the running sync failed or came cut short.
  bool incomplete_ = false;
  quint64 nextListRequest_ = 0;
  std::map<quint64, ListRequest> listRequests_;
  UploadsAwaitingCopies awaiting_;
  std::deque<std::shared_ptr<Transfer>> queuedDownloads_;
  std::vector<std::shared_ptr<Transfer>> liveTransfers_;
  std::shared_ptr<UploadQueue> uploadQueue_;
  std::vector<std::shared_ptr<UploadQueue>> uploadQueues_;
  QList<std::shared_ptr<QRNModel>> arrModelsCurrenltyUploading_;
  QList<ShelfSyncObserver*> observers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
