// The shelf sync over a scripted cloud and a real store: what a sync
// downloads, uploads, keeps and deletes, how many downloads run at once,
// when it ends (also with two syncs at once and with transfers of an
// earlier sync still running), and what losing the network does.
#include "app/core/shelf/VPSyncService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/app/adapters/store/log_sync_counter.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_cloud_shelf.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/recording_sync_observer.h"
#include "tests/app/qt_wait.h"

namespace {

using CallKind = FakeCloudShelf::Call::Kind;

CloudCreationRecord creation(int n) {
  CloudCreationRecord record;
  record.modelReference = QStringLiteral("c-%1").arg(n);
  record.modelName = QStringLiteral("Model %1").arg(n);
  record.modelFileName = QStringLiteral("m-%1.stl").arg(n);
  record.modelFileReference = QStringLiteral("f-%1").arg(n);
  // No local model of the tests is of that size.
  record.modelFileSize = QString::number(1000 + n);
  return record;
}

CloudCreationList account(int count, bool complete = true) {
  CloudCreationList list;
  for (int n = 1; n <= count; ++n) list.creations.append(creation(n));
  list.complete = complete;
  return list;
}

struct SyncFixture {
  explicit SyncFixture(int width = 3) {
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("token"), QStringLiteral("secret"));
    sync = std::make_unique<VPSyncService>(
        VPSyncService::Context{store.storage.get(), &cloud, &network, nullptr, store.resources(), width});
    sync->subscribeForSyncCallbacks(&observer);
  }
  void start() {
    store.storage->syncCloudDataEnabled(true);
    sync->startSyncService();
  }
  std::shared_ptr<FakeCloudShelf::Call> lastList() const { return cloud.of(CallKind::List).back(); }
  // Answers every open download as downloaded, writing its file first.
  void downloadAll() {
    for (auto open = cloud.downloads(true); !open.empty(); open = cloud.downloads(true)) {
      for (const auto& call : open) {
        QFile file(call->download.targetPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        FakeCloudShelf::answerDownload(call, CloudDownloadOutcome::Downloaded);
      }
    }
  }
  QString userFolder() { return store.storage->getCurrentUserDirectory(); }
  // Writes a model file of the creation into the user's folder: `bytes`
  // empty leaves an empty file.
  QString putModelFile(const char* reference, const char* fileName, const QByteArray& bytes = "solid") {
    const QString path =
        VPSyncService::cloudModelFilePath(userFolder(), QString::fromLatin1(reference), QString::fromLatin1(fileName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A local model of the user, ready to upload.
  std::shared_ptr<QRNModel> localModel(const QString& name) {
    auto row = store.row(name, QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("local/") + name + QStringLiteral(".stl"));
    store.storage->saveChanges();
    return row;
  }

  ShelfStoreFixture store;
  FakeCloudShelf cloud;
  FakeReachability network;
  RecordingSyncObserver observer;
  std::unique_ptr<VPSyncService> sync;
};

TEST(VPSyncServiceTest, AnAccountSyncsIntoRowsAndDownloadsTheMissingFilesSeveralAtATime) {
  SyncFixture f(3);
  // One creation's file is already in the user's folder: no transfer. An
  // empty one (a download whose data never reached the disk) is no model.
  f.putModelFile("c-2", "m-2.stl");
  const QString empty = f.putModelFile("c-4", "m-4.stl", QByteArray());

  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(8));
  EXPECT_EQ(f.store.storage->retrieveModelsFromDatabase().size(), 8);
  EXPECT_EQ(f.observer.events.mid(0, 3),
            (QStringList{"start", "downloaded Model 2", "loaded 8"}));  // found during the scan
  ASSERT_EQ(f.cloud.downloads().size(), 3u);
  EXPECT_EQ(f.cloud.downloads()[2]->download.targetPath, empty);
  EXPECT_EQ(f.sync->numberOfDownloadRemaining(), 7);

  // Each download that ends lets the next one start; never more than three.
  std::size_t most = 0;
  while (!f.cloud.downloads(true).empty()) {
    most = std::max(most, f.cloud.downloads(true).size());
    auto call = f.cloud.downloads(true).front();
    QFile(call->download.targetPath).open(QIODevice::WriteOnly);
    FakeCloudShelf::answerDownload(call, CloudDownloadOutcome::Downloaded);
  }
  EXPECT_EQ(most, 3u);
  EXPECT_EQ(f.cloud.downloads().size(), 7u);
  EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
  EXPECT_FALSE(f.sync->isSyncing());
  for (const auto& row : f.store.storage->retrieveModelsFromDatabase()) {
    EXPECT_TRUE(row->isModelPresent.value_or(false)) << row->description().toStdString();
    EXPECT_TRUE(row->isFromCloud.value_or(false));
    EXPECT_TRUE(QFileInfo::exists(*row->modelPath));
  }

  // Recorded as in step: the next start is refused until the shelf asks.
  f.observer.events.clear();
  f.sync->startSyncService();
  EXPECT_EQ(f.observer.events, QStringList{"refused"});
  // Asked again: the files are all there, nothing is fetched.
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(8));
  EXPECT_EQ(f.cloud.downloads().size(), 7u);
  EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
}

TEST(VPSyncServiceTest, FailedDownloadsAndListsAreToldAndTheSyncStillEnds) {
  SyncFixture f(2);
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(2));
  FakeCloudShelf::answerDownload(f.cloud.downloads()[0], CloudDownloadOutcome::Failed);
  // Signed out meanwhile: the transfer ends without a word but still counts.
  FakeCloudShelf::answerDownload(f.cloud.downloads()[1], CloudDownloadOutcome::Dropped);
  EXPECT_EQ(f.observer.only("download failed|finished"), (QStringList{"download failed Model 1", "finished"}));

  f.observer.events.clear();
  f.start();
  FakeCloudShelf::failList(f.lastList(), QStringLiteral("Invalid response."));
  EXPECT_EQ(f.observer.events, (QStringList{"start", "list failed: Invalid response."}));
  EXPECT_FALSE(f.sync->isSyncing());
}

// The names of the rows whose file is present, as another session of the
// store reads them from the file.
QStringList savedPresentRows(const ShelfStoreFixture& store) {
  SqliteApplicationStore other(store.support());
  EXPECT_TRUE(other.open(nullptr));
  QStringList names;
  for (const auto& row : other.fetchModels(StoreFetch(), nullptr).value_or(QList<std::shared_ptr<QRNModel>>())) {
    if (row->isModelPresent.value_or(false)) names.append(row->modelName.value_or(QString()));
  }
  return names;
}

TEST(VPSyncServiceTest, RowsAreSavedAsTheirFilesAreFoundOrDownloaded) {
  SyncFixture f(2);
  f.putModelFile("c-3", "m-3.stl");
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(3));
  EXPECT_EQ(savedPresentRows(f.store), QStringList{QStringLiteral("Model 3")});
  const auto call = f.cloud.downloads()[0];
  QFile(call->download.targetPath).open(QIODevice::WriteOnly);
  FakeCloudShelf::answerDownload(call, CloudDownloadOutcome::Downloaded);
  ASSERT_TRUE(f.sync->isSyncing());
  EXPECT_EQ(savedPresentRows(f.store), (QStringList{QStringLiteral("Model 1"), QStringLiteral("Model 3")}));
}

