// The application's cloud services pointed at the fake cloud, with settings,
// defaults, secrets and cookies of their own; a sign-out clears through
// `signOut` when a test sets it.
#pragma once

#include <QSettings>

#include <functional>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CookiesManager.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/temp_folder.h"

namespace cloud_test {

struct CloudServicesOnSim {
  explicit CloudServicesOnSim(CloudSim& sim) : CloudServicesOnSim(sim.settings()) {}
  // With settings of the test's own (a certificate not trusted, say).
  explicit CloudServicesOnSim(const CloudServicesSettings& servers)
      : cloud{servers,
              QStringLiteral("1.0"),
              settings,
              userDefaults,
              secrets,
              cookies,
              [this](bool clearData) {
                if (signOut) signOut(clearData);
              },
              updates} {}

  std::function<void(bool)> signOut;
  TempFolder folder;
  QSettings userDefaults{folder.file(QStringLiteral("defaults.ini")), QSettings::IniFormat};
  FakeSettingsList settings;
  MemorySecretStore secrets;
  SharedCookieStore cookies;
  FakeCloudClient updates;
  CloudServices cloud;
};

}  // namespace cloud_test
