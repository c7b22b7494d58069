// The object store's contexts over a real SQLite file: identity, typed
// attributes that may be unset, one transaction per save, and a failed save
// that loses nothing.
#include <gtest/gtest.h>

#include <QFile>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "tests/app/temp_folder.h"

namespace {

// One store over a temporary folder that outlives it: folder is declared before store, so the
// store is destroyed first. Tests reopen it to read from the file instead of from objects in
// memory.
struct ContextFixture {
  ContextFixture() { reopen(); }
  void reopen() {
    // The assignment destroys the previous store before the new one is opened, so the two never
    // have the file open together.
    store = std::make_unique<SqliteApplicationStore>(folder.path());
    AppError error;
    opened = store->open(&error);
  }
  // Rows matching the predicate, or all rows by default. A failed fetch marks the test failed and
  // gives an empty list, so callers check the size before indexing.
  QList<std::shared_ptr<QRNModel>> all(const StorePredicate& predicate = StorePredicate()) {
    StoreFetch fetch;
    fetch.predicate = predicate;
    QString error;
    auto rows = store->fetchModels(fetch, &error);
    EXPECT_TRUE(rows.has_value()) << error.toStdString();
    return rows.value_or(QList<std::shared_ptr<QRNModel>>());
  }
  // The rows' descriptions as the file holds them, read by a session of
  // its own.
  QStringList savedNames() const {
    // A second connection sees only what was committed, so changes waiting in the fixture's store,
    // even ones already written into its open transaction, do not show here.
    SqliteApplicationStore session(folder.path());
    EXPECT_TRUE(session.open(nullptr));
    QStringList names;
    for (const auto& r : session.fetchModels(StoreFetch(), nullptr).value_or(QList<std::shared_ptr<QRNModel>>())) {
      names.append(r->description());
    }
    return names;
  }
  // Every later commit fails, as a full disk would make it.
  void failCommits(bool fail) {
    // SQLite turns a commit into a rollback when the commit hook returns non-zero. The hook
    // belongs to this one connection: sessions opened by savedNames are untouched, and a reopened
    // store starts without it.
    int (*refuse)(void*) = [](void*) { return 1; };
    sqlite3_commit_hook(store->objectStore()->handle(), fail ? refuse : nullptr, nullptr);
  }

