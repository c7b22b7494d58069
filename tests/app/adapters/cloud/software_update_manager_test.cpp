// The software-update check against the fake cloud's manifests, with the
// firmware versions kept in a real object store.
#include "app/core/account/SoftwareUpdateManager.h"

#include <gtest/gtest.h>

#include "app/adapters/cloud/CloudDocumentFetcher.h"
#include "app/adapters/cloud/UpdateManifestLocations.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_settings_list.h"

namespace {

using cloud_sim::JobFault;

// The firmware fragment lands beside the desktop element, not inside it. Text is inserted
// unescaped, so arguments may carry whole elements, and an empty minimum still leaves its element
// in place, only blank.
std::string manifest(const std::string& latest, const std::string& minimum, const std::string& firmware = "") {
  return "<?xml version=\"1.0\"?><updates><desktop><mac_client_version_pelorin>" + latest +
         "</mac_client_version_pelorin><mac_client_min_version_pelorin>" + minimum +
         "</mac_client_min_version_pelorin></desktop>" + firmware + "</updates>";
}

// The simulator, store and settings last for a whole test, while each check builds a new manager.
// What carries over from one check to the next is therefore the settings and the store, not the
// manager's parsed versions.
class SoftwareUpdateManagerTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. Both manifests share the simulator's
  // host, so only the rest of the request can tell them apart.
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(shelf.opened);
    locations.webHost = sim.host();
    locations.testHost = sim.host();
  }

  // Turns the asynchronous check into a blocking call. If no answer arrives in time, the wait is
  // reported as a failure and a rating of -1 is returned, so the test goes on without reading an
  // empty optional.
  SoftwareUpdateRating check(const QString& version) {
    SoftwareUpdateManager::Context context;
    context.fetcher = &fetcher;
    context.settings = &settings;
    context.storage = shelf.storage.get();
    context.applicationVersion = version;
    context.productionManifest = locations.productionManifest();
    context.testManifest = locations.testManifest();
    // Kept in the fixture rather than locally so that tests can query the parsed versions after
    // the check has returned.
    manager = std::make_unique<SoftwareUpdateManager>(context);
    std::optional<SoftwareUpdateRating> answer;
    QObject caller;
    manager->checkForSoftwareUpdates(&caller, [&](SoftwareUpdateRating rating) { answer = rating; });
    EXPECT_TRUE(cloud_test::waitFor([&] { return answer.has_value(); }, 20000));
    return answer.value_or(SoftwareUpdateRating{-1, {}});
  }

  // Declaration order matters: the fetcher is built from the simulator's certificates, and the
  // manager comes last so that it is destroyed before the objects its context points to.
  cloud_test::CloudSim sim;
  ShelfStoreFixture shelf;
  FakeSettingsList settings;
  CloudDocumentFetcher fetcher{CloudHttpSettings{sim.certificates()}};
  UpdateManifestLocations locations;
  std::unique_ptr<SoftwareUpdateManager> manager;
};

TEST_F(SoftwareUpdateManagerTest, TheRatingFollowsTheManifest) {
  struct Case {
    const char* version;
    std::string manifest;
    int rating;
  };
  // The minimum is judged apart from the latest version: 2.0 with latest 1.0 and minimum 2.1 must
  // update though nothing newer is announced. With 1.9 against 3.0 and 1.10 both conditions hold,
  // and required wins. Whitespace around a version is ignored, and a blank minimum demands
  // nothing.
  const std::vector<Case> cases{
      {"2.0", manifest("2.0", "1.0"), SoftwareUpdateRating::kUpToDate},
      {"2.0.1", manifest("2.0", "1.0"), SoftwareUpdateRating::kUpToDate},
      // Component by component: 1.10 is newer than 1.9.
      {"1.9", manifest("1.10", "1.0"), SoftwareUpdateRating::kUpdateAvailable},
      {"2.0", manifest(" \n 2.0.1\n ", ""), SoftwareUpdateRating::kUpdateAvailable},
      {"2.0", manifest("1.0", "2.1"), SoftwareUpdateRating::kUpdateRequired},
      {"1.9", manifest("3.0", "1.10"), SoftwareUpdateRating::kUpdateRequired},
      // A manifest that cannot be read announces nothing.
      {"1.0", "<updates><mac_client_version_pelorin>9.0</mac_client_version_pelorin>", SoftwareUpdateRating::kUpToDate},
      {"1.0", "", SoftwareUpdateRating::kUpToDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.manifest);
    sim.jobs().setManifest(c.manifest);
    const SoftwareUpdateRating rating = check(QLatin1String(c.version));
    EXPECT_EQ(rating.rating, c.rating);
    if (c.rating == SoftwareUpdateRating::kUpdateAvailable) {
      EXPECT_EQ(rating.latestDesktopVersion, manager->get_MAC_ClientVersion());
    }
  }
  // The last case served an empty manifest, so no version from earlier cases may show through.
  EXPECT_EQ(manager->get_MAC_ClientVersion(), QString());
  EXPECT_EQ(sim.jobs().requestsOf("manifest").back().param("link_id"), "202");

  // A failed fetch, a cut-off answer: up to date.
  sim.jobs().setManifest(manifest("9.0", "9.0"));
  // Were this manifest read, 1.0 would lie below the minimum 9.0 and be rated as required. The
  // rating alone looks like a normal answer, so success() is what reveals the failure.
  for (const JobFault& fault : {JobFault::serverError(), JobFault::truncated(), JobFault::drop()}) {
    sim.jobs().fault("manifest", fault);
    EXPECT_EQ(check(QStringLiteral("1.0")).rating, SoftwareUpdateRating::kUpToDate);
    EXPECT_FALSE(manager->success());
  }
}

