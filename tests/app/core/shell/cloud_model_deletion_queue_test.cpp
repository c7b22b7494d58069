// Cloud deletions as the main window runs them: one at a time, the overlay
// paired, one report per batch; rows that cannot be sent fail by name; an
// environment change ends them; a deletion sent outlives a program that
// ends before its answer.
#include "app/core/shell/CloudModelDeletionQueue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "app/core/shelf/VPSyncService.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/cloud_model_fakes.h"
#include "tests/app/fakes/fake_cloud_shelf.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/qt_wait.h"

namespace {

struct DeletionFixture {
  DeletionFixture() {
    store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
    queue = std::make_unique<CloudModelDeletionQueue>(
        CloudModelDeletionQueue::Context{&sync, &deletion, store.storage.get(), &alerts, &progress});
  }
  std::shared_ptr<QRNModel> cloudRow(const QString& name) {
    return store.row(name, QStringLiteral("ann"), true, QStringLiteral("ref-") + name);
  }
  // Asks for the rows' deletions in one go, as the shelf does.
  void remove(const QList<std::shared_ptr<QRNModel>>& rows, bool isAuthor = true) {
    for (const auto& row : rows) {
      queue->deleteCloudModel(row, isAuthor, nullptr, [this](const CloudDeletionResult& result) {
        results.append(QStringLiteral("%1 %2").arg(result.creationReference, result.success ? "yes" : "no"));
      });
    }
    // The group begins on the next turn.
    EXPECT_TRUE(waitUntil([&] { return queue->totalModelToDelete() > 0 || !alerts.asked.empty(); }));
  }

  ShelfStoreFixture store;
  ScriptedAlerts alerts;
  FakeShelfSync sync;
  FakeCloudModelDeletion deletion;
  RecordingProgress progress;
  std::unique_ptr<CloudModelDeletionQueue> queue;
  QStringList results;
};

TEST(CloudModelDeletionQueueTest, ABatchRunsOneAtATimeAndReportsOnceAtTheEnd) {
  DeletionFixture f;
  const auto a = f.cloudRow(QStringLiteral("a"));
  const auto b = f.cloudRow(QStringLiteral("100% b"));
  const auto c = f.cloudRow(QStringLiteral("c"));
  f.remove({a, b, c});
  EXPECT_EQ(f.progress.shown, QStringList(3, QStringLiteral("Deleting files ...")));
  // One call at a time, in the order asked.
  EXPECT_EQ(f.deletion.asked, QStringList{QStringLiteral("ref-a author")});
  f.deletion.answer(true);
  EXPECT_EQ(f.deletion.asked.size(), 2);
  f.deletion.answer(false);
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_EQ(f.progress.count, 1);
  f.deletion.answer(true);

  EXPECT_EQ(f.results, (QStringList{"ref-a yes", "ref-100% b no", "ref-c yes"}));
  EXPECT_EQ(f.progress.count, 0);
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Delete Complete"));
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("Successfully deleted following files:\na,\nc\n\nError deleting following files:\n100% b"));
  EXPECT_EQ(f.alerts.asked[0].style, AlertRequest::Style::Warning);
  EXPECT_EQ(f.queue->totalModelToDelete(), 0);
  EXPECT_TRUE(f.queue->modelDeleteSuccess().isEmpty());
}

// Every deletion was asked of the old environment's cloud: after a change
// of the server environment the one under way ends with its retries, those
// waiting their turn fail without a call, and the batch is reported once.
TEST(CloudModelDeletionQueueTest, AServerEnvironmentChangeEndsTheDeletionUnderWayAndThoseNotSentYet) {
  DeletionFixture f;
  f.remove({f.cloudRow(QStringLiteral("a")), f.cloudRow(QStringLiteral("b")), f.cloudRow(QStringLiteral("c"))});
  ASSERT_EQ(f.deletion.asked, QStringList{QStringLiteral("ref-a author")});
  f.queue->serverEnvironmentChanged();
  EXPECT_EQ(f.sync.environmentChanges, 1);
  EXPECT_EQ(f.deletion.cancelled, 1);
  EXPECT_EQ(f.results, (QStringList{"ref-a no", "ref-b no", "ref-c no"}));
  EXPECT_EQ(f.progress.count, 0);
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("Error deleting following files:\na,\nb,\nc"));
  // What the ended deletion still answers is nobody's outcome.
  f.deletion.answer(true);
  EXPECT_EQ(f.deletion.asked.size(), 1);
  EXPECT_EQ(f.results.size(), 3);
  EXPECT_EQ(f.alerts.asked.size(), 1u);
}

