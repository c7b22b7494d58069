/*
 * Runs a SQLite-backed store against real files, each test in a temporary folder of its own. A
 * store is built from a path and a list of migrations, is opened, and then takes statements whose
 * changes reach the file only through a save. Opening the same path again is how the tests see
 * what was really written. The failure tests tell content that cannot be used from a path that
 * cannot be reached, and the last one checks that a store's companion files move with it.
 */
#include "app/adapters/store/ObjectStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/temp_folder.h"

namespace {

// The steps stand in reverse order: version 2 alters the table that version 1 creates, so opening
// works only if they are applied by version and not by position.
const std::vector<StoreMigration> kTwoSteps = {
    {2, QStringLiteral("ALTER TABLE model ADD COLUMN name TEXT")},
    {1, QStringLiteral("CREATE TABLE model (id INTEGER PRIMARY KEY, path TEXT NOT NULL)")},
};

TEST(ObjectStoreTest, MigratesInOrderAndKeepsSavedChangesOnly) {
  TempFolder folder;
  const QString path = folder.file(QStringLiteral("store.storedata"));
  {
    // This scope ends the first store before the file is opened again, so the rows read further
    // down come from the disk.
    ObjectStore store(path, kTwoSteps);
    QString message;
    ASSERT_EQ(store.open(&message), ObjectStore::OpenStatus::Opened) << message.toStdString();
    EXPECT_EQ(store.schemaVersion(), 2);
    // A quote in a value is data, never SQL.
    ASSERT_TRUE(store.execute(QStringLiteral("INSERT INTO model (path, name) VALUES (?, ?)"),
                              {QStringLiteral("/a'b.stl"), QStringLiteral("x'); DROP TABLE model; --")}));
    EXPECT_TRUE(store.hasChanges());
    ASSERT_TRUE(store.save(&message));
    EXPECT_FALSE(store.hasChanges());
    ASSERT_TRUE(store.execute(QStringLiteral("INSERT INTO model (path) VALUES (?)"), {QStringLiteral("/unsaved")}));
  }  // closing drops the unsaved row
  // The file is already at version 2, so both steps must be skipped: a second CREATE TABLE model
  // would fail.
  ObjectStore reopened(path, kTwoSteps);
  ASSERT_EQ(reopened.open(nullptr), ObjectStore::OpenStatus::Opened);
  QList<QVariantList> rows;
  ASSERT_TRUE(reopened.query(QStringLiteral("SELECT path, name FROM model"), {},
                             [&](const QVariantList& row) { rows.append(row); }));
  // Two rows were inserted and one was saved. The ASSERT also keeps the indexing below from
  // reaching into an empty list.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("/a'b.stl"));
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("x'); DROP TABLE model; --"));
}

// Statements are kept prepared by their text: the same text run again
// inside its own rows, and more texts than are kept, still give the rows
// asked for, before and after a reopening.
TEST(ObjectStoreTest, StatementsKeptPreparedAnswerLikeFreshOnes) {
  TempFolder folder;
  const QString path = folder.file(QStringLiteral("store.storedata"));
  const QString insert = QStringLiteral("INSERT INTO model (path, name) VALUES (?, ?)");
  const QString byPath = QStringLiteral("SELECT name FROM model WHERE path = ?");
  ObjectStore store(path, kTwoSteps);
  ASSERT_EQ(store.open(nullptr), ObjectStore::OpenStatus::Opened);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(store.execute(insert, {QStringLiteral("/%1").arg(i), QStringLiteral("n%1").arg(i)}));
  }
  // Too few parameters fail and leave the statement fit for the next run.
  EXPECT_FALSE(store.execute(insert, {QStringLiteral("/x")}));
  ASSERT_TRUE(store.save(nullptr));

  QStringList pairs;
  // The outer row is read only after the inner query has run with the same text. If both shared
  // one statement, the inner run would rebind it from /0 to /2 under the outer one.
  ASSERT_TRUE(store.query(byPath, {QStringLiteral("/0")}, [&](const QVariantList& outer) {
    // A failed ASSERT in here leaves only the lambda, not the test.
    ASSERT_TRUE(store.query(byPath, {QStringLiteral("/2")}, [&](const QVariantList& inner) {
      pairs.append(outer[0].toString() + inner[0].toString());
    }));
  }));
  EXPECT_EQ(pairs, QStringList{QStringLiteral("n0n2")});

  // Many texts: each still answers.
  for (int i = 0; i < 100; ++i) {
    // No count can be -1, so this value remaining means that no row was delivered.
    int rows = -1;
    // The number is written into the text and not bound, which makes each turn a different
    // statement. With three rows saved, i = 5 must give 8.
    ASSERT_TRUE(store.query(QStringLiteral("SELECT count(*) + %1 FROM model").arg(i), {},
                            [&](const QVariantList& row) { rows = row[0].toInt(); }));
    EXPECT_EQ(rows, 3 + i);
  }
  // A prepared statement belongs to its connection, so the byPath text used above has to be
  // prepared anew after this.
  store.close();
  ASSERT_EQ(store.open(nullptr), ObjectStore::OpenStatus::Opened);
  QStringList names;
  ASSERT_TRUE(
      store.query(byPath, {QStringLiteral("/1")}, [&](const QVariantList& row) { names.append(row[0].toString()); }));
  EXPECT_EQ(names, QStringList{QStringLiteral("n1")});
}