TEST(VPSyncServiceTest, OnlyACompleteListRemovesWhatTheCloudNoLongerHolds) {
  for (const bool complete : {false, true}) {
    SyncFixture f;
    f.start();
    FakeCloudShelf::answerList(f.lastList(), account(3));
    f.downloadAll();
    f.start();
    // The service lists one creation and counts three: a list cut short.
    FakeCloudShelf::answerList(f.lastList(), account(1, complete));
    EXPECT_EQ(f.store.storage->retrieveModelsFromDatabase().size(), complete ? 1 : 3) << complete;
    EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
  }
}

// Whatever the cloud lists, a model made here keeps its file: one the list
// has not named since its upload stays as it is, one the list drops after
// naming it comes back as a local model (sent again by a later sync, not by
// the one that saw it go); only a downloaded copy goes, with its file.
TEST(VPSyncServiceTest, ModelsMadeHereOutliveTheCloudsListAndOnlyDownloadedCopiesGo) {
  SyncFixture f;
  const auto vase = f.localModel(QStringLiteral("Vase"));
  const auto cup = f.localModel(QStringLiteral("Cup"));
  const auto syncWith = [&](const CloudCreationList& list) {
    f.start();
    FakeCloudShelf::answerList(f.lastList(), list);
    f.downloadAll();
    for (auto open = f.cloud.of(CallKind::Upload, true); !open.empty(); open = f.cloud.of(CallKind::Upload, true)) {
      FakeCloudShelf::answerUpload(open.front(), QStringLiteral("up-") + open.front()->upload.modelName.toLower());
    }
    EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
  };
  const auto reference = [](const std::shared_ptr<QRNModel>& row) { return row->modelReference.value_or(QString()); };

  syncWith(account(2));
  ASSERT_EQ(f.cloud.of(CallKind::Upload).size(), 2u);
  const QString vaseFile = vase->modelPath.value_or(QString());
  const QString cupFile = cup->modelPath.value_or(QString());
  const QString copyFile =
      VPSyncService::cloudModelFilePath(f.userFolder(), QStringLiteral("c-2"), QStringLiteral("m-2.stl"));
  ASSERT_EQ(reference(vase), QStringLiteral("up-vase"));
  ASSERT_TRUE(QFileInfo(copyFile).isFile());

  // A list that names neither upload yet, and an empty one, keep both.
  for (const CloudCreationList& list : {account(2), CloudCreationList{}}) {
    syncWith(list);
    EXPECT_EQ(f.store.storedNames(), (QStringList{"Cup", "Model 1", "Model 2", "Vase"}));
    for (const auto& row : {vase, cup}) {
      EXPECT_EQ(reference(row), QStringLiteral("up-") + row->description().toLower());
      EXPECT_TRUE(row->isFromCloud.value_or(false));
    }
    EXPECT_TRUE(QFileInfo(vaseFile).isFile());
    EXPECT_TRUE(QFileInfo(cupFile).isFile());
  }

  // The list names the vase, then drops it and the second creation.
  CloudCreationList withVase = account(2);
  withVase.creations.append(creation(9));
  withVase.creations.last().modelReference = QStringLiteral("up-vase");
  syncWith(withVase);
  syncWith(account(1));
  EXPECT_EQ(f.store.storedNames(), (QStringList{"Cup", "Model 1", "Vase"}));
  EXPECT_FALSE(QFileInfo::exists(copyFile));
  EXPECT_FALSE(vase->modelReference.has_value());
  EXPECT_FALSE(vase->isFromCloud.value_or(true));
  EXPECT_EQ(vase->modelPath.value_or(QString()), vaseFile);
  EXPECT_TRUE(QFileInfo(vaseFile).isFile());
  EXPECT_EQ(reference(cup), QStringLiteral("up-cup"));
  EXPECT_TRUE(QFileInfo(cupFile).isFile());
  EXPECT_EQ(f.cloud.of(CallKind::Upload).size(), 2u);
  SqliteApplicationStore saved(f.store.support());
  ASSERT_TRUE(saved.open(nullptr));
  for (const auto& row : saved.fetchModels(StoreFetch(), nullptr).value_or(QList<std::shared_ptr<QRNModel>>())) {
    if (row->description() == QLatin1String("Vase")) {
      EXPECT_FALSE(row->modelReference.has_value());
    }
  }

  // The next sync sends the local vase again.
  syncWith(account(1));
  EXPECT_EQ(f.cloud.of(CallKind::Upload).size(), 3u);
  EXPECT_EQ(reference(vase), QStringLiteral("up-vase"));
  EXPECT_TRUE(QFileInfo(vase->modelPath.value_or(QString())).isFile());
}

