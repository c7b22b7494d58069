// The shelf across sessions: models added, the program quit (or ended
// without saving: a crash, a power cut) and started again over the same
// support folder, the same shelf listed; and what the cloud sync then still
// does: a sign-in after a sign-out syncs, a model added is sent, a print
// file downloaded has its header read.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/account/SessionFlow.h"
#include "app/core/account/SessionView.h"
#include "app/core/account/SharedLoginState.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shelf/VPSyncService.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_cloud_shelf.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/recording_sync_observer.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/qt_wait.h"

namespace {

using CallKind = FakeCloudShelf::Call::Kind;

// One session of the application's shelf over the fixture's store, syncing
// through `sync` when one is given.
struct Session {
  explicit Session(ShelfStoreFixture& store, ShelfSync* sync = nullptr, const PrintFileHeader& header = {})
      : store(store) {
    packer.header = header;
    importer = store.makeImporter(store.alerts, &packer);
    ShelfViewController::Context context;
    context.storage = store.storage.get();
    context.importer = importer.get();
    context.alerts = &store.alerts;
    context.host = &host;
    context.sync = sync;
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

// A session whose shelf syncs with the fake cloud, with the main window's
// session flow: a sign-in syncs the shelf, a logout reloads it.
struct CloudSession : SessionView {
  CloudSession(ShelfStoreFixture& store, FakeCloudShelf& cloud, Account* account = nullptr,
               const PrintFileHeader& header = {})
      : cloud(cloud),
        sync(std::make_unique<VPSyncService>(
            VPSyncService::Context{store.storage.get(), &cloud, nullptr, nullptr, store.resources(), 2})) {
    sync->subscribeForSyncCallbacks(&observer);
    if (account)
      flow = std::make_unique<SessionFlow>(
          SessionFlow::Context{account, nullptr, &store.alerts, nullptr, store.storage.get()}, *this);
    session = std::make_unique<Session>(store, sync.get(), header);
  }
  ~CloudSession() override {
    flow.reset();
    session.reset();
    // The flow published the login; the next test starts without one.
    SharedLoginState::getSharedInstance() = SharedLoginState();
  }
  // Lists asked for so far.
  std::size_t lists() const { return cloud.of(CallKind::List).size(); }
  // Answers every list open with `list`, until none is.
  void answerLists(const CloudCreationList& list = {}) {
    for (auto open = cloud.of(CallKind::List, true); !open.empty(); open = cloud.of(CallKind::List, true)) {
      FakeCloudShelf::answerList(open.front(), list);
    }
  }
  std::vector<std::shared_ptr<FakeCloudShelf::Call>> uploads() const { return cloud.of(CallKind::Upload); }
  std::shared_ptr<QRNModel> shelfRow(const char* name) const {
    for (const auto& row : session->shelf->shelfModels()) {
      if (row->description() == QLatin1String(name)) return row;
    }
    return nullptr;
  }

  // SessionView: the main window's shelf does what the flow asks of it.
  SignInWindow* loginWindow() override { return nullptr; }
  bool isLoginWindowOpen() const override { return false; }
  bool isLoginWindowFromStartup() const override { return false; }
  void markLoginWindowOpen(bool) override {}
  void runLoginWindow() override {}
  void dismissLoginWindow() override {}
  void refreshWebPages() override {}
  void showInternetReachable(bool) override {}
  void skipShelfStartPage() override {}
  void showShelfAfterStartPage() override {}
  void syncShelf() override { session->shelf->syncShelfWithVelmora(); }
  void reloadShelf() override { session->shelf->reloadShelf(); }
  void refreshAccountEntry() override {}

  FakeCloudShelf& cloud;
  RecordingSyncObserver observer;
  std::unique_ptr<VPSyncService> sync;
  std::unique_ptr<Session> session;
  std::unique_ptr<SessionFlow> flow;
};

CloudCreationList listOf(const char* name, const char* fileName) {
  CloudCreationRecord record;
  record.modelReference = QStringLiteral("c-1");
  record.modelName = QLatin1String(name);
  record.modelFileName = QLatin1String(fileName);
  record.modelFileReference = QStringLiteral("f-1");
  CloudCreationList list;
  list.creations.append(record);
  return list;
}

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

// Signing out marks the shelf's cloud copy out of date where the sync reads
// it: the next sign-in syncs, whoever signs in, also when the program
// started again in between.
TEST(ShelfRestartTest, ASignInAfterASignOutSyncsTheShelfAlsoAfterARestart) {
  FakeAccount account;
  ShelfStoreFixture f;
  f.account = &account;
  f.reopen();
  FakeCloudShelf cloud;
  const auto signIn = [&](CloudSession& s, const char* user) {
    account.loggedIn = true;
    account.user = QLatin1String(user);
    s.flow->didSucceedLoginWithUserName(account.user);
  };
  // As the account's logout does it: the user's contents, the login, then
  // the observers.
  const auto signOut = [&](CloudSession& s) {
    f.storage->deleteCurrentUserContents(false);
    account.loggedIn = false;
    account.user.clear();
    s.flow->didFinishLogout();
  };

  auto s = std::make_unique<CloudSession>(f, cloud, &account);
  signIn(*s, "ann");
  s->answerLists(listOf("Vase", "vase.stl"));
  const auto download = cloud.downloads(true).front();
  QFile(download->download.targetPath).open(QIODevice::WriteOnly);
  FakeCloudShelf::answerDownload(download, CloudDownloadOutcome::Downloaded);
  ASSERT_EQ(s->observer.events.last(), QStringLiteral("finished"));
  ASSERT_EQ(s->lists(), 1u);

  signOut(*s);
  signIn(*s, "bob");
  EXPECT_FALSE(s->observer.events.contains(QStringLiteral("refused")));
  ASSERT_EQ(s->lists(), 2u);
  s->answerLists();
  EXPECT_EQ(s->observer.events.last(), QStringLiteral("finished"));

  // Signed out, the program ends, and the same user signs in in the next.
  signOut(*s);
  s.reset();
  f.reopen();
  s = std::make_unique<CloudSession>(f, cloud, &account);
  signIn(*s, "bob");
  EXPECT_EQ(s->observer.events, (QStringList{"start"}));
  EXPECT_EQ(s->lists(), 3u);
}

// A model's row is stored at once; its picture is drawn later, and only a
// model with its picture is sent. The program ends before the picture is
// drawn, or after it is drawn but before the drawing run has ended: either
// way the next run sends the model, once.
TEST(ShelfRestartTest, AModelAddedIsSentAfterARestartWhateverItsPictureHadCome) {
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "not drawn");
    ShelfStoreFixture f;
    f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("token"), QStringLiteral("secret"));
    FakeCloudShelf cloud;
    {
      CloudSession s(f, cloud);
      s.answerLists();
      ASSERT_EQ(s.observer.events.last(), QStringLiteral("finished"));
      s.session->add("gear.stl");
      if (drawn) {
        const auto gear = s.shelfRow("gear");
        ASSERT_NE(gear, nullptr);
        gear->modelThumbnailPath = f.support() + QStringLiteral("/Thumbnails/gear.png");
        gear->isThumbnailGenerated = true;
        s.session->shelf->didFinishThumbnailForModel(gear);
      }
      // The program ends here.
    }
    f.reopen();
    CloudSession s(f, cloud);
    s.answerLists();
    s.session->thumbnails.drawAll(f.support() + QStringLiteral("/Thumbnails"));
    s.answerLists();
    ASSERT_EQ(s.uploads().size(), 1u);
    EXPECT_EQ(s.uploads()[0]->upload.modelName, QStringLiteral("gear"));
    FakeCloudShelf::answerUpload(s.uploads()[0], QStringLiteral("c-gear"));
    EXPECT_EQ(s.observer.events.last(), QStringLiteral("finished"));
  }
}

