// Removing one creation from the cloud: its author deletes it, anyone else
// takes it off their own cloud shelf. A deletion makes up to four calls
// before it reports failure.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CloudModelDeletion {
 public:
  virtual ~CloudModelDeletion() = default;
  // `done` runs exactly once on the main thread, unless `context` is gone by
  // then. An empty reference fails without a call.
  virtual void deleteCreation(const QString& reference, bool isAuthor, QObject* context,
                              std::function<void(bool success)> done) = 0;
  // Ends every deletion under way at once: a call on its way is dropped,
  // no further call of theirs is made, and none of them reports.
  virtual void cancelDeletions() = 0;
};