TEST(VPSyncServiceTest, LosingTheNetworkEndsTheSyncAndCancelsItsDownloads) {
  SyncFixture f(2);
  f.network.setReachable(false);  // while idle: only logged
  f.network.setReachable(true);
  EXPECT_TRUE(f.observer.events.isEmpty());

  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(5));
  ASSERT_EQ(f.cloud.downloads(true).size(), 2u);
  const auto running = f.cloud.downloads();
  f.network.setReachable(false);
  waitUntil([&] { return running[0]->cancelled && running[1]->cancelled; });
  EXPECT_EQ(f.observer.events.last(),
            QStringLiteral("lost com.dralvik.Velmora.VPSyncService 1 No internet connection"));
  EXPECT_FALSE(f.sync->isSyncing());
  EXPECT_TRUE(running[0]->cancelled && running[1]->cancelled);
  EXPECT_EQ(f.cloud.downloads().size(), 2u) << "queued downloads never start";
  EXPECT_EQ(f.sync->runningDownloads(), 0);
}

// A change of the server environment ends the sync once, with every call
// it made (a list on its way, downloads, the running upload and the waiting
// one); what such a call still answers tells nobody, and the user's models
// wait, as they were, for the next sync.
TEST(VPSyncServiceTest, AServerEnvironmentChangeEndsTheSyncAndEveryCallItMade) {
  SyncFixture f(2);
  const auto vase = f.localModel(QStringLiteral("Vase"));
  const auto cup = f.localModel(QStringLiteral("Cup"));
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(3));
  f.start();
  ASSERT_EQ(f.cloud.downloads(true).size(), 2u);
  ASSERT_EQ(f.cloud.of(CallKind::Upload, true).size(), 1u);
  f.observer.events.clear();

  f.sync->serverEnvironmentChanged();
  const QStringList ended{QStringLiteral("lost com.dralvik.Velmora.VPSyncService 2 The server environment changed")};
  EXPECT_EQ(f.observer.events, ended);
  EXPECT_FALSE(f.sync->isSyncing());
  const auto calls = f.cloud.calls;
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(calls.begin(), calls.end(), [](const auto& call) { return call->cancelled || call->answered; });
  }));
  for (const auto& row : {vase, cup}) {
    EXPECT_FALSE(row->isUploadInProgress) << row->description().toStdString();
    EXPECT_FALSE(row->modelReference.has_value());
  }
  FakeCloudShelf::answerUpload(f.cloud.of(CallKind::Upload).front(), QStringLiteral("late"));
  FakeCloudShelf::answerDownload(f.cloud.downloads().front(), CloudDownloadOutcome::Failed);
  FakeCloudShelf::answerList(f.lastList(), account(1));
  f.sync->serverEnvironmentChanged();  // nothing runs: nobody is told
  EXPECT_EQ(f.observer.events, ended);
  EXPECT_FALSE(vase->modelReference.has_value() || cup->modelReference.has_value());
  EXPECT_EQ(f.cloud.of(CallKind::Upload).size(), 1u);

  // The next sync sends both.
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(3));
  f.downloadAll();
  for (int sent = 0; sent < 2; ++sent) {
    const auto open = f.cloud.of(CallKind::Upload, true);
    ASSERT_EQ(open.size(), 1u);
    FakeCloudShelf::answerUpload(open.front(), QStringLiteral("new-%1").arg(sent));
  }
  EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
  EXPECT_TRUE(vase->modelReference.has_value() && cup->modelReference.has_value());
}

