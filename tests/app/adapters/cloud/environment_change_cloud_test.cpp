// The server environment changes while the shelf's transfers are under way,
// against two fake clouds, one per environment, with the same account: the
// old environment's login never reaches the new environment's server, an
// upload made before the change goes nowhere else than where it was made
// for, and the change ends the sync with every transfer of it, leaving the
// user's own model on the shelf to be sent again from the new environment;
// a cloud deletion under way ends at the change, its retries with it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/adapters/cloud/CloudModelRestClient.h"
#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/core/shelf/VPSyncService.h"
#include "app/core/shell/CloudModelDeletionQueue.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "tests/app/cloud_services_on_sim.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/recording_sync_observer.h"

namespace {

using cloud_sim::ScriptedReply;

// Staging, in use at start, on the first cloud; production on the second.
CloudServicesSettings twoEnvironments(const cloud_test::CloudSim& first, const cloud_test::CloudSim& second) {
  CloudServicesSettings settings = first.settings();
  settings.urls.production = second.urls().production;
  settings.trustedCertificates += second.certificates();
  return settings;
}

// The model uploads a server received.
QStringList uploadsAt(cloud_test::CloudSim& sim) {
  QStringList bodies;
  for (const auto& request : sim.server().requests().all()) {
    if (request.header("SOAPAction").find("VelmoraCreationAddToApp") != std::string::npos) {
      bodies.append(QString::fromStdString(request.body));
    }
  }
  return bodies;
}

// The creation deletions a server received.
int deletionsAt(cloud_test::CloudSim& sim) {
  int count = 0;
  for (const auto& request : sim.server().requests().all()) {
    if (request.path.find("/rest/Creation/Delete") != std::string::npos) ++count;
  }
  return count;
}

// Whatever the server received, each request as one text.
QStringList everythingAt(cloud_test::CloudSim& sim) {
  QStringList texts;
  for (const auto& request : sim.server().requests().all()) {
    std::string text = request.method + ' ' + request.path + '\n';
    for (const auto& [name, value] : request.headers) text += name + ": " + value + '\n';
    texts.append(QString::fromStdString(text + request.body));
  }
  return texts;
}

class EnvironmentChangeCloudTest : public ::testing::Test {
 protected:
  static constexpr const char* kFirstToken = "first-environment-token";

  void SetUp() override {
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    cloud.createUrlTable();
    ASSERT_TRUE(cloud.urls().velmoraAPI.contains(first.host()));
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    signIn(QString::fromLatin1(kFirstToken));
    CloudShelfSettings settings;
    settings.clientIpAddress = QStringLiteral("127.0.0.1");
    settings.downloads.trustedCertificates = cloud.trustedCertificates();
    transfers =
        std::make_unique<CloudShelfTransfers>(cloud.tokens().getOAuth(), cloud.urls(), cloud.account(), settings);
    sync = std::make_unique<VPSyncService>(
        VPSyncService::Context{store.storage.get(), transfers.get(), &network, nullptr, store.resources(), 4});
    sync->subscribeForSyncCallbacks(&observer);
  }
  void TearDown() override { first.files().hold(false); }

  void signIn(const QString& token) {
    cloud.account().saveLoginForUsername(QStringLiteral("ann"), token, token + QStringLiteral("-secret"));
    store.storage->saveLoginForUsername(QStringLiteral("ann"), token, token + QStringLiteral("-secret"));
  }
  // As the settings panel switches: the table, the clean-up that signs the
  // user out (the account's stored login goes with it), the transfers (of
  // the sync, or of what the shelf was given: the deletions in front of it).
  void changeEnvironment(ShelfSync* shelf = nullptr) {
    cloud.urls().editUrlsForType(QString::fromLatin1(UrlTypes::kProductionKey));
    store.storage->deleteUserDataifLoggedIn();
    cloud.account().deleteCurrentLogin();
    (shelf ? *shelf : *sync).serverEnvironmentChanged();
  }
  void syncToTheEnd() {
    observer.events.clear();
    store.storage->syncCloudDataEnabled(true);
    sync->startSyncService();
    ASSERT_TRUE(cloud_test::waitFor([&] { return observer.events.contains(QStringLiteral("finished")); }));
    cloud_test::drainEvents();
  }
  std::shared_ptr<QRNModel> localModel(const char* name) {
    auto row = store.row(QString::fromLatin1(name), QStringLiteral("ann"), false);
    row->modelPath = store.file(QStringLiteral("local/%1.stl").arg(QLatin1String(name)), QByteArray("solid ") + name);
    store.storage->saveChanges();
    return row;
  }
  // The second server never saw the first environment's token.
  void expectNoOldTokenAtTheSecondServer() {
    for (const QString& request : everythingAt(second)) {
      EXPECT_FALSE(request.contains(QLatin1String(kFirstToken))) << request.left(2000).toStdString();
    }
  }

