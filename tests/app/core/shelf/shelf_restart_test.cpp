// The shelf across sessions: models added, the program quit and started
// again over the same support folder, the same shelf listed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfViewController.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/shelf_fakes.h"

namespace {

// One session of the application's shelf over the fixture's store.
struct Session {
  explicit Session(ShelfStoreFixture& store) : store(store) {
    importer = store.makeImporter(store.alerts, &packer);
    ShelfViewController::Context context;
    context.storage = store.storage.get();
    context.importer = importer.get();
    context.alerts = &store.alerts;
    context.host = &host;
    context.thumbnails = &thumbnails;
    context.schedule = [](int, std::function<void()> work) { work(); };
    shelf = std::make_unique<ShelfViewController>(std::move(context));
    shelf->awakeFromNib();
  }
  void add(const char* name) {
    // A model is added at once.
    std::shared_ptr<QRNModel> row;
    shelf->addLocalFileToShelf(store.file(QStringLiteral("desktop/") + QLatin1String(name)), true,
                               [&row](const std::shared_ptr<QRNModel>& added) { row = added; });
    ASSERT_NE(row, nullptr);
  }
  // What the user sees of each cell, in order.
  QStringList cells() const {
    QStringList out;
    for (const auto& row : shelf->shelfModels()) {
      out.append(QStringLiteral("%1 | %2 | %3 x %4 x %5")
                     .arg(row->description(), row->modelThumbnailPath.value_or(QStringLiteral("-")))
                     .arg(row->geometryExtentsX.value_or(-1))
                     .arg(row->geometryExtentsY.value_or(-1))
                     .arg(row->geometryExtentsZ.value_or(-1)));
    }
    return out;
  }
  // Quitting saves the store when it has changes.
  bool quit() { return !store.storage->hasChanges() || store.storage->save(nullptr); }

  ShelfStoreFixture& store;
  FakePrintFilePacker packer;
  FakeShelfHost host;
  FakeShelfThumbnails thumbnails;
  std::unique_ptr<ShelfFileImporter> importer;
  std::unique_ptr<ShelfViewController> shelf;
};

void failCommits(ShelfStoreFixture& f, bool fail) {
  int (*refuse)(void*) = [](void*) { return 1; };
  sqlite3_commit_hook(f.store->objectStore()->handle(), fail ? refuse : nullptr, nullptr);
}

TEST(ShelfRestartTest, TheSameShelfAfterQuittingAndStartingAgain) {
  ShelfStoreFixture f;
  QStringList before;
  {
    Session session(f);
    session.add("gear.stl");
    session.add("Vase%20two.obj");
    session.add("bracket.ply");
    session.thumbnails.drawAll(f.support() + QStringLiteral("/Thumbnails"));
    before = session.cells();
    ASSERT_EQ(before.size(), 5) << before.join(QLatin1Char('\n')).toStdString();  // the two samples too
    EXPECT_TRUE(session.quit());
  }
  f.reopen();
  Session again(f);
  EXPECT_EQ(again.cells(), before);
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(ShelfRestartTest, AFailedSaveLosesNothingOnceASaveSucceeds) {
  ShelfStoreFixture f;
  QStringList before;
  {
    Session session(f);
    session.add("gear.stl");
    failCommits(f, true);
    // Every change of this stretch fails to save, and still shows.
    session.add("late.stl");
    session.thumbnails.drawAll(f.support() + QStringLiteral("/Thumbnails"));
    PrintPreviewViewController::Context context;
    context.storage = f.storage.get();
    context.shelf = session.shelf.get();
    context.alerts = &f.alerts;
    PrintPreviewViewController details(context);
    std::shared_ptr<QRNModel> gear;
    for (const auto& row : session.shelf->shelfModels()) {
      if (row->description() == QLatin1String("gear")) gear = row;
    }
    details.initializeModelDetailView({gear});
    f.alerts.names = {QStringLiteral("renamed while the disk was full")};
    details.renameModels();
    EXPECT_TRUE(f.storage->hasChanges());
    EXPECT_FALSE(session.quit());
    before = session.cells();
    EXPECT_TRUE(before.join(QLatin1Char('\n')).contains(QStringLiteral("renamed while the disk was full")));
    EXPECT_TRUE(before.join(QLatin1Char('\n')).contains(QStringLiteral("late")));
    failCommits(f, false);
    EXPECT_TRUE(session.quit());
  }
  f.reopen();
  Session again(f);
  EXPECT_EQ(again.cells(), before);
}

TEST(ShelfRestartTest, ADamagedStoreIsMovedAsideAndTheUserIsTold) {
  ShelfStoreFixture f;
  {
    Session session(f);
    session.add("gear.stl");
    EXPECT_TRUE(session.quit());
  }
  f.storage.reset();
  f.store.reset();
  const QString path = f.support() + QStringLiteral("/Velmora_Print.storedata");
  {
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.write(QByteArray(100, '\x7f'));
    QFile wal(path + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write("log");
    QFile shm(path + QStringLiteral("-shm"));
    ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
  }
  f.reopen();
  ASSERT_TRUE(f.opened) << f.openError.failureReason.toStdString();
  const QStringList aside = QDir(f.support()).entryList({QStringLiteral("Velmora_Print.storedata.unusable-*")});
  EXPECT_EQ(aside.size(), 3) << aside.join(QLatin1Char(' ')).toStdString();
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Your shelf could not be read"));
  EXPECT_TRUE(f.alerts.asked[0].informativeText.contains(aside.value(0)));
  // A fresh store: the samples of a first launch, nothing of before.
  Session again(f);
  EXPECT_EQ(again.shelf->shelfModels().size(), 2);
  // The copied model file itself is still in the user's folder.
  EXPECT_TRUE(QFile::exists(f.support() + QStringLiteral("/PublicModels/gear.stl")));
}

}  // namespace
