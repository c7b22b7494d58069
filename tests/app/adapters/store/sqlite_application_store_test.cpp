#include "app/adapters/store/SqliteApplicationStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "app/adapters/store/VelmoraPrintSchema.h"
#include "tests/app/adapters/store/log_sync_counter.h"
#include "tests/app/temp_folder.h"

namespace {

struct StoreFixture {
  QString supportFolder() const { return temp.path() + QStringLiteral("/support/com.dralvik.Velmora"); }
  QString storePath() const { return supportFolder() + QStringLiteral("/Velmora_Print.storedata"); }

  TempFolder temp;
};

TEST(SqliteApplicationStoreTest, CreatesTheFolderAndTheStoreAndSavesChanges) {
  StoreFixture f;
  SqliteApplicationStore store(f.supportFolder());
  AppError error;
  ASSERT_TRUE(store.open(&error));
  EXPECT_FALSE(error.isSet());
  EXPECT_EQ(store.objectStore()->schemaVersion(), VelmoraPrintSchema::migrations().back().version);
  store.insertModel()->modelName = QStringLiteral("kept");
  EXPECT_TRUE(store.hasChanges());
  ASSERT_TRUE(store.save(nullptr));
  EXPECT_FALSE(store.hasChanges());
  EXPECT_TRUE(QFile::exists(f.storePath()));
}

TEST(SqliteApplicationStoreTest, UnusableStoreIsMovedAsideWithItsLogAndANewOneOpens) {
  StoreFixture f;
  QDir().mkpath(f.supportFolder());
  for (const char* suffix : {"", "-wal"}) {
    QFile file(f.storePath() + QLatin1String(suffix));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'z'));
  }
  SqliteApplicationStore store(f.supportFolder());
  AppError error;
  ASSERT_TRUE(store.open(&error));
  const QStringList aside = QDir(f.supportFolder()).entryList({QStringLiteral("Velmora_Print.storedata.unusable-*")});
  ASSERT_EQ(aside.size(), 2) << aside.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(aside[1].endsWith(QStringLiteral("-wal")));
  QFile kept(f.supportFolder() + QLatin1Char('/') + aside[0]);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray(4096, 'z'));
  EXPECT_EQ(store.objectStore()->schemaVersion(), VelmoraPrintSchema::migrations().back().version);
  EXPECT_EQ(store.movedAsidePath(), f.supportFolder() + QLatin1Char('/') + aside[0]);
}

// A store of the current version whose model table is a view over an
// endless recursive query: read, it would never return. Its schema is not
// the one the program builds, so it is moved aside like a damaged store.
TEST(SqliteApplicationStoreTest, StoreWithAViewInPlaceOfATableIsMovedAside) {
  StoreFixture f;
  {
    SqliteApplicationStore store(f.supportFolder());
    ASSERT_TRUE(store.open(nullptr));
    store.insertModel()->modelName = QStringLiteral("kept");
    ASSERT_TRUE(store.save(nullptr));
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(f.storePath()).constData(), &db), SQLITE_OK);
    const char* sql =
        "DROP TABLE ZQRNMODEL;"
        "CREATE VIEW ZQRNMODEL AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT n AS Z_PK FROM r;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  SqliteApplicationStore store(f.supportFolder());
  AppError error;
  ASSERT_TRUE(store.open(&error));
  EXPECT_FALSE(store.movedAsidePath().isEmpty());
  EXPECT_TRUE(QFile::exists(store.movedAsidePath()));
  EXPECT_EQ(store.objectStore()->schemaVersion(), VelmoraPrintSchema::migrations().back().version);
}

TEST(SqliteApplicationStoreTest, StoreThatCannotBeOpenedGivesError9999AndIsNotMoved) {
  StoreFixture f;
  // A folder where the store file belongs: nothing can open it.
  QDir().mkpath(f.storePath());
  SqliteApplicationStore store(f.supportFolder());
  AppError error;
  EXPECT_FALSE(store.open(&error));
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(error.code, 9999);
  EXPECT_EQ(error.description, QStringLiteral("Failed to initialize the store"));
  EXPECT_TRUE(QDir(f.storePath()).exists());
  EXPECT_TRUE(QDir(f.supportFolder()).entryList({QStringLiteral("*.unusable-*")}).isEmpty());
  // Nothing opened, nothing to save.
  EXPECT_TRUE(store.save(nullptr));
}