TEST(VPSyncServiceTest, TwoSyncsBackToBackEndOnceAfterEveryTransferTheyWaitFor) {
  SyncFixture f(4);
  f.start();
  const auto first = f.lastList();
  f.start();
  const auto second = f.lastList();
  ASSERT_NE(first, second);

  // The first list's transfers end or run on when the second list comes:
  // the sync goes on while the second start waits for its list.
  FakeCloudShelf::answerList(first, account(2));
  auto firstDownloads = f.cloud.downloads(true);
  ASSERT_EQ(firstDownloads.size(), 2u);
  QFile(firstDownloads[0]->download.targetPath).open(QIODevice::WriteOnly);
  FakeCloudShelf::answerDownload(firstDownloads[0], CloudDownloadOutcome::Downloaded);
  EXPECT_FALSE(f.observer.events.contains(QStringLiteral("finished")));

  // Two more creations in the second list; the fetch still running is
  // counted by it and not made twice.
  FakeCloudShelf::answerList(second, account(4));
  auto open = f.cloud.downloads(true);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(f.cloud.downloads().size(), 4u);
  for (std::size_t i = 0; i < open.size(); ++i) {
    EXPECT_FALSE(f.observer.events.contains(QStringLiteral("finished"))) << i;
    FakeCloudShelf::answerDownload(open[i], CloudDownloadOutcome::Failed);
  }
  EXPECT_EQ(f.observer.events.count(QStringLiteral("finished")), 1);
  EXPECT_EQ(f.observer.events.last(), QStringLiteral("finished"));
}

