/*
 * Stands in for cloud sync by answering every request with a failure. Observers subscribe first
 * and are told synchronously when a sync start is asked for; a deletion shows an alert, then
 * answers its callback through the event loop.
 */
#include "app/stubs/ShelfSyncStub.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/StoreEntities.h"

void ShelfSyncStub::startSyncService() {
  QRNLogInfo("shelfsyncstub: the shelf sync is not available");
  // Iterates over a copy, since an observer may subscribe or unsubscribe inside its callback; the
  // contains check skips one removed meanwhile.
  for (ShelfSyncObserver* observer : QList<ShelfSyncObserver*>(observers_)) {
    if (observers_.contains(observer)) observer->didFailSyncStart();
  }
}

void ShelfSyncStub::subscribeForSyncCallbacks(ShelfSyncObserver* observer) {
  // Null and duplicate observers are dropped, so each is told once per start.
  if (observer && !observers_.contains(observer)) observers_.append(observer);
}

void ShelfSyncStub::unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) { observers_.removeAll(observer); }

void ShelfSyncStub::deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool, QObject* context,
                                     std::function<void(const CloudDeletionResult&)> done) {
  AlertRequest request;
  request.style = AlertRequest::Style::Informational;
  request.message = QCoreApplication::translate("ShelfSyncStub", "Deleting models from the cloud is not available "
                                                                 "in this version.");
  request.buttons = {QCoreApplication::translate("ShelfSyncStub", "OK")};
  alerts_.runModal(request);
  CloudDeletionResult result;
  // A null row, or one without a reference, yields an empty reference.
  result.creationReference = row ? row->modelReference.value_or(QString()) : QString();
  result.objectID = row ? row->objectID : 0;
  // Answered later on the main thread, as a real deletion is.
  QPointer<QObject> guard(context);
  // Qt drops the queued call if context is destroyed first, so done may not run.
  QMetaObject::invokeMethod(
      context,
      [guard, done = std::move(done), result] {
        if (guard && done) done(result);
      },
      Qt::QueuedConnection);
}
