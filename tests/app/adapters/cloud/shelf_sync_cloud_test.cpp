// The shelf sync against the fake cloud: an account's creations become
// shelf rows and their files arrive through the download queue (retried
// with fresh links, only from web addresses, a file over the limit once,
// never twice), losing the network cancels what waits, and an upload sends
// its envelope and leaves the row at the renamed file, an upload the
// program ended during goes once and shows once, and the models made here
// keep their files whatever the cloud lists or a sign-out clears.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/shelf/VPSyncService.h"
#include "tests/app/cloud_services_on_sim.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/recording_sync_observer.h"

namespace {

using cloud_sim::FileFault;
using cloud_sim::ScriptedReply;

class ShelfSyncCloudTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 4;

  void SetUp() override {
    ASSERT_TRUE(sim.started());
    cloud.createUrlTable();
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    signIn();
    // A "+" in the query travels encoded.
    setLink(QStringLiteral("https://") + sim.host() + QStringLiteral("/files/{file}?Signature=a+b"));
    makeSync();
  }
  void makeSync(qint64 maxFileBytes = LinkDownloadSettings::kDefaultMaxFileBytes) {
    sync.reset();
    transfers.reset();
    CloudShelfSettings settings;
    settings.clientIpAddress = QStringLiteral("127.0.0.1");
    settings.downloads.trustedCertificates = sim.certificates();
    settings.downloads.maxFileBytes = maxFileBytes;
    transfers =
        std::make_unique<CloudShelfTransfers>(cloud.tokens().getOAuth(), cloud.urls(), cloud.account(), settings);
    sync = std::make_unique<VPSyncService>(
        VPSyncService::Context{store.storage.get(), transfers.get(), &network, nullptr, store.resources(), kWidth});
    sync->subscribeForSyncCallbacks(&observer);
  }
  void TearDown() override { sim.files().hold(false); }
  void signIn() {
    cloud.account().saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("acct-token"),
                                         QStringLiteral("acct-secret"));
    store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("acct-token"),
                                        QStringLiteral("acct-secret"));
  }
  // Signs out as the account menu does, the user's files cleared.
  void signOut() {
    VPLoginService login(cloud.tokens(), cloud.appService(), cloud.account());
    services.signOut = [this](bool clearData) { store.storage->deleteCurrentUserContents(clearData); };
    login.logoutWithClearData(true);
    store.storage->deleteCurrentLogin();
    ASSERT_FALSE(cloud.account().isLoggedIn());
  }
  // The program ends, saving nothing more, and starts again over the same
  // folder.
  void restart() {
    sync.reset();
    transfers.reset();
    store.reopen();
    makeSync();
  }
  // Each row as its name, reference and content.
  QStringList shelf() {
    QStringList out;
    for (const auto& row : store.storage->retrieveModelsFromDatabase()) {
      QFile file(row->modelPath.value_or(QString()));
      const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
      out.append(row->description() + QLatin1Char(' ') + row->modelReference.value_or(QStringLiteral("-")) +
                 QLatin1Char(' ') + QString::fromLatin1(content.left(12)));
    }
    out.sort();
    return out;
  }

  void setLink(const QString& link) { sim.app().setDownloadLink(link.toStdString()); }
  void account(int count, std::size_t size = 2048) {
    sim.app().setCreationCount(count);
    sim.files().setAccountFiles(count, size);
  }
  void start() {
    store.storage->syncCloudDataEnabled(true);
    sync->startSyncService();
  }
  bool ended() const { return !observer.only(QStringLiteral("finished|lost|list failed")).isEmpty(); }
  // Syncs to the end; the reports that would follow an end come too.
  void syncToTheEnd() {
    observer.events.clear();
    start();
    EXPECT_TRUE(cloud_test::waitFor([&] { return ended(); }));
    cloud_test::drainEvents();
  }
  int requestsFor(const char* operation) {
    int count = 0;
    for (const auto& request : sim.server().requests().all()) {
      if (request.header("SOAPAction").find(operation) != std::string::npos) ++count;
    }
    return count;
  }
  // A local model of the user's, ready to upload, its file holding its name.
  std::shared_ptr<QRNModel> localModel(const char* name) {
    auto row = store.row(QString::fromLatin1(name), QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("local/%1.stl").arg(QLatin1String(name)), QByteArray("solid ") + name);
    store.storage->saveChanges();
    return row;
  }
  // The program ends while the model's upload waits at the service, whose
  // answer `reply` loses (once the service has made the creation, when
  // `taken`); it starts again over the same folder and syncs to the end.
  void endWhileUploading(ScriptedReply reply, bool taken) {
    sim.platform().script(std::move(reply));
    observer.events.clear();
    start();
    ASSERT_TRUE(cloud_test::waitFor([&] {
      return requestsFor("VelmoraCreationAddToApp") == 1 && sim.platform().creationsMade() == (taken ? 1 : 0);
    }));
    restart();
    syncToTheEnd();
    EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  }
  // The shelf shows the model once, as the cloud's one creation, its file
  // in the user's folder under that creation's name; a later sync changes
  // nothing, sends nothing and fetches nothing.
  void expectShownOnceAsTheCreation(const char* name) {
    const auto rows = store.storage->retrieveModelsFromDatabase();
    ASSERT_EQ(store.names(rows), QStringList{QString::fromLatin1(name)});
    const QString reference = QStringLiteral("sim-creation-%1").arg(sim.platform().creationsMade());
    EXPECT_EQ(rows[0]->modelReference.value_or(QString()), reference);
    EXPECT_TRUE(rows[0]->isFromCloud.value_or(false));
    EXPECT_FALSE(rows[0]->isUploadInProgress);
    QFile file(rows[0]->modelPath.value_or(QString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("solid ") + name);
    EXPECT_EQ(
        QFileInfo(file).absoluteFilePath(),
        VPSyncService::cloudModelFilePath(userFolder(), reference, QString::fromLatin1(name) + QStringLiteral(".stl")));
    const int sent = requestsFor("VelmoraCreationAddToApp");
    const int fetched = sim.files().totalFetches();
    syncToTheEnd();
    EXPECT_EQ(store.storedNames(), QStringList{QString::fromLatin1(name)});
    EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), sent);
    EXPECT_EQ(sim.files().totalFetches(), fetched);
  }
  QString userFolder() { return store.storage->getCurrentUserDirectory(); }
  QStringList userFiles() { return QDir(userFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  cloud_test::CloudSim sim;
  TempFolder folder;
  cloud_test::CloudServicesOnSim services{sim};
  CloudServices& cloud = services.cloud;
  ShelfStoreFixture store;
  FakeReachability network;
  RecordingSyncObserver observer;
  std::unique_ptr<CloudShelfTransfers> transfers;
  std::unique_ptr<VPSyncService> sync;
};

TEST_F(ShelfSyncCloudTest, AnAccountsCreationsBecomeRowsAndTheirFilesArriveAtTheQueuesWidth) {
  account(10);
  sim.files().hold(true);
  observer.events.clear();
  start();
  // The queue's width of fetches waits at the server, no more.
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.files().waiting() == kWidth; }));
  EXPECT_EQ(sync->runningDownloads(), kWidth);
  sim.files().hold(false);
  ASSERT_TRUE(cloud_test::waitFor([&] { return ended(); }));
  cloud_test::drainEvents();

  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_EQ(observer.only(QStringLiteral("downloaded")).size(), 10);
  EXPECT_LE(sim.files().mostAtOnce(), kWidth);
  const auto rows = store.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(rows.size(), 10);
  for (const auto& row : rows) {
    const QString reference = row->modelReference.value_or(QString());
    QFile file(row->modelPath.value_or(QString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << reference.toStdString();
    EXPECT_EQ(file.size(), 2048);
    EXPECT_TRUE(row->isModelPresent.value_or(false));
    EXPECT_EQ(QFileInfo(file).fileName(), reference + QStringLiteral("_") + row->modelFileName.value_or(QString()));
  }
  EXPECT_EQ(sim.files().totalFetches(), 10);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 10);

  // Everything is there: a new sync costs the list and nothing else.
  syncToTheEnd();
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_EQ(sim.files().totalFetches(), 10);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 10);
}