TEST(ObjectStoreTest, TellsUnusableStoresFromFilesItCannotReach) {
  TempFolder folder;
  // Not a database.
  const QString garbage = folder.file(QStringLiteral("garbage.storedata"));
  {
    // The file closes at the end of this scope, which writes out buffered bytes before the store
    // reads them.
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
  }
  EXPECT_EQ(ObjectStore(garbage, kTwoSteps).open(nullptr), ObjectStore::OpenStatus::Unusable);

  // Made by a newer program: its schema cannot be taken back.
  const QString newer = folder.file(QStringLiteral("newer.storedata"));
  {
    ObjectStore store(newer, kTwoSteps);
    ASSERT_EQ(store.open(nullptr), ObjectStore::OpenStatus::Opened);
    // SQLite keeps user_version in the database itself. The highest known step is 2, so 9 stands
    // for a later schema.
    ASSERT_TRUE(store.execute(QStringLiteral("PRAGMA user_version = 9")));
    ASSERT_TRUE(store.save(nullptr));
  }
  EXPECT_EQ(ObjectStore(newer, kTwoSteps).open(nullptr), ObjectStore::OpenStatus::Unusable);

  // A step that fails on the stored data.
  const std::vector<StoreMigration> broken = {{1, QStringLiteral("CREATE TABLE nonsense (")}};
  // The SQL breaks off after the bracket, so the step fails even on a new, empty database.
  EXPECT_EQ(ObjectStore(folder.file(QStringLiteral("broken.storedata")), broken).open(nullptr),
            ObjectStore::OpenStatus::Unusable);

  // A folder without the store's parent: nothing to move aside.
  QString message;
  // SQLite creates a missing file but not a missing folder.
  EXPECT_EQ(ObjectStore(folder.file(QStringLiteral("missing/store.storedata")), kTwoSteps).open(&message),
            ObjectStore::OpenStatus::Failed);
  EXPECT_FALSE(message.isEmpty());
}

TEST(ObjectStoreTest, MovingAsideTakesTheWriteAheadLogAlong) {
  TempFolder folder;
  const QString path = folder.file(QStringLiteral("Velmora_Print.storedata"));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    QFile file(path + QLatin1String(suffix));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(suffix);
  }
  // The result is the main file's new path, or empty on failure. The log must keep its suffix
  // after the new name, because SQLite looks for it at the database's path plus -wal.
  const QString aside = ObjectStore::moveAside(path, nullptr);
  ASSERT_FALSE(aside.isEmpty());
  EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".unusable-")));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
  EXPECT_TRUE(QFile::exists(aside));
  EXPECT_TRUE(QFile::exists(aside + QStringLiteral("-wal")));
  EXPECT_TRUE(QFile::exists(aside + QStringLiteral("-shm")));
}

}  // namespace