// A downloaded print file's row is saved before its header is read; the
// program ends in between. The next run reads it: previews, print time and
// materials, and draws no placeholder in their stead.
TEST(ShelfRestartTest, APrintFileDownloadedIsReadAfterARestartIfItsHeaderWasNot) {
  ShelfStoreFixture f;
  f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("token"), QStringLiteral("secret"));
  FakeCloudShelf cloud;
  {
    CloudSession s(f, cloud);
    s.answerLists(listOf("Bracket", "bracket.korvo3"));
    const auto download = cloud.downloads(true).front();
    QFile file(download->download.targetPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("print file");
    file.close();
    FakeCloudShelf::answerDownload(download, CloudDownloadOutcome::Downloaded);
    ASSERT_EQ(s.observer.events.last(), QStringLiteral("finished"));
    // The program ends before the header's answer comes.
  }
  f.reopen();
  QString read;
  {
    PrintFileHeader header;
    header.printTime = 95;
    header.materialCodeE1 = 132;
    CloudSession s(f, cloud, nullptr, header);
    const auto bracket = s.shelfRow("Bracket");
    ASSERT_NE(bracket, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bracket->korvoPrintTime.has_value(); }));
    s.session->thumbnails.drawAll(f.support() + QStringLiteral("/Thumbnails"));
    read = s.session->cells().join(QLatin1Char('\n'));
    EXPECT_EQ(bracket->korvoPrintTime, 95);
    EXPECT_TRUE(bracket->isThumbnailGenerated);
    EXPECT_EQ(bracket->material1, CartridgeModel::getColorNameFromCode(132));
    EXPECT_FALSE(bracket->material1.value_or(QString()).isEmpty());
    EXPECT_TRUE(bracket->isKorvoPrintFile.value_or(false));
    EXPECT_EQ(bracket->modelThumbnailPath, bracket->isometricThumbnailPath);
    EXPECT_TRUE(QFileInfo::exists(bracket->modelThumbnailPath.value_or(QString())));
  }
  // And so it stays.
  f.reopen();
  Session again(f);
  EXPECT_EQ(again.cells().join(QLatin1Char('\n')), read);
  EXPECT_TRUE(read.contains(QStringLiteral("Bracket | ") + f.support() + QStringLiteral("/Thumbnails/")))
      << read.toStdString();
  EXPECT_EQ(again.packer.requests, QStringList{}) << "read once";
  const auto rows = f.storage->retrieveModelsFromDatabase();
  const auto stored =
      std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->isKorvoFile.value_or(false); });
  ASSERT_NE(stored, rows.end());
  EXPECT_EQ((*stored)->korvoPrintTime, 95);
}

}  // namespace