TEST_F(ShelfSyncCloudTest, FailedFetchesTryAgainWithFreshLinksThreeTimesAtMost) {
  account(2);
  // The first file comes at its third fetch; the second never does.
  sim.files().addFault("file-1", FileFault::Status500);
  sim.files().addFault("file-1", FileFault::Drop);
  sim.files().addFault("file-2", FileFault::Truncated);
  sim.files().addFault("file-2", FileFault::Status500);
  sim.files().addFault("file-2", FileFault::Drop);
  syncToTheEnd();

  EXPECT_EQ(sim.files().fetches("file-1"), 3);
  EXPECT_EQ(sim.files().fetches("file-2"), 3);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 6);
  QStringList outcomes = observer.only(QStringLiteral("download"));
  outcomes.sort();  // the two run side by side
  EXPECT_EQ(outcomes, (QStringList{"download failed Model 2", "downloaded Model 1"}));
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  // Nothing half-written is left behind.
  EXPECT_EQ(userFiles(), QStringList{QStringLiteral("creation-1_model-1.stl")});
}

TEST_F(ShelfSyncCloudTest, OnlyWebAddressesAreFetched) {
  account(1);
  // An answer without a link is a link that cannot be fetched either.
  for (const char* link : {"file:///etc/passwd", "ftp://127.0.0.1/files/file-1", "data:text/plain,solid", ""}) {
    sim.server().requests().clear();
    setLink(QString::fromLatin1(link));
    syncToTheEnd();
    EXPECT_EQ(observer.only(QStringLiteral("download")), QStringList{"download failed Model 1"}) << link;
    EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 3) << link;
    EXPECT_EQ(sim.files().totalFetches(), 0) << link;
    EXPECT_TRUE(userFiles().isEmpty()) << link;
  }
}