// The names of the rows whose cloud deletion the store file holds as asked
// for, as another session reads them.
QStringList savedDeletions(const ShelfStoreFixture& store) {
  SqliteApplicationStore other(store.support());
  EXPECT_TRUE(other.open(nullptr));
  QStringList names;
  for (const auto& row : other.fetchModels(StoreFetch(), nullptr).value_or(QList<std::shared_ptr<QRNModel>>())) {
    if (row->cloudDeletionAsked) names.append(row->description());
  }
  names.sort();
  return names;
}

// A deletion is in the store before it is sent. A failure leaves it for
// the cloud's next list to settle (an answer lost on the way reads as a
// failure too); a success takes the row off with its file, also when the
// caller is no longer there to.
TEST(CloudModelDeletionQueueTest, ADeletionIsStoredBeforeItIsSentAndStaysUntilItIsSettled) {
  DeletionFixture f;
  const auto a = f.cloudRow(QStringLiteral("a"));
  const auto b = f.cloudRow(QStringLiteral("b"));
  b->modelPath = f.store.file(QStringLiteral("AS/Users/ann/ref-b_b.stl"));
  f.store.storage->saveChanges();
  f.remove({a, b});
  ASSERT_EQ(f.deletion.asked.size(), 1);
  EXPECT_EQ(savedDeletions(f.store), QStringList{QStringLiteral("a")});
  f.deletion.answer(false);
  ASSERT_EQ(f.deletion.asked.size(), 2);
  EXPECT_TRUE(f.store.storage->containsModel(a));
  EXPECT_EQ(savedDeletions(f.store), (QStringList{"a", "b"}));
  // The caller only notes the outcome: the row goes all the same.
  f.deletion.answer(true);
  EXPECT_EQ(f.results, (QStringList{"ref-a no", "ref-b yes"}));
  EXPECT_FALSE(f.store.storage->containsModel(b));
  EXPECT_FALSE(QFileInfo::exists(b->modelPath.value_or(QString())));
  EXPECT_EQ(savedDeletions(f.store), QStringList{QStringLiteral("a")});
}

CloudCreationRecord listed(const QString& name) {
  CloudCreationRecord record;
  record.modelReference = QStringLiteral("ref-") + name;
  record.modelName = name;
  record.modelFileName = name + QStringLiteral(".stl");
  record.modelFileReference = QStringLiteral("file-") + name;
  return record;
}

// One run of the program's cloud shelf over the fixture's store: the sync
// on a scripted cloud, and the deletion queue in front of it.
struct ProgramRun {
  explicit ProgramRun(ShelfStoreFixture& store)
      : store(store),
        sync({store.storage.get(), &cloud, nullptr, nullptr, store.resources(), 2}),
        queue({&sync, &deletion, store.storage.get(), &alerts, nullptr}) {}
  // A sync to its end with this list; files come, uploads are taken.
  void syncWith(const QList<CloudCreationRecord>& creations) {
    store.storage->syncCloudDataEnabled(true);
    sync.startSyncService();
    CloudCreationList list;
    list.creations = creations;
    FakeCloudShelf::answerList(cloud.of(FakeCloudShelf::Call::Kind::List).back(), list);
    for (auto open = cloud.downloads(true); !open.empty(); open = cloud.downloads(true)) {
      QFile(open.front()->download.targetPath).open(QIODevice::WriteOnly);
      FakeCloudShelf::answerDownload(open.front(), CloudDownloadOutcome::Downloaded);
    }
    for (auto open = cloud.of(FakeCloudShelf::Call::Kind::Upload, true); !open.empty();
         open = cloud.of(FakeCloudShelf::Call::Kind::Upload, true)) {
      FakeCloudShelf::answerUpload(open.front(), QStringLiteral("sent-again"));
    }
    EXPECT_FALSE(sync.isSyncing());
  }

