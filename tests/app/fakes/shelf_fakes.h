// Test doubles of what the shelf uses around it: the window (print tab and
// shared lists), the file panels, the cloud sync and the thumbnail
// generator. Each records what it was asked and answers as told.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/shelf/ShelfHost.h"
#include "app/core/shelf/ShelfPanels.h"
#include "app/core/shelf/ShelfThumbnails.h"
#include "app/ports/ShelfSync.h"
#include "app/ports/StoreEntities.h"

// Stands in for the shelf's surroundings with public fields that a test sets beforehand or reads
// afterwards. Host and panels answer at once from those fields. Cloud deletions and thumbnails
// take two steps: a request is only queued, and finishDeletion() or drawAll() completes it later,
// so a test can look at the shelf while work is pending. The sync keeps its observers but does not
// call them itself.
class FakeShelfHost : public ShelfHost {
 public:
  QList<std::shared_ptr<QRNModel>> modelsInPrintTab() const override { return loaded; }
  bool isKorvoFileDisplayed() const override { return printFileShown; }
  bool hasNoRealPrinter() const override { return !printerKnown; }
  void setReplaceExisting(bool replace) override { replaceExisting = replace; }
  // Adds one entry per call, however many models it holds. The models do not join loaded, which
  // modelsInPrintTab() answers from.
  void openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) override { opened.append(models); }
  void removeFromPrintTab(const std::shared_ptr<QRNModel>& row) override { loaded.removeAll(row); }
  void setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) override { shelfSelected = models; }
  void setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) override { synced = models; }

  QList<std::shared_ptr<QRNModel>> loaded;
  bool printFileShown = false;
  bool printerKnown = true;
  // Empty until the shelf sets it, which tells "never asked" from false.
  std::optional<bool> replaceExisting;
  QList<QList<std::shared_ptr<QRNModel>>> opened;
  QList<std::shared_ptr<QRNModel>> shelfSelected;
  QList<std::shared_ptr<QRNModel>> synced;
};

class FakeShelfPanels : public ShelfPanels {
 public:
  QStringList chooseModelFiles(const QStringList& extensions) override {
    offered = extensions;
    // The same files come back on each call, whatever extensions were offered.
    return files;
  }
  QString chooseExportFolder() override { return folder; }

  QStringList files;
  QString folder;
  QStringList offered;
};

// Counts starts without changing syncing, which is the test's to set, and holds deletions until
// finishDeletion() answers them.
class FakeShelfSync : public ShelfSync {
 public:
  bool isSyncing() const override { return syncing; }
  void startSyncService() override { ++starts; }
  void subscribeForSyncCallbacks(ShelfSyncObserver* observer) override { observers.push_back(observer); }
  // Removes every entry of the observer, so one call undoes repeated subscriptions; an unknown
  // observer changes nothing.
  void unsubscribeFromSyncCallbacks(ShelfSyncObserver* observer) override { std::erase(observers, observer); }
  void serverEnvironmentChanged() override { ++environmentChanges; }
  void deleteCloudModel(const std::shared_ptr<QRNModel>& row, bool isAuthor, QObject*,
                        std::function<void(const CloudDeletionResult&)> done) override {
    deletions.push_back({row, isAuthor, std::move(done)});
  }
  // Ends the oldest pending deletion.
  void finishDeletion(bool success) {
    // Needs a pending deletion, as front() has no meaning on an empty vector. The entry is moved
    // out and erased before done runs, because done may ask for another deletion and change the
    // vector.
    Deletion d = std::move(deletions.front());
    deletions.erase(deletions.begin());
    CloudDeletionResult result;
    result.success = success;
    // A row without a reference is reported with an empty string.
    result.creationReference = d.row->modelReference.value_or(QString());
    result.objectID = d.row->objectID;
    d.done(result);
  }

  struct Deletion {
    std::shared_ptr<QRNModel> row;
    bool isAuthor;
    std::function<void(const CloudDeletionResult&)> done;
  };
  bool syncing = false;
  int starts = 0;
  int environmentChanges = 0;
  std::vector<ShelfSyncObserver*> observers;
  std::vector<Deletion> deletions;
};

class FakeShelfThumbnails : public ShelfThumbnails {
 public:
  void setDelegate(ShelfThumbnailDelegate* d) override { delegate = d; }
  void generateThumbnailForModel(const std::shared_ptr<QRNModel>& row) override { queued.append(row); }
  // Appends the rows one by one to the same queue that single requests use.
  void generateThumbnailsForModels(const QList<std::shared_ptr<QRNModel>>& rows) override { queued.append(rows); }
  // Draws every queued row as the generator does: a picture path, extents.
  void drawAll(const QString& folder) {
    // Works on a copy with the queue already emptied, so rows the delegate queues meanwhile wait
    // for the next drawAll() and do not disturb the loop.
    const auto rows = queued;
    queued.clear();
    for (const auto& row : rows) {
      // A row queued twice is drawn and reported once, since the first pass sets the flag.
      if (row->isThumbnailGenerated) continue;
      row->modelThumbnailPath = folder + QStringLiteral("/") + row->description() + QStringLiteral(".png");
      row->geometryExtentsX = 10.0;
      row->geometryExtentsY = 20.0;
      row->geometryExtentsZ = 30.0;
      row->isThumbnailGenerated = true;
      // Comes after path, extents and flag are set, so the delegate sees a finished row.
      if (delegate) delegate->didFinishThumbnailForModel(row);
    }
    // Sent once per call, even when nothing was queued.
    if (delegate) delegate->didFinishLoadingThumbnails();
  }

  ShelfThumbnailDelegate* delegate = nullptr;
  QList<std::shared_ptr<QRNModel>> queued;
};