  cloud_test::CloudSim first;
  cloud_test::CloudSim second;
  cloud_test::CloudServicesOnSim services{twoEnvironments(first, second)};
  CloudServices& cloud = services.cloud;
  ShelfStoreFixture store;
  FakeReachability network;
  RecordingSyncObserver observer;
  std::unique_ptr<CloudShelfTransfers> transfers;
  std::unique_ptr<VPSyncService> sync;
};

// The switch comes while the upload's message is being signed and built on
// its worker, before the main thread has sent it.
TEST_F(EnvironmentChangeCloudTest, AnUploadMadeBeforeTheChangeGoesOnlyWhereItWasMadeFor) {
  // The reference each upload was answered with.
  QStringList references;
  const auto upload = [&](const char* name) {
    const QString path = store.file(QStringLiteral("local/%1.stl").arg(QLatin1String(name)));
    return transfers->uploadModel({QString::fromLatin1(name), path, QString()},
                                  [&](const QString& made, const AppError& error) {
                                    references.append(error.isSet() ? QStringLiteral("failed") : made);
                                  });
  };
  const auto before = upload("Vase");
  cloud.urls().editUrlsForType(QString::fromLatin1(UrlTypes::kProductionKey));
  cloud.account().deleteCurrentLogin();
  ASSERT_TRUE(cloud_test::waitFor([&] { return references.size() == 1; }));
  expectNoOldTokenAtTheSecondServer();
  EXPECT_EQ(references, QStringList{QStringLiteral("sim-creation-1")});
  const QStringList atFirst = uploadsAt(first);
  ASSERT_EQ(atFirst.size(), 1);
  EXPECT_TRUE(atFirst[0].contains(QStringLiteral("<tns1:OAuthToken>%1</tns1:OAuthToken>").arg(kFirstToken)));

  // Signed in to the new environment, an upload goes there with its login.
  signIn(QStringLiteral("second-environment-token"));
  const auto after = upload("Cup");
  ASSERT_TRUE(cloud_test::waitFor([&] { return references.size() == 2; }));
  const QStringList atSecond = uploadsAt(second);
  ASSERT_EQ(atSecond.size(), 1);
  EXPECT_TRUE(atSecond[0].contains(QStringLiteral("<tns1:OAuthToken>second-environment-token</tns1:OAuthToken>")));
  EXPECT_EQ(uploadsAt(first).size(), 1);
  expectNoOldTokenAtTheSecondServer();
}

// The upload has reached the first server, which holds it; two downloads
// wait there for their files.
TEST_F(EnvironmentChangeCloudTest, TheChangeEndsTheSyncAndItsTransfersAndTheModelIsSentFromTheNewEnvironment) {
  first.app().setCreationCount(2);
  first.files().setAccountFiles(2, 2048);
  first.app().setDownloadLink("https://" + first.host().toStdString() + "/files/{file}?Signature=sim");
  first.files().hold(true);
  first.platform().script(ScriptedReply::hanging());
  const auto vase = localModel("Vase");
  store.storage->syncCloudDataEnabled(true);
  sync->startSyncService();
  ASSERT_TRUE(cloud_test::waitFor([&] { return first.files().waiting() == 2 && uploadsAt(first).size() == 1; }));
  ASSERT_TRUE(vase->isUploadInProgress);

  changeEnvironment();
  EXPECT_FALSE(sync->isSyncing());
  const QString ended = QStringLiteral("lost %1 %2 %3")
                            .arg(VPSyncService::kErrorDomain)
                            .arg(VPSyncService::kServerEnvironmentChangedCode)
                            .arg(QLatin1String(VPSyncService::kServerEnvironmentChangedText));
  EXPECT_EQ(observer.only(QStringLiteral("lost|finished|upload failed|downloaded|download failed")),
            QStringList{ended});
  // The ended downloads leave nothing, even once their files come.
  cloud_test::drainEvents();
  first.files().hold(false);
  EXPECT_TRUE(cloud_test::waitFor([&] { return first.files().waiting() == 0; }));
  cloud_test::drainEvents();
  EXPECT_EQ(observer.only(QStringLiteral("lost|finished|upload failed|downloaded|download failed")),
            QStringList{ended});
  EXPECT_TRUE(QDir(store.support() + QStringLiteral("/Users/ann")).entryList(QDir::Files).isEmpty());

  // The model is as it was, its upload no longer under way, also for the
  // next session.
  store.reopen();
  sync = std::make_unique<VPSyncService>(
      VPSyncService::Context{store.storage.get(), transfers.get(), &network, nullptr, store.resources(), 4});
  sync->subscribeForSyncCallbacks(&observer);
  auto rows = store.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(store.names(rows), QStringList{QStringLiteral("Vase")});
  EXPECT_FALSE(rows[0]->isUploadInProgress);
  EXPECT_FALSE(rows[0]->isFromCloud.value_or(true));
  EXPECT_FALSE(rows[0]->modelReference.has_value());
  QFile kept(rows[0]->modelPath.value_or(QString()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("solid Vase"));
  kept.close();

  // Signed in to the new environment, the next sync sends it there.
  second.app().setCreationCount(1);
  second.files().setAccountFiles(1, 2048);
  second.app().setDownloadLink("https://" + second.host().toStdString() + "/files/{file}?Signature=sim");
  signIn(QStringLiteral("second-environment-token"));
  syncToTheEnd();
  const QStringList atSecond = uploadsAt(second);
  ASSERT_EQ(atSecond.size(), 1);
  EXPECT_TRUE(atSecond[0].contains(QStringLiteral("second-environment-token")));
  EXPECT_TRUE(atSecond[0].contains(QByteArray("solid Vase").toBase64()));
  EXPECT_EQ(uploadsAt(first).size(), 1);
  rows = store.storage->retrieveModelsFromDatabase();
  QStringList shelf = store.names(rows);
  shelf.sort();
  EXPECT_EQ(shelf, (QStringList{QStringLiteral("Model 1"), QStringLiteral("Vase")}));
  for (const auto& row : rows) EXPECT_TRUE(QFileInfo(row->modelPath.value_or(QString())).isFile());
  expectNoOldTokenAtTheSecondServer();
}

// The deletion's first call is held at the first server, which then
// refuses it: a retry would follow. The change ends the deletion at once,
// as a failure told once, and no call of it reaches the second server.
TEST_F(EnvironmentChangeCloudTest, ADeletionUnderWayEndsAtTheChangeAndNoCallOfItReachesTheNewEnvironment) {
  first.rest().setDeletionSucceeds(false);
  first.rest().fault(cloud_sim::RestFault::delay(20000));
  QtSoapTransport transport(SoapTransportSettings{cloud.trustedCertificates()});
  CloudModelRestClient client({&transport, &cloud.tokens(), &cloud.urls(), &cloud.account()});
  ScriptedAlerts alerts;
  CloudModelDeletionQueue deletions({sync.get(), &client, store.storage.get(), &alerts, nullptr});
  QStringList outcomes;
  deletions.deleteCloudModel(store.row(QStringLiteral("Owl"), QStringLiteral("ann"), true, QStringLiteral("ref-owl")),
                             true, nullptr, [&](const CloudDeletionResult& result) {
                               outcomes.append(result.success ? QStringLiteral("yes") : QStringLiteral("no"));
                             });
  ASSERT_TRUE(cloud_test::waitFor([&] { return deletionsAt(first) == 1; }));

  changeEnvironment(&deletions);
  EXPECT_EQ(outcomes, QStringList{QStringLiteral("no")});
  ASSERT_TRUE(cloud_test::waitFor([&] { return client.runningOperations() == 0; }));
  cloud_test::drainEvents();
  EXPECT_EQ(outcomes, QStringList{QStringLiteral("no")});
  EXPECT_EQ(deletionsAt(first), 1);
  EXPECT_EQ(everythingAt(second), QStringList());
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].informativeText, QStringLiteral("Error deleting 'Owl' file"));
}

}  // namespace
