// Cloud deletions as the main window runs them: one at a time, the overlay
// paired, one report per batch; rows that cannot be sent fail by name; an
// environment change ends them.
#include "app/core/shell/CloudModelDeletionQueue.h"

#include <gtest/gtest.h>

#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/cloud_model_fakes.h"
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