TEST(VPSyncServiceTest, UploadsGoOneAtATimeAndTheRowFollowsItsRenamedFile) {
  SyncFixture f;
  const auto vase = f.localModel(QStringLiteral("Vase"));
  const auto cup = f.localModel(QStringLiteral("Cup"));
  const auto rejected = f.localModel(QStringLiteral("Bad"));
  // A model the site refused before is not sent again.
  const auto refusedBefore = f.localModel(QStringLiteral("Refused"));
  refusedBefore->isBadFile = true;
  // A model inside the application (the sample) never goes to the cloud.
  auto sample = f.store.row(QStringLiteral("Sample"), {}, false);
  sample->modelPath = f.store.file(QStringLiteral("resources/Sample.stl"));
  // The name an uploaded file takes is already a folder: it cannot move.
  QDir().mkpath(
      VPSyncService::cloudModelFilePath(f.userFolder(), QStringLiteral("new-cup"), QStringLiteral("Cup.stl")));

  f.start();
  FakeCloudShelf::answerList(f.lastList(), CloudCreationList{});
  auto uploads = f.cloud.of(CallKind::Upload);
  ASSERT_EQ(uploads.size(), 1u) << "one at a time";
  EXPECT_TRUE(vase->isUploadInProgress || cup->isUploadInProgress || rejected->isUploadInProgress);

  // A second sync while they run queues none of them again.
  f.start();
  FakeCloudShelf::answerList(f.lastList(), CloudCreationList{});
  EXPECT_EQ(f.cloud.of(CallKind::Upload).size(), 1u);

  for (int answered = 0; answered < 3; ++answered) {
    const auto call = f.cloud.of(CallKind::Upload, true).front();
    const QString name = QFileInfo(call->upload.modelPath).completeBaseName();
    if (name == QLatin1String("Bad")) {
      FakeCloudShelf::answerUpload(call, QString(),
                                   AppError{QStringLiteral("upload"), 611, QStringLiteral("invalid"), QString()});
    } else {
      FakeCloudShelf::answerUpload(call, QStringLiteral("new-") + name.toLower());
    }
  }
  EXPECT_EQ(f.cloud.of(CallKind::Upload).size(), 3u);
  EXPECT_EQ(f.observer.only("upload failed|finished"), (QStringList{"upload failed Bad 611", "finished"}));

  const QString moved =
      VPSyncService::cloudModelFilePath(f.userFolder(), QStringLiteral("new-vase"), QStringLiteral("Vase.stl"));
  EXPECT_EQ(vase->modelPath.value_or(QString()), moved);
  EXPECT_TRUE(QFileInfo(moved).isFile());
  EXPECT_EQ(vase->modelReference.value_or(QString()), QStringLiteral("new-vase"));
  EXPECT_EQ(vase->modelCreator.value_or(QString()), QStringLiteral("ann"));
  EXPECT_TRUE(vase->isFromCloud.value_or(false));
  // The move failed: the row keeps the file where it is.
  EXPECT_EQ(cup->modelReference.value_or(QString()), QStringLiteral("new-cup"));
  EXPECT_TRUE(QFileInfo(cup->modelPath.value_or(QString())).isFile());
  EXPECT_TRUE(cup->modelPath.value_or(QString()).endsWith(QStringLiteral("local/Cup.stl")));
  EXPECT_FALSE(rejected->isFromCloud.value_or(false));
  EXPECT_FALSE(rejected->isUploadInProgress);
  EXPECT_FALSE(refusedBefore->isUploadInProgress);
  EXPECT_FALSE(refusedBefore->modelReference.has_value());
}

