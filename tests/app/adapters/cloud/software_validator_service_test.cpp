// The package update check against the fake cloud's manifest, its row in a
// real object store.
#include "app/core/account/SoftwareValidatorService.h"

#include <gtest/gtest.h>

#include "app/adapters/cloud/CloudDocumentFetcher.h"
#include "app/adapters/cloud/UpdateManifestLocations.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/core/account/SoftwareValidatorDataParser.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/temp_folder.h"

namespace {

// Runs the update check end to end: a simulated server hands out the manifest, a fetcher that
// trusts its certificates reads it, and the row lands in a SQLite store in a temporary folder.
// Declaration order counts, since the store is built from the folder's path and the fetcher from
// the simulator's certificates.
class SoftwareValidatorServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(store->open(nullptr));
    locations.webHost = sim.host();
  }

  // Builds a new service for each check, while the fetcher, store and network probe are the
  // fixture's own, so only what those hold carries over from one check to the next.
  std::optional<bool> validate(const char* applicationVersion) {
    SoftwareValidatorService service(
        {&fetcher, store.get(), QLatin1String(applicationVersion), locations.productionManifest(), &network});
    // Optional, so that an answer of false can be told from no answer yet; after a time-out the
    // result stays unset and matches neither true nor false.
    std::optional<bool> answer;
    QObject caller;
    service.validatePackageUpdatesforMac(&caller, [&](bool newer) { answer = newer; });
    EXPECT_TRUE(cloud_test::waitFor([&] { return answer.has_value(); }, 20000));
    return answer;
  }

  QList<std::shared_ptr<PackageUpdateModel>> rowsAfterRestart() {
    // The old store is destroyed by this assignment, before the new one opens the same folder. The
    // rows then come from disk and not from memory, and later checks in the same test write to the
    // reopened store.
    store = std::make_unique<SqliteApplicationStore>(folder.path());
    EXPECT_TRUE(store->open(nullptr));
    return store->fetchPackageUpdateModels(nullptr).value_or(QList<std::shared_ptr<PackageUpdateModel>>{});
  }

  cloud_test::CloudSim sim;
  TempFolder folder;
  std::unique_ptr<SqliteApplicationStore> store = std::make_unique<SqliteApplicationStore>(folder.path());
  CloudDocumentFetcher fetcher{CloudHttpSettings{sim.certificates()}};
  UpdateManifestLocations locations;
  FakeReachability network;
};

TEST_F(SoftwareValidatorServiceTest, AnswersWhetherTheManifestNamesANewerDesktopVersion) {
  struct Case {
    const char* application;
    const char* mac;  // the element's text; nullptr leaves it out
    bool newer;
    double stored;
  };
  // The answer does not follow from the stored number: 1.10 is newer than 1.9, yet it is stored as
  // 1.1. Leading space and trailing letters are tolerated (" 2.0beta" gives 2.0), while "v2.0"
  // counts like a missing element: 0.0 and not newer.
  const std::vector<Case> cases{
      {"1.5", "1.5", false, 1.5},   {"1.5", "1.6", true, 1.6},   {"1.9", "1.10", true, 1.1},
      {"1.5", nullptr, false, 0.0}, {"1.5", "v2.0", false, 0.0}, {"1.5", " 2.0beta", true, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.application) + " " + (c.mac ? c.mac : "<none>"));
    const std::string mac =
        c.mac ? std::string("<mac_client_version_pelorin>") + c.mac + "</mac_client_version_pelorin>" : std::string();
    // The minimum firmware text is split by a nested element; the 2.0 ahead of it is expected, not
    // the 9.9 behind it.
    sim.jobs().setManifest("<u>" + mac +
                           "<firmware_version_pelorin>3.2</firmware_version_pelorin>"
                           "<firmware_min_version_pelorin>2.0<x/>9.9</firmware_min_version_pelorin></u>");
    EXPECT_EQ(validate(c.application), c.newer);
    // One row, whatever the store held before.
    const auto rows = rowsAfterRestart();
    ASSERT_EQ(rows.size(), 1);
    // The fallback of -1 makes an unset value fail, also where 0.0 is expected.
    EXPECT_FLOAT_EQ(float(rows[0]->softwareversionmac.value_or(-1)), float(c.stored));
    EXPECT_FLOAT_EQ(float(rows[0]->requiredfirmwareversion.value_or(-1)), 3.2f);
    EXPECT_FLOAT_EQ(float(rows[0]->minimumfirmwareversion.value_or(-1)), 2.0f);
  }
}

TEST_F(SoftwareValidatorServiceTest, AManifestThatCannotBeFetchedAnswersNoAndKeepsTheRow) {
  sim.jobs().setManifest("<u><mac_client_version_pelorin>4.0</mac_client_version_pelorin></u>");
  EXPECT_EQ(validate("1.0"), true);
  sim.jobs().fault("manifest", cloud_sim::JobFault::truncated());
  // A truncated manifest still produces an answer, false, and the 4.0 stored by the first check
  // must survive it.
  EXPECT_EQ(validate("1.0"), false);
  const auto rows = rowsAfterRestart();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_FLOAT_EQ(float(rows[0]->softwareversionmac.value_or(-1)), 4.0f);
}

// The network probe gates the fetch: one fetch while the network can be
// reached, none while it cannot.
TEST_F(SoftwareValidatorServiceTest, TheManifestIsFetchedOnceAndOnlyWhileTheNetworkCanBeReached) {
  sim.jobs().setManifest("<u><mac_client_version_pelorin>4.0</mac_client_version_pelorin></u>");
  EXPECT_EQ(validate("1.0"), true);
  EXPECT_EQ(sim.jobs().requestsOf("manifest").size(), 1u);

  network.setReachable(false);
  // Version 0.5 would answer false even if it were fetched, so the proof lies in the request count
  // and in the row still holding 4.0.
  sim.jobs().setManifest("<u><mac_client_version_pelorin>0.5</mac_client_version_pelorin></u>");
  EXPECT_EQ(validate("1.0"), false);
  // Gives a request that was started late the chance to show up before the count is taken.
  cloud_test::drainEvents();
  EXPECT_EQ(sim.jobs().requestsOf("manifest").size(), 1u);
  const auto rows = rowsAfterRestart();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_FLOAT_EQ(float(rows[0]->softwareversionmac.value_or(-1)), 4.0f);
}

}  // namespace