  ShelfStoreFixture& store;
  FakeCloudShelf cloud;
  VPSyncService sync;
  FakeCloudModelDeletion deletion;
  ScriptedAlerts alerts;
  CloudModelDeletionQueue queue;
};

// The user's model made here (uploaded, listed by the cloud since: this is
// its only copy), signed in as ann.
std::shared_ptr<QRNModel> owlMadeHere(ShelfStoreFixture& store) {
  store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
  store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  auto owl = store.row(QStringLiteral("Owl"), QStringLiteral("ann"), true, QStringLiteral("ref-Owl"));
  owl->modelOrigin = QRNModel::kOriginMadeHereListed;
  owl->modelCreator = QStringLiteral("ann");
  owl->modelFileName = QStringLiteral("Owl.stl");
  owl->modelPath = store.file(QStringLiteral("AS/Users/ann/ref-Owl_Owl.stl"));
  store.storage->saveChanges();
  return owl;
}

// The user deletes the model and the program ends before the answer, after
// a list that still named it. At the next start the cloud's list settles
// the deletion: a list without the model (with other models or none at
// all) takes the row off with its file, and no sync sends the model back; a
// list that still names it (the request never reached the cloud) keeps it
// as the cloud has it. (An empty list removes no copy: only the mark is
// settled by it.)
TEST(CloudModelDeletionQueueTest, ADeletionWhoseAnswerNeverCameIsSettledByTheListAfterARestart) {
  struct Case {
    const char* what;
    bool deletedByTheCloud;
    bool cupListed;
  };
  const Case cases[] = {{"deleted by the cloud", true, true},
                        {"deleted by the cloud, which holds nothing more", true, false},
                        {"never reached the cloud", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShelfStoreFixture store;
    auto owl = owlMadeHere(store);
    const QString owlFile = owl->modelPath.value_or(QString());
    {
      ProgramRun run(store);
      run.queue.deleteCloudModel(owl, true, nullptr, {});
      ASSERT_TRUE(waitUntil([&] { return run.deletion.asked.size() == 1; }));
      run.syncWith({listed(QStringLiteral("Cup")), listed(QStringLiteral("Owl"))});
    }  // ended with no answer and no save on the way out
    owl.reset();
    store.reopen();

    QList<CloudCreationRecord> cloudHolds;
    if (c.cupListed) cloudHolds.append(listed(QStringLiteral("Cup")));
    if (!c.deletedByTheCloud) cloudHolds.append(listed(QStringLiteral("Owl")));
    {
      ProgramRun next(store);
      next.syncWith(cloudHolds);
      next.syncWith(cloudHolds);
      EXPECT_TRUE(next.cloud.of(FakeCloudShelf::Call::Kind::Upload).empty());
      EXPECT_TRUE(next.deletion.asked.isEmpty());
    }
    store.reopen();
    const auto rows = store.storage->retrieveModelsFromDatabase();
    if (c.deletedByTheCloud) {
      EXPECT_EQ(store.names(rows), QStringList{QStringLiteral("Cup")});
      EXPECT_FALSE(QFileInfo::exists(owlFile));
      continue;
    }
    QStringList names = store.names(rows);
    names.sort();
    ASSERT_EQ(names, (QStringList{"Cup", "Owl"}));
    for (const auto& row : rows) {
      EXPECT_FALSE(row->cloudDeletionAsked) << row->description().toStdString();
      EXPECT_TRUE(row->isFromCloud.value_or(false));
      EXPECT_TRUE(row->modelReference.has_value());
    }
    EXPECT_TRUE(QFileInfo::exists(owlFile));
  }
}

// A list asked for before the deletion was sent cannot tell whether it took
// place, even when it arrives after the deletion ended without an answer:
// it settles nothing. The next list, asked for after, does.
TEST(CloudModelDeletionQueueTest, AListAskedForBeforeTheDeletionWasSentSettlesNothing) {
  for (const bool deletedByTheCloud : {true, false}) {
    SCOPED_TRACE(deletedByTheCloud ? "deleted by the cloud" : "never reached the cloud");
    ShelfStoreFixture store;
    auto owl = owlMadeHere(store);
    ProgramRun run(store);
    store.storage->syncCloudDataEnabled(true);
    run.sync.startSyncService();
    run.queue.deleteCloudModel(owl, true, nullptr, {});
    ASSERT_TRUE(waitUntil([&] { return run.deletion.asked.size() == 1; }));
    run.deletion.answer(false);  // no answer came
    CloudCreationList before;
    before.creations = {listed(QStringLiteral("Owl"))};
    FakeCloudShelf::answerList(run.cloud.of(FakeCloudShelf::Call::Kind::List).back(), before);
    ASSERT_FALSE(run.sync.isSyncing());
    EXPECT_TRUE(owl->cloudDeletionAsked);
    EXPECT_TRUE(store.storage->containsModel(owl));

    run.syncWith(deletedByTheCloud ? QList<CloudCreationRecord>() : before.creations);
    EXPECT_EQ(store.storage->containsModel(owl), !deletedByTheCloud);
    if (!deletedByTheCloud) EXPECT_FALSE(owl->cloudDeletionAsked);
    EXPECT_TRUE(run.cloud.of(FakeCloudShelf::Call::Kind::Upload).empty());
  }
}

TEST(CloudModelDeletionQueueTest, ASingleDeletionIsReportedWithItsOwnName) {
  struct Case {
    bool author;
    bool success;
    const char* message;
    const char* informative;
  };
  const Case cases[] = {
      {true, true, "Successfully deleted '%1 x' file.", ""},
      {false, true, "Successfully removed '%1 x' file from your shelf.", ""},
      {true, false, "Error", "Error deleting '%1 x' file"},
      {false, false, "Error", "Error removing '%1 x' file from your shelf"},
  };
  DeletionFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    f.alerts.asked.clear();
    f.progress.shown.clear();
    f.remove({f.cloudRow(QStringLiteral("%1 x"))}, c.author);
    EXPECT_EQ(f.progress.shown, QStringList{c.author ? QStringLiteral("Deleting file ...")
                                                     : QStringLiteral("Removing file from your Shelf ...")});
    f.deletion.answer(c.success);
    ASSERT_EQ(f.alerts.asked.size(), 1u);
    EXPECT_EQ(f.alerts.asked[0].message, QLatin1String(c.message));
    EXPECT_EQ(f.alerts.asked[0].informativeText, QLatin1String(c.informative));
    EXPECT_EQ(f.alerts.asked[0].style, c.success ? AlertRequest::Style::Informational : AlertRequest::Style::Warning);
  }
  EXPECT_EQ(f.progress.count, 0);
}