// A fresh link brings the same file: one over the limit is fetched once.
TEST_F(ShelfSyncCloudTest, AFileOverTheLimitIsFetchedOnceAndNotKept) {
  makeSync(1000);
  account(1, 4096);
  syncToTheEnd();
  EXPECT_EQ(observer.only(QStringLiteral("download")), QStringList{"download failed Model 1"});
  EXPECT_EQ(sim.files().fetches("file-1"), 1);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 1);
  EXPECT_TRUE(userFiles().isEmpty());
}

TEST_F(ShelfSyncCloudTest, LosingTheNetworkCancelsTheQueuedDownloads) {
  account(9);
  sim.files().hold(true);
  observer.events.clear();
  start();
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.files().waiting() == kWidth; }));
  network.setReachable(false);
  EXPECT_EQ(observer.events.last(), QStringLiteral("lost com.dralvik.Velmora.VPSyncService 1 No internet connection"));
  EXPECT_FALSE(sync->isSyncing());
  // The stopped downloads hear of it before the server lets their files go.
  cloud_test::drainEvents();
  sim.files().hold(false);
  EXPECT_TRUE(cloud_test::waitFor([&] { return sim.files().waiting() == 0; }));
  cloud_test::drainEvents();
  EXPECT_EQ(sim.files().totalFetches(), kWidth);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), kWidth);
  EXPECT_TRUE(observer.only(QStringLiteral("downloaded|download failed|finished")).isEmpty());
  EXPECT_TRUE(userFiles().isEmpty());
}

TEST_F(ShelfSyncCloudTest, TwoSyncsBackToBackFetchEachFileOnceAndEndOnce) {
  account(6);
  observer.events.clear();
  start();
  start();
  ASSERT_TRUE(cloud_test::waitFor([&] { return ended(); }));
  cloud_test::drainEvents();
  EXPECT_EQ(observer.events.count(QStringLiteral("finished")), 1);
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_EQ(userFiles().size(), 6);
  EXPECT_EQ(sim.files().totalFetches(), 6);
}