// With no selector set by the test, the check uses the production manifest and writes that choice
// to the settings.
TEST_F(SoftwareUpdateManagerTest, TheSelectorChoosesTheManifestAndIsStoredOnce) {
  sim.jobs().setManifest(manifest("1.0", "1.0"));
  sim.jobs().setTestManifest(manifest("5.0", "1.0"));
  EXPECT_EQ(check(QStringLiteral("1.0")).rating, SoftwareUpdateRating::kUpToDate);
  EXPECT_EQ(settings.values.value(QLatin1String(SoftwareUpdateManager::kSelectorKey)).toString(),
            QLatin1String(SoftwareUpdateManager::kProductionSelector));

  // The upper-case value shows that the selector is matched without regard to case. Version 1.0
  // now meets the test manifest's 5.0; production's 1.0 would have given up to date.
  settings.values[QLatin1String(SoftwareUpdateManager::kSelectorKey)] =
      QString::fromLatin1(SoftwareUpdateManager::kTestSelector).toUpper();
  EXPECT_EQ(check(QStringLiteral("1.0")).rating, SoftwareUpdateRating::kUpdateAvailable);
  EXPECT_EQ(sim.jobs().requestsOf("manifest").back().path, cloud_sim::JobServiceArea::kTestManifestPath);
}

// Version elements are found by name at different depths, here inside korvo and directly under
// printers.
TEST_F(SoftwareUpdateManagerTest, ReadsVersionsAnywhereAndKeepsTheStandardFirmware) {
  EXPECT_EQ(SoftwareUpdateManager({}).get_FW_Version(), QString());  // before any check
  sim.jobs().setManifest(manifest("2.0", "1.0",
                                  "<printers><korvo><firmware_version_pelorin>\n  3.1.4\n</firmware_version_pelorin>"
                                  "<firmware_min_version_pelorin> </firmware_min_version_pelorin></korvo>"
                                  "<firmware_version_verdalo>7.2</firmware_version_verdalo>"
                                  "<firmware_min_version_verdalo>7.0</firmware_min_version_verdalo>"
                                  "<ios_client_version_pelorin>4.4</ios_client_version_pelorin></printers>"));
  // The rating is ignored because this test looks at the parsed values and what the check stores.
  check(QStringLiteral("2.0"));
  EXPECT_TRUE(manager->success());
  EXPECT_EQ(manager->get_FW_Version(), QStringLiteral("3.1.4"));
  EXPECT_EQ(manager->get_FW_Min_Version(), QString());
  EXPECT_EQ(manager->get_FW_Version_Vrd(), QStringLiteral("7.2"));
  EXPECT_EQ(manager->get_FW_Min_Version_Vrd(), QStringLiteral("7.0"));
  EXPECT_EQ(manager->get_iOS_ClientVersion(), QStringLiteral("4.4"));
  // The latest firmware replaces the stored one; a blank minimum does not.
  const auto record = shelf.storage->printModel();
  // Read through the store, not the manager, to show that the check itself wrote the version.
  EXPECT_EQ(record->firmwareVersion.value_or(QString()), QStringLiteral("3.1.4"));
  EXPECT_EQ(record->minFirmwareVersion.value_or(QString()), QStringLiteral("2.0"));
  // Reopening shows that the version was persisted; the record is fetched anew rather than reusing
  // the earlier one.
  shelf.reopen();
  EXPECT_EQ(shelf.storage->printModel()->firmwareVersion.value_or(QString()), QStringLiteral("3.1.4"));
}

// The desktop values stay at 9.0 and 1.0, so neither can explain the results: the first would make
// each case true, the second each false. An equal version is not below the minimum, and a missing
// minimum requires nothing.
TEST_F(SoftwareUpdateManagerTest, ANewDownloadIsRequiredBelowTheMobileClientsMinimum) {
  EXPECT_FALSE(SoftwareUpdateManager({}).isNewAppDownloadRequired());  // before any check
  struct Case {
    const char* version;
    const char* minimum;  // nullptr: no such element
    bool required;
  };
  const std::vector<Case> cases{
      {"1.9", "1.10", true}, {"2.0", "2.0.1", true},  {"2.0", "2.0", false},
      {"2.0", "1.5", false}, {"2.0", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + (c.minimum ? c.minimum : "<none>"));
    const std::string minimum =
        c.minimum ? std::string("<ios_client_min_version_pelorin>") + c.minimum + "</ios_client_min_version_pelorin>"
                  : std::string();
    sim.jobs().setManifest(manifest("9.0", "1.0", minimum));
    check(QLatin1String(c.version));
    EXPECT_EQ(manager->isNewAppDownloadRequired(), c.required);
  }
}

// Drives the parser directly, without a fetch. Expanding the entity would have yielded 9.9, but
// the version stays empty.
TEST(SoftwareUpdateReaderTest, ADocumentTypeIsRefusedAndEarlierValuesStay) {
  SoftwareUpdate reader;
  QString error;
  EXPECT_FALSE(
      reader.SWU_parseXML("<!DOCTYPE u [<!ENTITY v \"9.9\">]><u><firmware_version_pelorin>&v;"
                          "</firmware_version_pelorin></u>",
                          &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(reader.get_FW_Version(), QString());
  // Values are stored as they are read, so 1.2 survives although the unclosed element makes the
  // parse fail. A filled getter is thus no proof of a good document; the return value is.
  EXPECT_FALSE(reader.SWU_parseXML("<u><firmware_version_pelorin>1.2</firmware_version_pelorin><broken>", &error));
  EXPECT_EQ(reader.get_FW_Version(), QStringLiteral("1.2"));
}

}  // namespace
