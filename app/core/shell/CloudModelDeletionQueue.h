// Cloud deletions of shelf rows, as the main window runs them: one at a
// time in the order asked for, the progress overlay up while any runs, and
// one report when the whole batch has ended. The deletions the shelf asks
// for in one go (one turn of the event loop) are one group; a batch is
// every deletion until none is left. A row that a sync is downloading, or
// any row while nobody is signed in, is not sent: it fails by name, so
// every request completes once and every batch ends with its report. A
// change of the server environment fails the deletion under way, its
// retries with it, and those not sent yet. The store keeps each deletion
// sent until it is settled (VPStorageManager::cloudDeletionStarting), so a
// program that ends before the answer does not undo the user's wish.
// It is the shelf's ShelfSync: the sync itself is the one given, whose
// reports it also follows to know which rows are being downloaded.
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <deque>
#include <memory>

#include "app/ports/ShelfSync.h"

class CloudModelDeletion;
class IAlerts;
class ProgressIndicator;
class VPStorageManager;

class CloudModelDeletionQueue : public QObject, public ShelfSync, private ShelfSyncObserver {
  Q_OBJECT
 public:
  struct Context {
    ShelfSync* sync = nullptr;
    CloudModelDeletion* deletion = nullptr;
    VPStorageManager* storage = nullptr;
    IAlerts* alerts = nullptr;
    // The main window's overlay (it shows nothing while there is no
    // window).
    ProgressIndicator* progress = nullptr;
  };

  explicit CloudModelDeletionQueue(Context context, QObject* parent = nullptr);
  ~CloudModelDeletionQueue() override;

  // ShelfSync: the sync is the given one's.
  bool isSyncing() const override;
  void startSyncService() override;
  void subscribeForSyncCallbacks(ShelfSyncObserver* observer) override;
  void unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) override;
  // The sync ends its transfers; the deletions were asked of the old
  // environment's cloud: the one under way ends (no retry of it reaches the
  // new environment) and those waiting their turn fail without a call.
  void serverEnvironmentChanged() override;
  void deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                        std::function<void(const CloudDeletionResult&)> done) override;

  // The current batch: rows not yet ended, and the names of those that
  // ended either way.
  int totalModelToDelete() const { return static_cast<int>(totalModelToDelete_.size()); }
  const QStringList& modelDeleteSuccess() const { return modelDeleteSuccess_; }
  const QStringList& modelDeleteFailure() const { return modelDeleteFailure_; }
  bool multipleDelete() const { return multipleDelete_; }

 private:
  struct Request;
  // ShelfSyncObserver: which rows a sync is downloading.
  void didStartDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFinishDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFailDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFinishSyncProcess() override { downloading_.clear(); }
  void didFailSyncProcessWithError(const AppError&) override { downloading_.clear(); }

  void beginGroup();
  void runNext();
  void complete(const std::shared_ptr<Request>& request, bool success);
  void report();

  Context context_;
  QList<std::shared_ptr<Request>> group_;
  bool groupScheduled_ = false;
  std::deque<std::shared_ptr<Request>> queue_;
  // The deletion sent and not yet answered.
  std::shared_ptr<Request> running_;
  QSet<qint64> downloading_;
  QList<qint64> totalModelToDelete_;
  QStringList modelDeleteSuccess_;
  QStringList modelDeleteFailure_;
  bool multipleDelete_ = false;
  // The batch's kind of deletion, for a single report.
  bool lastIsAuthor_ = false;
};