TEST_F(ShelfSyncCloudTest, AListCutShortRemovesNothing) {
  account(3);
  syncToTheEnd();
  std::string cut = cloud_sim::AppServiceArea::creationList(1);
  cut.replace(cut.find("<TotalCount>1</TotalCount>"), 26, "<TotalCount>3</TotalCount>");
  sim.app().script(ScriptedReply::of(200, "text/xml; charset=utf-8", cut));
  syncToTheEnd();
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_EQ(store.storage->retrieveModelsFromDatabase().size(), 3);
  EXPECT_EQ(userFiles().size(), 3);
}

// A cookie the service sets lives for its reply only: neither the next list
// nor a link asked again carries it.
TEST_F(ShelfSyncCloudTest, NoCallCarriesTheCookiesOfAnEarlierReply) {
  account(3);
  sim.app().setReplyCookies({"session=ann-1; Path=/", "tracker=7"});
  sim.files().addFault("file-1", FileFault::Status500);
  syncToTheEnd();
  syncToTheEnd();
  EXPECT_EQ(requestsFor("VelmoraAccountCreationDetailsGet"), 2);
  EXPECT_EQ(requestsFor("VelmoraUtilityAppDownloadFile"), 4);  // one asked again
  for (const auto& request : sim.server().requests().all()) {
    EXPECT_FALSE(request.hasHeader("Cookie")) << request.header("SOAPAction") << ": " << request.header("Cookie");
  }
}

// The service's validation flag is a number or a word.
TEST_F(ShelfSyncCloudTest, ValidationTextsLandAsTheyRead) {
  const char* texts[] = {"-1", "+1", "007", "0", "false"};
  std::string list = cloud_sim::AppServiceArea::creationList(5);
  std::size_t at = 0;
  for (const char* text : texts) {
    at = list.find("<ModelValidationComplete>true<", at) + 25;
    list.replace(at, 4, text);
  }
  account(5);
  sim.app().script(ScriptedReply::of(200, "text/xml; charset=utf-8", list));
  syncToTheEnd();
  QStringList validated;
  for (const auto& row : store.storage->retrieveModelsFromDatabase()) {
    if (row->modelValidationComplete) validated.append(row->description());
  }
  validated.sort();
  EXPECT_EQ(validated, (QStringList{"Model 1", "Model 2", "Model 3"}));
}

