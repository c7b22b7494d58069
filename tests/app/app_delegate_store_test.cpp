/*
 * Runs the launch delegate over a folder on disk and checks how it creates, replaces or refuses
 * its persistent store, then checks when its state counts as having a current printer. A store
 * test lays out the support folder first, makes the delegate through the fixture, calls
 * createPersistentStoreCoordinator and looks at the files that are left. Failures are read in two
 * places: the error argument of that call and the alerts the fixture records.
 */
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/app_fakes.h"
#include "tests/app/temp_folder.h"

namespace {

QString storePath(const LaunchFixture& fixture) {
  return fixture.supportFolder + QStringLiteral("/Velmora_Print.storedata");
}

TEST(AppDelegateStoreTest, CreatesTheFolderAndTheStoreAndSavesChanges) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  // The fixture makes the resources folder but not the support folder, so the store can only open
  // if the delegate creates its own folder.
  auto delegate = fixture.makeDelegate();
  AppError error;
  ASSERT_TRUE(delegate->createPersistentStoreCoordinator(&error));
  EXPECT_FALSE(error.isSet());
  QRNObjectStore* store = delegate->managedObjectContext();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->execute(QStringLiteral("CREATE TABLE t (v TEXT)")));
  ASSERT_TRUE(store->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("kept")}));
  ASSERT_TRUE(store->save(nullptr));
  EXPECT_TRUE(QFile::exists(storePath(fixture)));
}

TEST(AppDelegateStoreTest, UnusableStoreIsMovedAsideWithItsLogAndANewOneOpens) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  QDir().mkpath(fixture.supportFolder);
  for (const char* suffix : {"", "-wal"}) {
    QFile file(storePath(fixture) + QLatin1String(suffix));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four kilobytes of one letter are no database, so the file exists but cannot be opened as a
    // store.
    file.write(QByteArray(4096, 'z'));
  }
  auto delegate = fixture.makeDelegate();
  AppError error;
  ASSERT_TRUE(delegate->createPersistentStoreCoordinator(&error));
  const QStringList aside =
      QDir(fixture.supportFolder).entryList({QStringLiteral("Velmora_Print.storedata.unusable-*")});
  // The assertion has to stop the test here, because the lines below index the list. QDir sorts by
  // name, so the shorter store name comes before the same name with -wal.
  ASSERT_EQ(aside.size(), 2) << aside.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(aside[1].endsWith(QStringLiteral("-wal")));
  QFile kept(fixture.supportFolder + QLatin1Char('/') + aside[0]);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The old bytes must survive the move unchanged; only the name differs.
  EXPECT_EQ(kept.readAll(), QByteArray(4096, 'z'));
  EXPECT_EQ(delegate->persistentStoreCoordinator()->schemaVersion(), 0);
}

TEST(AppDelegateStoreTest, StoreThatCannotBeOpenedGivesError9999AndIsNotMoved) {
  TempFolder folder;
  LaunchFixture fixture(folder.path());
  // A folder where the store file belongs: nothing can open it.
  QDir().mkpath(storePath(fixture));
  auto delegate = fixture.makeDelegate();
  AppError error;
  EXPECT_FALSE(delegate->createPersistentStoreCoordinator(&error));
  EXPECT_EQ(error.code, 9999);
  EXPECT_EQ(error.description, QStringLiteral("Failed to initialize the store"));
  EXPECT_TRUE(QDir(storePath(fixture)).exists());
  EXPECT_TRUE(QDir(fixture.supportFolder).entryList({QStringLiteral("*.unusable-*")}).isEmpty());

  // Asking for the store then shows the same error each time.
  EXPECT_EQ(delegate->managedObjectContext(), nullptr);
  EXPECT_EQ(delegate->managedObjectContext(), nullptr);
  // Two requests give two alerts. The direct call above handed its error back through the argument
  // and showed none, or there would be three.
  ASSERT_EQ(fixture.alerts.errors.size(), 2u);
  EXPECT_EQ(fixture.alerts.errors[0].code, 9999);
  EXPECT_EQ(fixture.alerts.errors[0].failureReason, QStringLiteral("There was an error building up the data file."));
}

TEST(AppDelegateStateTest, CurrentPrinterIndexOutsideThePrinterListMeansNoPrinter) {
  AppDelegateState state;
  // Null entries are enough, since only the index is compared with the length of the list.
  state.printers = {nullptr, nullptr};
  struct Case {
    int index;
    bool current;
  };
  // With two printers the valid indexes are 0 and 1; 2 is the first one past the end, and negative
  // values count as no printer.
  const Case cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}, {-2, false}, {100, false}};
  for (const Case& c : cases) {
    state.currentPrinterIndex = c.index;
    EXPECT_EQ(state.hasCurrentPrinter(), c.current) << c.index;
  }
  state.printers.clear();
  state.currentPrinterIndex = 0;
  EXPECT_FALSE(state.hasCurrentPrinter());
  EXPECT_EQ(state.currentPrinterModel(), nullptr);
}

}  // namespace
