// The application settings panel: the units switch and the server
// environment switch, the segment shown from the environment in use.
#include "app/core/settings/AppSettingsViewModel.h"

#include <gtest/gtest.h>

#include "app/core/settings/ServerEnvironmentChange.h"
#include "tests/app/fakes/fake_display_units.h"
#include "tests/app/fakes/fake_settings_list.h"

namespace {

// Records the units stored and what followed each switch of the
// environment.
struct Recorded : ServerEnvironmentChange {
  // With the key stored by then, for the next launch.
  void editUrlsForType(const QString& key) override {
    environments.append(
        key + QStringLiteral(" (stored ") +
        (settings ? settings->values.value(QStringLiteral("com.velmora.velmoraurls")).toString() : QString()) +
        QLatin1Char(')'));
  }
  void deleteUserDataifLoggedIn() override { ++cleanUps; }
  void didSelectSegmentIndex(int segment) override { segments.append(segment); }

  const FakeSettingsList* settings = nullptr;
  FakeDisplayUnits displayUnits{1};
  int& units = displayUnits.stored;
  QStringList environments;
  int cleanUps = 0;
  QList<int> segments;
};

AppSettingsViewModel::Context context(FakeSettingsList& settings, Recorded& recorded) {
  AppSettingsViewModel::Context c;
  c.settings = &settings;
  c.units = &recorded.displayUnits;
  c.stagingKey = QStringLiteral("stage-key");
  c.preProductionKey = QStringLiteral("preprod-key");
  c.productionKey = QStringLiteral("prod-key");
  c.environment = &recorded;
  return c;
}

TEST(AppSettingsViewTest, SegmentShownIsTheEnvironmentInUse) {
  struct Case {
    const char* stored;  // the environment key stored; none: nothing stored
    int segment;
  };
  for (const Case& c :
       {Case{nullptr, 0}, Case{"STAGE-KEY", 0}, Case{"PreProd-Key", 1}, Case{"prod-key", 2}, Case{"other", 2}}) {
    FakeSettingsList settings;
    if (c.stored) settings.values.insert(QStringLiteral("com.velmora.velmoraurls"), QLatin1String(c.stored));
    // A preset of the panel alone does not change the environment.
    settings.values.insert(QStringLiteral("com.velmora.urlmode"), QStringLiteral("preprod-key"));
    Recorded recorded;
    AppSettingsViewModel view(context(settings, recorded));
    EXPECT_EQ(view.selectedSegment(), c.segment) << (c.stored ? c.stored : "none");
  }
}

TEST(AppSettingsViewTest, UnitsAndEnvironmentSwitches) {
  FakeSettingsList settings;
  Recorded recorded;
  recorded.settings = &settings;
  AppSettingsViewModel view(context(settings, recorded));
  // Inches stored: the millimetre button starts off; pressing it stores 0.
  EXPECT_FALSE(view.isMillimetresOn());
  view.inchMMButton(true);
  EXPECT_EQ(recorded.units, 0);
  view.inchMMButton(false);
  EXPECT_EQ(recorded.units, 1);

  view.segmentChange(1);
  view.segmentChange(2);
  view.segmentChange(0);
  view.segmentChange(3);  // no such segment
  // Each choice is stored for the next launches before the table switches.
  EXPECT_EQ(recorded.environments, (QStringList{QStringLiteral("preprod-key (stored preprod-key)"),
                                                QStringLiteral("prod-key (stored prod-key)"),
                                                QStringLiteral("stage-key (stored stage-key)")}));
  EXPECT_EQ(recorded.cleanUps, 3);
  EXPECT_EQ(recorded.segments, (QList<int>{1, 2, 0}));
  EXPECT_EQ(settings.values.value(QStringLiteral("com.velmora.velmoraurls")).toString(), QStringLiteral("stage-key"));
  EXPECT_EQ(view.selectedSegment(), 0);
}

}  // namespace