TEST_F(ShelfSyncCloudTest, AnUploadSendsItsEnvelopeAndTheRowMovesToTheRenamedFile) {
  account(0);
  sim.platform().setCreationReference("creation-77");
  auto vase = store.row(QStringLiteral("Vase <small>"), QStringLiteral("ann"), false);
  vase->modelFileName = QStringLiteral("Vase.stl");
  vase->modelPath = store.file(QStringLiteral("local/Vase.stl"), "AB");
  vase->modelThumbnailPath = store.file(QStringLiteral("local/Vase.png"), "P");
  // A model whose file is gone fails before anything is sent.
  auto ghost = store.row(QStringLiteral("Ghost"), QStringLiteral("ann"), false);
  ghost->modelPath = folder.file(QStringLiteral("gone.stl"));
  store.storage->saveChanges();
  syncToTheEnd();
  EXPECT_EQ(observer.only(QStringLiteral("upload failed|finished")),
            (QStringList{"upload failed Ghost -1", "finished"}));

  ASSERT_EQ(requestsFor("VelmoraCreationAddToApp"), 1);
  std::string body;
  for (const auto& request : sim.server().requests().all()) {
    if (request.header("SOAPAction").find("VelmoraCreationAddToApp") != std::string::npos) body = request.body;
  }
  // The envelope as the platform service expects it; the signature's
  // values are this run's own.
  EXPECT_NE(body.find("<tns1:OAuthToken>acct-token</tns1:OAuthToken>"), std::string::npos) << body;
  EXPECT_EQ(body.find("acct-secret"), std::string::npos);
  const QRegularExpression authorization(QStringLiteral("<tns1:Authorization>.*</tns1:Authorization>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  QFile golden(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
               QStringLiteral("/../../webservices/golden/request-model-upload.xml"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QString expected = QString::fromUtf8(golden.readAll()).replace(authorization, QStringLiteral("AUTH"));
  EXPECT_EQ(QString::fromStdString(body).replace(authorization, QStringLiteral("AUTH")), expected);

  const QString moved = userFolder() + QStringLiteral("/creation-77_Vase.stl");
  EXPECT_EQ(vase->modelPath.value_or(QString()), moved);
  EXPECT_EQ(vase->modelReference.value_or(QString()), QStringLiteral("creation-77"));
  QFile file(moved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("AB"));
  EXPECT_FALSE(QFileInfo::exists(store.temp.path() + QStringLiteral("/local/Vase.stl")));
  EXPECT_FALSE(ghost->isFromCloud.value_or(false));
}

// The program ends while an upload waits for its answer, which is lost
// before the service took the model: the next run sends it again.
TEST_F(ShelfSyncCloudTest, AnUploadTheProgramEndedDuringGoesAtTheNextRun) {
  account(0);
  localModel("Vase");
  endWhileUploading(ScriptedReply::hanging(), false);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 2);
  EXPECT_EQ(sim.platform().creationsMade(), 1);
  EXPECT_EQ(sim.files().totalFetches(), 0);
  expectShownOnceAsTheCreation("Vase");
}

// The service took the upload and the answer was lost as the program ended:
// the next run's list names the creation, whose file (fetched as every
// creation's is) holds what the model holds: the model becomes it; it is
// neither sent again nor shown beside it.
TEST_F(ShelfSyncCloudTest, AnUploadTheServiceTookBeforeTheProgramEndedIsNotSentTwice) {
  account(0);
  localModel("Vase");
  endWhileUploading(ScriptedReply::doneThenHanging(), true);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 1);
  EXPECT_EQ(sim.files().totalFetches(), 1);
  expectShownOnceAsTheCreation("Vase");
}

// Uploads join the fake cloud's list as they join a service's. Whatever the
// list says, every model made here keeps its file; only the downloaded copy
// of a creation the cloud removed goes.
TEST_F(ShelfSyncCloudTest, ModelsMadeHereKeepTheirFilesWhateverTheListSays) {
  account(2);
  std::vector<std::shared_ptr<QRNModel>> made;
  for (const char* name : {"Vase", "Cup", "Peg"}) {
    auto row = store.row(QString::fromLatin1(name), QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("local/%1.stl").arg(QLatin1String(name)), QByteArray("solid ") + name);
    made.push_back(row);
  }
  store.storage->saveChanges();
  // What the shelf holds: every row's name, reference and file content.
  const auto scriptList = [&](int count) {
    sim.app().script(ScriptedReply::of(200, "text/xml; charset=utf-8", cloud_sim::AppServiceArea::creationList(count)));
  };

  syncToTheEnd();
  ASSERT_EQ(requestsFor("VelmoraCreationAddToApp"), 3);
  const QStringList uploaded = shelf();
  EXPECT_EQ(uploaded.size(), 5);
  for (const auto& row : made) {
    EXPECT_TRUE(row->modelReference.value_or(QString()).startsWith(QStringLiteral("sim-creation-")));
    EXPECT_TRUE(row->modelPath.value_or(QString()).startsWith(userFolder()));
  }

  // A list without the models just uploaded, then an empty one: nothing
  // changes. The cloud's own list then names them: nothing changes either.
  scriptList(2);
  syncToTheEnd();
  EXPECT_EQ(shelf(), uploaded);
  scriptList(0);
  syncToTheEnd();
  EXPECT_EQ(shelf(), uploaded);
  syncToTheEnd();
  EXPECT_EQ(shelf(), uploaded);
  EXPECT_EQ(userFiles().size(), 5);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 3);
  EXPECT_EQ(sim.files().totalFetches(), 2);

  // Another machine of the account gets the uploaded models' files.
  ShelfStoreFixture other;
  other.storage->deleteSelectedModels(other.storage->retrieveModelsFromDatabase());
  other.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("acct-token"),
                                      QStringLiteral("acct-secret"));
  VPSyncService otherSync(
      VPSyncService::Context{other.storage.get(), transfers.get(), &network, nullptr, other.resources(), kWidth});
  RecordingSyncObserver otherObserver;
  otherSync.subscribeForSyncCallbacks(&otherObserver);
  other.storage->syncCloudDataEnabled(true);
  otherSync.startSyncService();
  ASSERT_TRUE(cloud_test::waitFor([&] { return otherObserver.events.contains(QStringLiteral("finished")); }));
  cloud_test::drainEvents();
  QStringList fetched;
  for (const auto& row : other.storage->retrieveModelsFromDatabase()) {
    QFile file(row->modelPath.value_or(QString()));
    if (file.open(QIODevice::ReadOnly) && !row->description().startsWith(QStringLiteral("Model "))) {
      fetched.append(row->description() + QLatin1Char(' ') + QString::fromLatin1(file.readAll()));
    }
  }
  fetched.sort();
  EXPECT_EQ(fetched, (QStringList{"Cup solid Cup", "Peg solid Peg", "Vase solid Vase"}));

  // The cloud no longer lists what it listed: local models again, each
  // with its file where it was.
  scriptList(2);
  syncToTheEnd();
  QStringList local = uploaded;
  for (QString& entry : local) {
    if (!entry.startsWith(QStringLiteral("Model ")))
      entry.replace(QRegularExpression(QStringLiteral(" sim-creation-\\d+ ")), QStringLiteral(" - "));
  }
  EXPECT_EQ(shelf(), local);
  EXPECT_TRUE(local.contains(QStringLiteral("Vase - solid Vase")));
  for (const auto& row : made) EXPECT_FALSE(row->isFromCloud.value_or(true));
  EXPECT_EQ(userFiles().size(), 5);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 3);

  // The second creation is gone from the cloud: its downloaded copy goes;
  // the local models are sent again.
  scriptList(1);
  syncToTheEnd();
  EXPECT_EQ(store.storedNames(), (QStringList{"Cup", "Model 1", "Peg", "Vase"}));
  EXPECT_FALSE(userFiles().contains(QStringLiteral("creation-2_model-2.stl")));
  EXPECT_EQ(userFiles().size(), 4);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 6);
}