  TempFolder folder;
  std::unique_ptr<SqliteApplicationStore> store;
  bool opened = false;
};

TEST(ObjectContextTest, EveryKindOfAttributeRoundTripsAndUnsetStaysUnset) {
  ContextFixture f;
  ASSERT_TRUE(f.opened);
  // The last three digits, 123, are milliseconds; a store that kept whole seconds would fail the
  // comparison below.
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
  auto row = f.store->insertModel();
  // Accents, both kinds of quotes and a piece of SQL, all of which must come back as plain text.
  row->modelName = QStringLiteral("Crème \"brûlée\" ' ; DROP TABLE ZQRNMODEL; --");
  row->dateCreated = when;
  row->isKorvoFile = false;  // set to NO, not unset
  row->geometryExtentsX = 0.0;
  row->geometryExtentsY = 25.4;
  row->modelRafts = -1;
  // Above 4294967295, the largest 32-bit value, so it survives only if 64 bits are kept all the
  // way.
  row->korvoitPrinterType = 5000000000LL;
  row->modelValidationComplete = true;
  auto empty = f.store->insertModel();
  empty->modelName = QString(QLatin1String(""));
  ASSERT_TRUE(f.store->save(nullptr));

  // A new store has none of the old objects, so what follows is read from the file. The old row is
  // still held here and serves for comparison.
  f.reopen();
  const auto rows = f.all();
  ASSERT_EQ(rows.size(), 2);
  const QRNModel& back = *rows[0];
  EXPECT_EQ(back.modelName, *row->modelName);
  EXPECT_EQ(back.dateCreated, when);
  EXPECT_EQ(back.isKorvoFile, false);
  EXPECT_FALSE(back.isFromCloud.has_value());
  EXPECT_EQ(back.geometryExtentsX, 0.0);
  EXPECT_EQ(back.geometryExtentsY, 25.4);
  EXPECT_FALSE(back.geometryExtentsZ.has_value());
  EXPECT_EQ(back.modelRafts, -1);
  EXPECT_FALSE(back.modelSupports.has_value());
  EXPECT_EQ(back.korvoitPrinterType, 5000000000LL);
  EXPECT_TRUE(back.modelValidationComplete);
  EXPECT_FALSE(back.isThumbnailGenerated);
  // The empty text is a value; unset is none.
  EXPECT_EQ(rows[1]->modelName, QString(QLatin1String("")));
  EXPECT_FALSE(rows[1]->username.has_value());
}

TEST(ObjectContextTest, ARowIsOneObjectAndFetchesSeeUnsavedChanges) {
  ContextFixture f;
  auto row = f.store->insertModel();
  row->modelName = QStringLiteral("first");
  // Not saved yet, already found, and found as the same object.
  const auto found = f.all(StorePredicate::equals(QStringLiteral("modelName"), QStringLiteral("first")));
  ASSERT_EQ(found.size(), 1);
  // Compares pointers, not contents: the fetch hands out the very object that was inserted.
  EXPECT_EQ(found[0], row);
  row->modelName = QStringLiteral("renamed");
  // The rename was never saved, yet the query no longer matches the old name, so queries go by the
  // current values.
  EXPECT_TRUE(f.all(StorePredicate::equals(QStringLiteral("modelName"), QStringLiteral("first"))).isEmpty());
  EXPECT_TRUE(f.store->hasChanges());
  f.store->deleteModel(row);
  // The test still holds the object; only the store has let go of it.
  EXPECT_FALSE(f.store->containsModel(row));
  EXPECT_TRUE(f.all().isEmpty());
  // Made and deleted before a save: nothing to write.
  EXPECT_FALSE(f.store->hasChanges());
}

TEST(ObjectContextTest, AFailedSaveKeepsEveryChangeForTheNextSave) {
  ContextFixture f;
  auto kept = f.store->insertModel();
  kept->modelName = QStringLiteral("kept");
  auto doomed = f.store->insertModel();
  doomed->modelName = QStringLiteral("doomed");
  ASSERT_TRUE(f.store->save(nullptr));

  // One change of each kind, an update, a delete and an insert, so that the failed save has all
  // three to preserve.
  kept->modelName = QStringLiteral("kept, renamed");
  f.store->deleteModel(doomed);
  auto added = f.store->insertModel();
  added->modelName = QStringLiteral("added");
  // A fetch writes the changes into the open transaction first.
  EXPECT_EQ(f.all().size(), 2);
  f.failCommits(true);
  QString reason;
  EXPECT_FALSE(f.store->save(&reason));
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_TRUE(f.store->hasChanges());
  // The file still holds the last good save, whatever was written before.
  EXPECT_EQ(f.savedNames(), (QStringList{"kept", "doomed"}));
  f.failCommits(false);
  // The same changes are saved again without being made again, so the store must write them anew
  // and not take the earlier writes as done.
  ASSERT_TRUE(f.store->save(&reason)) << reason.toStdString();
  EXPECT_FALSE(f.store->hasChanges());
  f.reopen();
  QStringList names;
  for (const auto& r : f.all()) names.append(r->description());
  EXPECT_EQ(names, (QStringList{"kept, renamed", "added"}));
}

// Both rows are changed but only one is saved at a time, first with commits refused and then
// allowed; the other row's change must neither reach the file nor be lost.
TEST(ObjectContextTest, OneRowIsSavedAloneAndAFailureKeepsItsChanges) {
  ContextFixture f;
  auto one = f.store->insertModel();
  one->modelName = QStringLiteral("one");
  auto other = f.store->insertModel();
  other->modelName = QStringLiteral("other");
  ASSERT_TRUE(f.store->save(nullptr));
  one->modelName = QStringLiteral("one, renamed");
  other->modelName = QStringLiteral("other, renamed");
  f.failCommits(true);
  EXPECT_FALSE(f.store->saveModel(one, nullptr));
  f.failCommits(false);
  // Read after the hook is lifted, so the old names are the result of the refused save and not of
  // a blocked read.
  EXPECT_EQ(f.savedNames(), (QStringList{"one", "other"}));
  ASSERT_TRUE(f.store->saveModel(one, nullptr));
  EXPECT_EQ(f.savedNames(), (QStringList{"one, renamed", "other"}));
  EXPECT_TRUE(f.store->hasChanges()) << "the other row still waits";
  ASSERT_TRUE(f.store->save(nullptr));
  EXPECT_EQ(f.savedNames(), (QStringList{"one, renamed", "other, renamed"}));
  EXPECT_FALSE(f.store->hasChanges());
}

// A column name cannot be bound as an SQL parameter the way a value can, so keys must match known
// attributes. Both keys here carry extra SQL, and the fetch must fail instead of running it.
TEST(ObjectContextTest, KeysMustNameAttributes) {
  ContextFixture f;
  StoreFetch fetch;
  fetch.predicate = StorePredicate::equals(QStringLiteral("modelName = '' OR 1"), QStringLiteral("x"));
  QString error;
  EXPECT_FALSE(f.store->fetchModels(fetch, &error).has_value());
  EXPECT_TRUE(error.contains(QStringLiteral("no attribute")));
  // Back to a predicate without a key, so that the second refusal can only come from the sort key.
  fetch.predicate = StorePredicate();
  fetch.sort = {{QStringLiteral("Z_PK; DROP TABLE ZQRNMODEL"), true, false}};
  EXPECT_FALSE(f.store->fetchModels(fetch, &error).has_value());
}

}  // namespace
