#include "app/core/shell/CloudModelDeletionQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/ProgressIndicator.h"
#include "app/ports/CloudModelDeletion.h"
#include "app/ports/StoreEntities.h"

namespace {

QString deletionText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

}  // namespace

struct CloudModelDeletionQueue::Request {
  std::shared_ptr<QRNModel> row;
  bool isAuthor = false;
  QString reference;
  qint64 objectID = 0;
  // The name at the time of the request, for a row gone by the end.
  QString name;
  QPointer<QObject> context;
  bool guarded = false;
  std::function<void(const CloudDeletionResult&)> done;
  bool progressShown = false;
  // Sent to the cloud: the store holds it as asked for until it ends.
  bool sent = false;
};

CloudModelDeletionQueue::CloudModelDeletionQueue(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  if (context_.sync) context_.sync->subscribeForSyncCallbacks(this);
}

CloudModelDeletionQueue::~CloudModelDeletionQueue() {
  if (context_.sync) context_.sync->unsubscribeFromSyncCallbacks(this);
}

bool CloudModelDeletionQueue::isSyncing() const { return context_.sync && context_.sync->isSyncing(); }

void CloudModelDeletionQueue::startSyncService() {
  if (context_.sync) context_.sync->startSyncService();
}

void CloudModelDeletionQueue::subscribeForSyncCallbacks(ShelfSyncObserver* observer) {
  if (context_.sync) context_.sync->subscribeForSyncCallbacks(observer);
}

void CloudModelDeletionQueue::unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) {
  if (context_.sync) context_.sync->unsubscribeFromSyncCallbacks(observer);
}

void CloudModelDeletionQueue::serverEnvironmentChanged() {
  if (context_.sync) context_.sync->serverEnvironmentChanged();
  downloading_.clear();
  // What is under way was made for the old environment: it ends here with
  // its retries, so that no call of it goes to the new one.
  if (const std::shared_ptr<Request> request = std::exchange(running_, nullptr)) {
    if (context_.deletion) context_.deletion->cancelDeletions();
    complete(request, false);
  }
  for (const auto& request : std::exchange(queue_, {})) complete(request, false);
}

void CloudModelDeletionQueue::didStartDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (row) downloading_.insert(row->objectID);
}

void CloudModelDeletionQueue::didFinishDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (row) downloading_.remove(row->objectID);
}

void CloudModelDeletionQueue::didFailDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (row) downloading_.remove(row->objectID);
}

void CloudModelDeletionQueue::deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject* context,
                                               std::function<void(const CloudDeletionResult&)> done) {
  if (!row) return;
  auto request = std::make_shared<Request>();
  request->row = row;
  request->isAuthor = isAuthor;
  request->reference = row->modelReference.value_or(QString());
  request->objectID = row->objectID;
  request->name = row->modelName.value_or(QString());
  request->context = context;
  request->guarded = context != nullptr;
  request->done = std::move(done);
  group_.append(request);
  if (groupScheduled_) return;
  groupScheduled_ = true;
  // The rest of the shelf's requests of this turn join the group.
  QMetaObject::invokeMethod(this, &CloudModelDeletionQueue::beginGroup, Qt::QueuedConnection);
}

void CloudModelDeletionQueue::beginGroup() {
  groupScheduled_ = false;
  const QList<std::shared_ptr<Request>> group = std::exchange(group_, {});
  if (group.isEmpty()) return;
  const bool batchRunning = !totalModelToDelete_.isEmpty();
  if (!batchRunning)
    multipleDelete_ = group.size() > 1;
  else
    multipleDelete_ = true;
  for (const auto& request : group) totalModelToDelete_.append(request->objectID);

  const bool signedIn = context_.storage && context_.storage->isLoggedIn();
  for (const auto& request : group) {
    if (!signedIn || downloading_.contains(request->objectID)) {
      // Not sent: a sync is bringing the row, or nobody may delete it.
      complete(request, false);
      continue;
    }
    if (ProgressIndicator* indicator = context_.progress) {
      indicator->showProgressIndicatorWithText(multipleDelete_     ? deletionText("Deleting files ...")
                                               : request->isAuthor ? deletionText("Deleting file ...")
                                                                   : deletionText("Removing file from your Shelf ..."));
      request->progressShown = true;
    }
    queue_.push_back(request);
  }
  runNext();
}