TEST(SqliteApplicationStoreTest, SupportFolderThatIsAFileGivesError101) {
  StoreFixture f;
  QDir().mkpath(QFileInfo(f.supportFolder()).path());
  {
    QFile file(f.supportFolder());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  SqliteApplicationStore store(f.supportFolder());
  AppError error;
  EXPECT_FALSE(store.open(&error));
  EXPECT_EQ(error.code, 101);
  EXPECT_EQ(error.domain, QStringLiteral("YOUR_ERROR_DOMAIN"));
  EXPECT_EQ(error.description,
            QStringLiteral("Expected a folder to store application data, found a file (%1).").arg(f.supportFolder()));
}

// A store of the first schema learns where its rows came from as far as
// it can tell: a cloud row still without its file is the sync's own; a
// cloud row with its file may be a model uploaded from here and stays
// unknown, as does every local row.
TEST(SqliteApplicationStoreTest, TheFirstSchemaMigratesWithTheOriginsItCanTell) {
  StoreFixture f;
  QDir().mkpath(f.supportFolder());
  {
    ObjectStore first(f.storePath(), {VelmoraPrintSchema::migrations().front()});
    ASSERT_EQ(first.open(nullptr), ObjectStore::OpenStatus::Opened);
    const QString insert = QStringLiteral(
        "INSERT INTO ZQRNMODEL (\"modelName\", \"isFromCloud\", \"modelPath\", \"isModelPresent\") VALUES (?, ?, ?, "
        "?)");
    ASSERT_TRUE(first.execute(insert, {QStringLiteral("waiting"), 1, QVariant(), QVariant()}));
    ASSERT_TRUE(first.execute(insert, {QStringLiteral("absent"), 1, QStringLiteral("/m/a.stl"), 0}));
    ASSERT_TRUE(first.execute(insert, {QStringLiteral("present"), 1, QStringLiteral("/m/p.stl"), 1}));
    ASSERT_TRUE(first.execute(insert, {QStringLiteral("local"), 0, QStringLiteral("/m/l.stl"), 1}));
    ASSERT_TRUE(first.save(nullptr));
  }
  SqliteApplicationStore store(f.supportFolder());
  ASSERT_TRUE(store.open(nullptr));
  EXPECT_EQ(store.objectStore()->schemaVersion(), VelmoraPrintSchema::migrations().back().version);
  QStringList origins;
  for (const auto& row : store.fetchModels(StoreFetch(), nullptr).value_or(QList<std::shared_ptr<QRNModel>>())) {
    origins.append(row->description() + QLatin1Char(' ') +
                   (row->modelOrigin.has_value() ? QString::number(*row->modelOrigin) : QStringLiteral("-")));
  }
  origins.sort();
  EXPECT_EQ(origins, (QStringList{"absent 1", "local -", "present -", "waiting 1"}));
}

// A durable save is on the disk when it returns; a save of the usual kind
// waits for the log's next checkpoint.
TEST(SqliteApplicationStoreTest, ADurableSaveOfARowReachesTheDiskWhereOthersWaitForTheCheckpoint) {
  StoreFixture f;
  LogSyncCounter disk;
  SqliteApplicationStore store(f.supportFolder());
  ASSERT_TRUE(store.open(nullptr));
  auto row = store.insertModel();
  row->modelName = QStringLiteral("first");
  ASSERT_TRUE(store.save(nullptr));
  const int before = disk.syncs();
  row->modelName = QStringLiteral("second");
  ASSERT_TRUE(store.saveModel(row, nullptr));
  store.insertModel()->modelName = QStringLiteral("another");
  ASSERT_TRUE(store.save(nullptr));
  EXPECT_EQ(disk.syncs(), before);
  row->modelName = QStringLiteral("marked");
  ASSERT_TRUE(store.saveModel(row, nullptr, ShelfRepository::Durability::Durable));
  EXPECT_GT(disk.syncs(), before);
}

}  // namespace