// Signing out with the user's files cleared: what the cloud holds goes (it
// comes back at the next sign-in), a model made here that the cloud has not
// listed yet, or was never sent, stays on the shelf with its file.
TEST_F(ShelfSyncCloudTest, SigningOutKeepsTheModelsOnlyThisMachineHolds) {
  account(2);
  const auto local = [&](const char* name) {
    auto row = store.row(QString::fromLatin1(name), QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("local/%1.stl").arg(QLatin1String(name)), QByteArray("solid ") + name);
    store.storage->saveChanges();
    return row;
  };
  local("Vase");
  syncToTheEnd();
  // The cloud lists the vase now; the cup is sent after that list came.
  local("Cup");
  syncToTheEnd();
  ASSERT_EQ(requestsFor("VelmoraCreationAddToApp"), 2);
  // A draft without its picture yet is not sent.
  auto draft = local("Draft");
  draft->isThumbnailGenerated = false;
  draft->modelPath = store.file(QStringLiteral("AS/Users/ann/Draft.stl"), "solid Draft");
  store.storage->saveChanges();

  signOut();
  EXPECT_EQ(store.storedNames(), (QStringList{"Cup", "Draft"}));
  EXPECT_FALSE(QFileInfo::exists(store.support() + QStringLiteral("/Users/ann")));
  for (const auto& row : store.storage->retrieveModelsFromDatabase()) {
    QFile file(row->modelPath.value_or(QString()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row->description().toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("solid ") + row->description().toLatin1());
    EXPECT_EQ(QFileInfo(file).absolutePath(), store.support() + QStringLiteral("/PublicModels"));
    EXPECT_FALSE(row->isFromCloud.value_or(true));
  }
}

// A model whose upload the service answered is that creation across a
// sign-out and a sign-in of the same user: neither sent again nor shown
// twice.
TEST_F(ShelfSyncCloudTest, AModelSentBeforeASignOutIsTheSameCreationAfterSigningInAgain) {
  account(0);
  localModel("Cube");
  syncToTheEnd();
  ASSERT_EQ(requestsFor("VelmoraCreationAddToApp"), 1);
  signOut();
  EXPECT_EQ(store.storedNames(), QStringList{QStringLiteral("Cube")});
  signIn();
  syncToTheEnd();
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 1);
  EXPECT_EQ(sim.files().totalFetches(), 0);
  expectShownOnceAsTheCreation("Cube");
}

