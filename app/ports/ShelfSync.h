// The cloud side of the shelf as the shelf uses it: starting a shelf sync,
// the sync's reports, and removing a model from the cloud. Observers are
// told on the main thread, each report at most once per event; an observer
// unsubscribes before it goes away. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "app/ports/Alerts.h"

class QRNModel;

class ShelfSyncObserver {
 public:
  virtual ~ShelfSyncObserver() = default;
  virtual void didStartSync() {}
  // The sync refused to start (the shelf is marked in step with the cloud).
  virtual void didFailSyncStart() {}
  virtual void didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>&) {}
  // The account's model list could not be read; the text says why.
  virtual void didFailLoadModelWithError(const QString&) {}
  virtual void didStartDownloadOfModel(const std::shared_ptr<QRNModel>&) {}
  // Told after the store was saved.
  virtual void didFinishDownloadOfModel(const std::shared_ptr<QRNModel>&) {}
  virtual void didFailDownloadOfModel(const std::shared_ptr<QRNModel>&) {}
  // No download or upload remains.
  virtual void didFinishSyncProcess() {}
  // The sync ended before its end: the network went away, or the server
  // environment changed (the error's code tells which).
  virtual void didFailSyncProcessWithError(const AppError&) {}
  // The error's code is the service's rejection code.
  virtual void modelUploadFailed(const std::shared_ptr<QRNModel>&, const AppError&) {}
};

// How a cloud deletion ended: the reference and the store id of the row it
// was asked for, so the caller removes that row whatever is shown by then.
struct CloudDeletionResult {
  bool success = false;
  QString creationReference;
  qint64 objectID = 0;
};

class ShelfSync {
 public:
  virtual ~ShelfSync() = default;
  virtual bool isSyncing() const = 0;
  // Starts a shelf sync; refused (didFailSyncStart) while the shelf is
  // marked in step with the cloud.
  virtual void startSyncService() = 0;
  virtual void subscribeForSyncCallbacks(ShelfSyncObserver* observer) = 0;
  virtual void unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) = 0;
  // The server environment changed (the user is signed out by then): every
  // cloud transfer asked for before ends, and none goes to the new
  // environment.
  virtual void serverEnvironmentChanged() = 0;
  // Deletes the row's creation from the cloud (its author) or takes it off
  // the user's cloud shelf (anyone else); the local row stays. `done` runs
  // once on the main thread, unless `context` is gone by then.
  virtual void deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                                std::function<void(const CloudDeletionResult&)> done) = 0;
};