// A sign-out while an upload runs keeps the model as a local one; the
// upload's late answer neither moves its file back into a user folder nor
// makes it a cloud model again.
TEST(VPSyncServiceTest, AnUploadEndingAfterASignOutLeavesTheKeptModelLocal) {
  SyncFixture f;
  auto draft = f.store.row(QStringLiteral("Draft"), QStringLiteral("ann"), false);
  draft->modelPath = f.store.file(QStringLiteral("AS/Users/ann/Draft.stl"), "solid draft");
  f.store.storage->saveChanges();
  f.start();
  FakeCloudShelf::answerList(f.lastList(), CloudCreationList{});
  ASSERT_EQ(f.cloud.of(CallKind::Upload, true).size(), 1u);
  ASSERT_TRUE(draft->isUploadInProgress);

  f.store.storage->deleteCurrentUserContents(true);
  f.store.storage->deleteCurrentLogin();
  const QString kept = f.store.support() + QStringLiteral("/PublicModels/Draft.stl");
  ASSERT_EQ(draft->modelPath.value_or(QString()), kept);
  FakeCloudShelf::answerUpload(f.cloud.of(CallKind::Upload, true).front(), QStringLiteral("c-7"));

  f.store.reopen();
  const auto rows = f.store.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(f.store.names(rows), QStringList{"Draft"});
  EXPECT_EQ(rows[0]->modelPath.value_or(QString()), kept);
  EXPECT_FALSE(rows[0]->modelReference.has_value());
  EXPECT_FALSE(rows[0]->isFromCloud.value_or(true));
  EXPECT_FALSE(rows[0]->username.has_value());
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("solid draft"));
  EXPECT_FALSE(QDir(f.store.support() + QStringLiteral("/Users/ann")).exists());
}

TEST(VPSyncServiceTest, ServerNamesMakeOneFileNameInsideTheFolder) {
  const QString folder = QStringLiteral("/as/Users/ann");
  const struct {
    const char* reference;
    const char* fileName;
    const char* expected;
  } cases[] = {
      {"c-1", "vase.stl", "/as/Users/ann/c-1_vase.stl"},
      {"../..", "x.stl", "/as/Users/ann/_.._x.stl"},
      {"c-2", "../../../etc/passwd", "/as/Users/ann/c-2_.._.._.._etc_passwd"},
      {"", "", "/as/Users/ann/_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        VPSyncService::cloudModelFilePath(folder, QString::fromLatin1(c.reference), QString::fromLatin1(c.fileName)),
        QString::fromLatin1(c.expected))
        << c.reference << " " << c.fileName;
  }
}

// The marks written just before a request leaves (an upload sent, a cloud
// deletion asked for) are on the disk before it does: a power cut after the
// request cannot take them.
TEST(VPSyncServiceTest, TheMarksWrittenBeforeARequestAreOnTheDiskBeforeItLeaves) {
  LogSyncCounter disk;
  SyncFixture f(2);
  const auto vase = f.localModel(QStringLiteral("Vase"));
  const auto owl = f.store.row(QStringLiteral("Owl"), QStringLiteral("ann"), true, QStringLiteral("c-9"));
  bool sentOnDisk = false;
  bool askedOnDisk = false;
  disk.onSync([&] {
    if (vase->modelOrigin == StoreOptional<int>(QRNModel::kOriginMadeHereSent) &&
        f.cloud.of(CallKind::Upload).empty()) {
      sentOnDisk = true;
    }
    if (owl->cloudDeletionAsked) askedOnDisk = true;
  });
  f.start();
  FakeCloudShelf::answerList(f.lastList(), account(0));
  ASSERT_EQ(f.cloud.of(CallKind::Upload).size(), 1u);
  EXPECT_TRUE(sentOnDisk);
  f.store.storage->cloudDeletionStarting(owl);
  EXPECT_TRUE(askedOnDisk);
  disk.onSync({});  // the store syncs once more as it closes
}

}  // namespace