// The same when the answer was lost (the program ended while it was on its
// way) and the user signed out before any list named the creation: the
// creation's file holds what the model holds.
TEST_F(ShelfSyncCloudTest, AModelWhoseAnswerWasLostBeforeASignOutIsTheSameCreationAfterSigningInAgain) {
  account(0);
  localModel("Cube");
  sim.platform().script(ScriptedReply::doneThenHanging());
  start();
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.platform().creationsMade() == 1; }));
  restart();
  signOut();
  signIn();
  syncToTheEnd();
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 1);
  expectShownOnceAsTheCreation("Cube");
}

// Two models of the same name, file name and size, with other bytes: A's
// upload fails (the service never got it), B's is taken and its answer lost
// as the program ends. The next run knows B by what it holds and sends A;
// after a sign-out and a sign-in each is on the shelf and in the cloud once,
// with its own content.
TEST_F(ShelfSyncCloudTest, ModelsAlikeInNameAndSizeAreEachKnownByWhatTheyHold) {
  account(0);
  for (const char* which : {"a", "b"}) {
    auto row = store.row(QStringLiteral("gear"), QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("%1/gear.stl").arg(QLatin1String(which)),
                                QByteArray("solid gear ") + QByteArray(which).toUpper());
  }
  store.storage->saveChanges();
  sim.platform().script(ScriptedReply::of(504, "text/plain", "time-out"));
  sim.platform().script(ScriptedReply::doneThenHanging());
  start();
  ASSERT_TRUE(cloud_test::waitFor(
      [&] { return requestsFor("VelmoraCreationAddToApp") == 2 && sim.platform().creationsMade() == 1; }));
  restart();
  syncToTheEnd();
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 3);
  EXPECT_EQ(sim.platform().creationsMade(), 2);
  EXPECT_EQ(shelf(), (QStringList{"gear sim-creation-1 solid gear B", "gear sim-creation-2 solid gear A"}));

  // What the cloud holds, read back through its list: each model once.
  const auto cloudHolds = [&] {
    syncToTheEnd();
    QStringList out;
    for (const auto& row : store.storage->retrieveModelsFromDatabase()) {
      out.append(
          row->modelReference.value_or(QString()) + QLatin1Char(' ') +
          QString::fromStdString(sim.files().content(row->modelFileReference.value_or(QString()).toStdString())));
    }
    out.sort();
    return out;
  };
  const QStringList expected{"sim-creation-1 solid gear B", "sim-creation-2 solid gear A"};
  signOut();
  signIn();
  EXPECT_EQ(cloudHolds(), expected);
  EXPECT_EQ(shelf(), (QStringList{"gear sim-creation-1 solid gear B", "gear sim-creation-2 solid gear A"}));
  // Listed since: a sign-out now leaves them to the cloud, which holds them.
  signOut();
  EXPECT_TRUE(store.storedNames().isEmpty());
  signIn();
  EXPECT_EQ(cloudHolds(), expected);
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 3);
}