void CloudModelDeletionQueue::runNext() {
  if (running_ || queue_.empty()) return;
  const std::shared_ptr<Request> request = queue_.front();
  queue_.pop_front();
  if (!context_.deletion) {
    complete(request, false);
    runNext();
    return;
  }
  running_ = request;
  // Stored before it goes: an answer that never comes leaves the wish.
  if (context_.storage && !request->reference.isEmpty()) {
    context_.storage->cloudDeletionStarting(request->row);
    request->sent = true;
  }
  QPointer<CloudModelDeletionQueue> self(this);
  context_.deletion->deleteCreation(request->reference, request->isAuthor, this, [self, request](bool success) {
    // A deletion ended already (the environment changed) is not answered.
    if (!self || self->running_ != request) return;
    self->running_.reset();
    self->complete(request, success);
    self->runNext();
  });
}

void CloudModelDeletionQueue::complete(const std::shared_ptr<Request>& request, bool success) {
  if (request->progressShown) {
    request->progressShown = false;
    if (ProgressIndicator* indicator = context_.progress) indicator->hideProgressIndicator();
  }
  // The row as the store has it now; its name, or the one it had.
  QString name = request->name;
  if (context_.storage && !request->reference.isEmpty()) {
    if (const auto row = context_.storage->fetchModeliFPresentWithReference(request->reference)) {
      if (row->modelName.has_value()) name = *row->modelName;
    }
  }
  if (!name.isEmpty()) (success ? modelDeleteSuccess_ : modelDeleteFailure_).append(name);
  lastIsAuthor_ = request->isAuthor;
  if (request->done && !(request->guarded && !request->context)) {
    request->done(CloudDeletionResult{success, request->reference, request->objectID});
  }
  // After the caller, who takes the row off the shelf its own way.
  if (request->sent && context_.storage) context_.storage->cloudDeletionEnded(request->row, success);
  totalModelToDelete_.removeOne(request->objectID);
  if (totalModelToDelete_.isEmpty()) report();
}

void CloudModelDeletionQueue::report() {
  const QStringList successes = std::exchange(modelDeleteSuccess_, {});
  const QStringList failures = std::exchange(modelDeleteFailure_, {});
  const bool multiple = std::exchange(multipleDelete_, false);
  if (!context_.alerts || (successes.isEmpty() && failures.isEmpty())) return;
  AlertRequest alert;
  alert.buttons = {deletionText("OK")};
  // Only a report of successes is told rather than warned of.
  if (failures.isEmpty()) alert.style = AlertRequest::Style::Informational;
  if (multiple) {
    alert.message = deletionText("Delete Complete");
    QString text;
    if (!successes.isEmpty()) {
      text += deletionText("Successfully deleted following files:\n") + successes.join(QStringLiteral(",\n")) +
              QStringLiteral("\n\n");
    }
    if (!failures.isEmpty()) {
      text += deletionText("Error deleting following files:\n") + failures.join(QStringLiteral(",\n"));
    }
    alert.informativeText = text;
  } else if (!successes.isEmpty()) {
    // The name goes in as it is: never read as a format.
    alert.message = (lastIsAuthor_ ? deletionText("Successfully deleted '%1' file.")
                                   : deletionText("Successfully removed '%1' file from your shelf."))
                        .arg(successes.constFirst());
  } else {
    alert.message = deletionText("Error");
    alert.informativeText = (lastIsAuthor_ ? deletionText("Error deleting '%1' file")
                                           : deletionText("Error removing '%1' file from your shelf"))
                                .arg(failures.constFirst());
    alert.icon = QStringLiteral("Actions-failed");
  }
  // The batch ended by itself: told once no other question is open.
  context_.alerts->askInTurn(this, [this, alert] { context_.alerts->runModal(alert); });
}
