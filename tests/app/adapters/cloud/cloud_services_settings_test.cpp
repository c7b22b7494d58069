// The cloud services' settings as the user defaults give them.
#include "app/adapters/cloud/CloudServices.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "tests/app/temp_folder.h"

namespace {

// The sign-in's wait is taken only as a number of seconds above 0 and at
// most 600; anything else leaves the built-in wait.
TEST(CloudServicesSettingsTest, TheSignInTimeOutIsTakenOnlyWithinItsBounds) {
  TempFolder folder;
  QSettings userDefaults(folder.file(QStringLiteral("defaults.ini")), QSettings::IniFormat);
  const QString key = QStringLiteral("com.velmora.servers/signInTimeoutSeconds");
  const double builtIn = VmAppManager::kDefaultRequestTimeoutSeconds;
  const struct {
    const char* stored;  // nullptr: not set
    double expected;
  } cases[] = {{nullptr, builtIn}, {"5", 5},         {"0.5", 0.5},     {"600", 600},     {"0", builtIn},
               {"-3", builtIn},    {"601", builtIn}, {"inf", builtIn}, {"nan", builtIn}, {"soon", builtIn}};
  for (const auto& c : cases) {
    if (c.stored) {
      userDefaults.setValue(key, QString::fromLatin1(c.stored));
    } else {
      userDefaults.remove(key);
    }
    EXPECT_EQ(CloudServicesSettings::fromUserDefaults(userDefaults).signInTimeoutSeconds, c.expected)
        << (c.stored ? c.stored : "not set");
  }
}

}  // namespace
