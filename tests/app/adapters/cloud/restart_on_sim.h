// Test support: runs of the program one after another on one machine, with
// two server environments, each a fake cloud on loopback that records what
// it receives, holding the same account. Each run is made anew over what
// outlasts it (the support folder with the settings list and the object
// store, the user defaults, the desktop's keyring behind its secret
// service) and launches as the program does; the user signs in through the
// token request and the account's user name, and the shelf syncs while
// someone is signed in.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/core/account/CloudAccount.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/settings/AppSettingsViewModel.h"
#include "app/core/settings/ServerEnvironmentChange.h"
#include "app/core/shelf/VPSyncService.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_cloud_account.h"
#include "tests/app/fakes/holding_secret_service.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/fakes/recording_sync_observer.h"
#include "tests/app/temp_folder.h"

namespace restart_on_sim {

constexpr int kStagingSegment = 0;

// What outlasts a run: the folders and the desktop's keyring, kept by its
// secret service.
struct Machine {
  Machine() { keyring.hold(false); }
  TempFolder root;
  HoldingService::State keyring;
  // How long a run's secret store waits, ending, for the keyring.
  std::chrono::milliseconds endingPatience{DesktopSecretStore::kEndingPatience};
};

// One run of the program, wired as main.cpp wires the account, the shelf
// and its sync; the launch is the application delegate's.
class ProgramRun : public ServerEnvironmentChange {
 public:
  ProgramRun(Machine& machine, const CloudServicesSettings& servers)
      : launch(machine.root.path()),
        secrets(std::make_unique<HoldingService>(machine.keyring), machine.endingPatience),
        settings(launch.supportFolder),
        cloud(
            servers, QStringLiteral("1.0"), settings, launch.userDefaults, secrets, cookies,
            [this](bool clearData) { storage.deleteCurrentUserContents(clearData); }, updates),
        storage([&] {
          VPStorageManager::Context context;
          context.repository = &launch.shelfStore;
          context.applicationSupport = launch.supportFolder;
          context.resourcesDirectory = launch.resourcesFolder;
          context.secrets = &secrets;
          context.account = &account;
          context.cookies = &cloud.cookies();
          context.signer = &cloud.tokens();
          return context;
        }()) {
    launch.own = {&settings, &cloud, &account, &storage};
    CloudShelfSettings shelf;
    shelf.clientIpAddress = QStringLiteral("127.0.0.1");
    shelf.downloads.trustedCertificates = cloud.trustedCertificates();
    transfers = std::make_unique<CloudShelfTransfers>(cloud.tokens().getOAuth(), cloud.urls(), cloud.account(), shelf);
    sync = std::make_unique<VPSyncService>(
        VPSyncService::Context{&storage, transfers.get(), &network, nullptr, launch.resourcesFolder, 4});
    sync->subscribeForSyncCallbacks(&observer);
  }
  ~ProgramRun() override { sync->unsubscribeFromSyncCallbacks(&observer); }

  // The launch, until the main window shows (with a login, once it is read
  // back); then the shelf syncs when someone is signed in, as it does when
  // the window has loaded.
  void start() {
    delegate = launch.makeDelegate();
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    launch.scheduler.advance(launch.mainWindowDelay);
    ASSERT_TRUE(cloud_test::waitFor([&] { return launch.windows.mainWindowsMade == 1; }));
    if (account.isLoggedIn()) syncToTheEnd();
  }
  // The account menu's Login: the token request, the login page passed
  // (the login window's part), the user name; then the shelf syncs.
  void signIn() {
    CallLog log;
    FakeLoginWindow window{log};
    account.deleteCurrentLogin();
    account.loginUsingVMWebview(window);
    ASSERT_TRUE(cloud_test::waitFor([&] { return log.calls.filter(QStringLiteral("window load")).size() == 1; }));
    window.delegate->didSuccessfullyLogin();
    ASSERT_TRUE(cloud_test::waitFor([&] { return !window.open; }));
    ASSERT_TRUE(account.isLoggedIn());
    syncToTheEnd();
  }
  // The settings panel's environment switch.
  void switchEnvironment(int segment) {
    AppSettingsViewModel::Context panel;
    panel.settings = &settings;
    panel.stagingKey = QLatin1String(UrlTypes::kStagingKey);
    panel.preProductionKey = QLatin1String(UrlTypes::kPreProductionKey);
    panel.productionKey = QLatin1String(UrlTypes::kProductionKey);
    panel.environment = this;
    AppSettingsViewModel(panel).segmentChange(segment);
  }
  void syncToTheEnd() {
    observer.events.clear();
    storage.syncCloudDataEnabled(true);
    sync->startSyncService();
    ASSERT_TRUE(cloud_test::waitFor([&] { return observer.events.contains(QStringLiteral("finished")); }))
        << observer.events.join(QStringLiteral(", ")).toStdString();
    cloud_test::drainEvents();
  }
  QStringList shelf() {
    QStringList names;
    for (const auto& row : storage.retrieveModelsFromDatabase()) {
      if (row->isFromCloud.value_or(false)) names.append(row->description());
    }
    names.sort();
    return names;
  }

  // ServerEnvironmentChange, as the main window's page factory does it.
  void editUrlsForType(const QString& key) override { cloud.urls().editUrlsForType(key); }
  void deleteUserDataifLoggedIn() override {
    storage.deleteUserDataifLoggedIn();
    sync->serverEnvironmentChanged();
  }
  void didSelectSegmentIndex(int) override {}

  LaunchFixture launch;
  // The run's secret store over the machine's keyring.
  DesktopSecretStore secrets;
  VelmoraDataList settings;
  SharedCookieStore cookies;
  FakeCloudClient updates;
  CloudServices cloud;
  VPLoginService login{cloud.tokens(), cloud.appService(), cloud.account()};
  VPNetworkDirector director{login};
  CloudAccount account{login, director, cloud.account(), cloud.cookies(), cloud};
  VPStorageManager storage;
  FakeReachability network;
  RecordingSyncObserver observer;
  std::unique_ptr<CloudShelfTransfers> transfers;
  std::unique_ptr<VPSyncService> sync;
  std::unique_ptr<AppDelegate> delegate;
};

class RestartOnSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(production.started());
    ASSERT_TRUE(staging.started());
    for (cloud_test::CloudSim* sim : {&production, &staging}) {
      sim->app().setCreationCount(2);
      sim->files().setAccountFiles(2, 1024);
      sim->app().setDownloadLink("https://" + sim->host().toStdString() + "/files/{file}?Signature=sim");
    }
    production.oauth().setNextToken(kProductionToken, "production-secret");
    staging.oauth().setNextToken(kStagingToken, "staging-secret");
  }
  // Production on the first cloud, staging and pre-production on the
  // second.
  CloudServicesSettings servers() const {
    CloudServicesSettings settings = production.settings();
    settings.urls.staging = staging.urls().staging;
    settings.urls.preProduction = staging.urls().preProduction;
    settings.trustedCertificates += staging.certificates();
    return settings;
  }
  // Whether any request the server received carried the token.
  static bool received(cloud_test::CloudSim& sim, const char* token) {
    for (const auto& request : sim.server().requests().all()) {
      std::string text = request.path + '\n' + request.body;
      for (const auto& [name, value] : request.headers) text += name + ": " + value + '\n';
      if (text.find(token) != std::string::npos) return true;
    }
    return false;
  }

  static constexpr const char* kProductionToken = "production-environment-token";
  static constexpr const char* kStagingToken = "staging-environment-token";
  cloud_test::CloudSim production;
  cloud_test::CloudSim staging;
  Machine machine;
};

}  // namespace restart_on_sim