TEST(CloudModelDeletionQueueTest, RowsThatCannotBeSentFailByNameAndTheBatchStillEnds) {
  DeletionFixture f;
  const auto syncing = f.cloudRow(QStringLiteral("syncing"));
  const auto plain = f.cloudRow(QStringLiteral("plain"));
  // A sync is bringing the first row down.
  ASSERT_EQ(f.sync.observers.size(), 1u);
  f.sync.observers[0]->didStartDownloadOfModel(syncing);
  f.remove({syncing, plain});
  EXPECT_EQ(f.deletion.asked, QStringList{QStringLiteral("ref-plain author")});
  f.deletion.answer(true);
  EXPECT_EQ(f.results, (QStringList{"ref-syncing no", "ref-plain yes"}));
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("Successfully deleted following files:\nplain\n\nError deleting following files:\nsyncing"));

  // Signed out: nothing is sent, and the batch ends at once with its report.
  f.alerts.asked.clear();
  f.results.clear();
  f.store.storage->deleteCurrentLogin();
  f.remove({f.cloudRow(QStringLiteral("late"))});
  EXPECT_EQ(f.deletion.asked.size(), 1);
  EXPECT_EQ(f.results, QStringList{QStringLiteral("ref-late no")});
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("Error deleting 'late' file"));
  EXPECT_EQ(f.progress.count, 0);
}

}  // namespace