// A shelf stored by an earlier version shows a model twice: the model made
// here, whose upload's answer was lost, and the copy of the creation the
// service made of it. It opens showing the model once; nothing is sent.
TEST_F(ShelfSyncCloudTest, AModelAnEarlierVersionShowedTwiceIsShownOnceAndNotSentAgain) {
  account(0);
  const QByteArray bytes = "solid Cube made here";
  sim.app().addCreation({"sim-creation-9", "Cube", "Cube.stl", "sim-file-9", bytes.toStdString()});
  sim.files().setFile("sim-file-9", bytes.toStdString());
  auto made = store.row(QStringLiteral("Cube"), QStringLiteral("ann"), false);
  made->modelPath = store.file(QStringLiteral("AS/PublicModels/Cube.stl"), bytes);
  made->modelOrigin = QRNModel::kOriginMadeHere;
  auto copy = store.row(QStringLiteral("Cube"), QStringLiteral("ann"), true, QStringLiteral("sim-creation-9"));
  copy->modelFileReference = QStringLiteral("sim-file-9");
  copy->modelPath = store.file(QStringLiteral("AS/Users/ann/sim-creation-9_Cube.stl"), bytes);
  copy->modelThumbnailPath = store.file(QStringLiteral("AS/Thumbnails/copy.png"), "P");
  store.storage->saveChanges();
  restart();

  syncToTheEnd();
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 0);
  EXPECT_EQ(sim.files().totalFetches(), 0);
  EXPECT_EQ(shelf(), QStringList{QStringLiteral("Cube sim-creation-9 solid Cube m")});
  EXPECT_EQ(store.storage->retrieveModelsFromDatabase().constFirst()->objectID, made->objectID);
  EXPECT_FALSE(QFileInfo::exists(store.support() + QStringLiteral("/Thumbnails/copy.png")));
  syncToTheEnd();
  EXPECT_EQ(requestsFor("VelmoraCreationAddToApp"), 0);
  EXPECT_EQ(store.storedNames(), QStringList{QStringLiteral("Cube")});
}

// A sync that did not complete leaves the shelf out of step: the next start
// (which syncs only a shelf out of step) syncs, and the model added before
// is in the cloud once.
class SyncNotCompletedTest : public ShelfSyncCloudTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The fault the sync after the model's addition meets.
  void fault(const std::string& what) {
    if (what == "the list failed") {
      sim.app().script(ScriptedReply::of(500, "text/plain", "down"));
    } else if (what == "the list came cut short") {
      std::string cut = cloud_sim::AppServiceArea::creationList(1);
      cut.replace(cut.find("<TotalCount>1</TotalCount>"), 26, "<TotalCount>2</TotalCount>");
      sim.app().script(ScriptedReply::of(200, "text/xml; charset=utf-8", cut));
    } else if (what == "the upload failed") {
      sim.platform().script(ScriptedReply::of(503, "text/plain", "down"));
    } else if (what == "a download failed") {
      account(2);
      for (int i = 0; i < 3; ++i) sim.files().addFault("file-2", FileFault::Status500);
    }
  }
};

TEST_P(SyncNotCompletedTest, TheNextStartSyncsAgain) {
  account(1);
  syncToTheEnd();
  ASSERT_TRUE(store.storage->printModel()->isCloudDataSynced.value_or(false));
  localModel("Vase");
  fault(GetParam());
  syncToTheEnd();
  EXPECT_FALSE(store.storage->printModel()->isCloudDataSynced.value_or(true));

  restart();
  observer.events.clear();
  sync->startSyncService();
  ASSERT_TRUE(cloud_test::waitFor([&] { return ended() || observer.events.contains(QStringLiteral("refused")); }));
  cloud_test::drainEvents();
  EXPECT_EQ(observer.events.first(), QStringLiteral("start"));
  EXPECT_EQ(observer.events.last(), QStringLiteral("finished"));
  EXPECT_TRUE(store.storage->printModel()->isCloudDataSynced.value_or(false));
  EXPECT_EQ(sim.platform().creationsMade(), 1);
  QStringList vase = shelf().filter(QStringLiteral("Vase"));
  ASSERT_EQ(vase.size(), 1);
  EXPECT_EQ(vase[0], QStringLiteral("Vase sim-creation-1 solid Vase"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SyncNotCompletedTest,
                         ::testing::Values("the list failed", "the list came cut short", "the upload failed",
                                           "a download failed"));

}  // namespace
