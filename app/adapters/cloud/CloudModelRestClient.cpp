/*
 * Starts each REST request as a retrying operation that is a child of the client, so the child
 * list doubles as the record of what is running. run() has an operation deleted once it finishes;
 * the destructor and cancelDeletions() find theirs by type among the children. Callbacks pass
 * through a guard on the caller's context object.
 */
#include "app/adapters/cloud/CloudModelRestClient.h"

#include <QPointer>

#include "app/adapters/cloud/CreationDetailsReader.h"
#include "app/adapters/cloud/QRNGetModelCreationDetailsOperation.h"
#include "app/adapters/cloud/QRNModelDeletionOperation.h"

namespace {

// Started now; gone once it has finished.
void run(CloudRetryOperation* operation) {
  // Deletion is deferred, because the operation is still inside its own signal when this runs.
  QObject::connect(operation, &CloudRetryOperation::operationFinished, operation, &QObject::deleteLater);
  operation->start();
}

}  // namespace

CloudModelRestClient::CloudModelRestClient(const CloudRestContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

CloudModelRestClient::~CloudModelRestClient() {
  // Children go silently: their callers are not told any more.
  for (CloudRetryOperation* operation : findChildren<CloudRetryOperation*>(Qt::FindDirectChildrenOnly)) {
    operation->disconnect(this);
    operation->cancel();
  }
}

void CloudModelRestClient::fetchCreationDetails(const QString& reference, QObject* context,
                                                std::function<void(bool, const CloudCreationRecord&)> done) {
  QPointer<QObject> guard(context);
  // Tells a null context, for which the callback always runs, from one destroyed since. Both leave
  // the guard null, but only the second silences the callback.
  const bool guarded = context != nullptr;
  run(new QRNGetModelCreationDetailsOperation(
      context_, reference,
      [guard, guarded, done = std::move(done)](bool success, const QJsonObject& creation) {
        if ((guarded && !guard) || !done) return;
        done(success, creationRecordFromDetails(creation));
      },
      this));
}

void CloudModelRestClient::deleteCreation(const QString& reference, bool isAuthor, QObject* context,
                                          std::function<void(bool)> done) {
  QPointer<QObject> guard(context);
  const bool guarded = context != nullptr;
  run(new QRNModelDeletionOperation(
      context_, reference, isAuthor,
      [guard, guarded, done = std::move(done)](bool success) {
        if ((guarded && !guard) || !done) return;
        done(success);
      },
      this));
}

void CloudModelRestClient::cancelDeletions() {
  // Cancelled, an operation makes no further attempt and reports nothing;
  // it goes once it has finished.
  for (QRNModelDeletionOperation* operation : findChildren<QRNModelDeletionOperation*>(Qt::FindDirectChildrenOnly)) {
    operation->cancel();
  }
}

int CloudModelRestClient::runningOperations() const {
  int running = 0;
  for (const CloudRetryOperation* operation : findChildren<CloudRetryOperation*>(Qt::FindDirectChildrenOnly)) {
    // A finished operation stays a child until its deferred deletion, so it is left out; a
    // cancelled one counts until it has finished.
    if (!operation->isFinished()) ++running;
  }
  return running;
}
