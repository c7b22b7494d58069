// Stand-in for the shelf's cloud sync until the sync service is built: a
// sync never starts (nobody can sign in yet), and a cloud deletion tells the
// user it is not available and ends as failed, so the row stays.
#pragma once

#include <QList>

#include "app/ports/ShelfSync.h"

class IAlerts;

class ShelfSyncStub : public ShelfSync {
 public:
  explicit ShelfSyncStub(IAlerts& alerts) : alerts_(alerts) {}

  bool isSyncing() const override { return false; }
  void startSyncService() override;
  void subscribeForSyncCallbacks(ShelfSyncObserver* observer) override;
  void unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) override;
  void deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                        std::function<void(const CloudDeletionResult&)> done) override;

 private:
  IAlerts& alerts_;
  QList<ShelfSyncObserver*> observers_;
};
