// The presets list read from the user's Documents folder or the
// application's, once; its presets and default.
#include "app/adapters/system/SettingsPresetDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/adapters/system/PropertyList.h"
#include "tests/app/temp_folder.h"

namespace {

// An ASSERT in here ends only this helper, not the calling test, which goes on with the failure
// recorded. The file closes when the function returns, so the bytes are on disk before a
// SettingsPresetDefaults is built over the folder.
void writeList(const QString& folder, const QVariantMap& list) {
  QDir().mkpath(folder);
  QByteArray bytes;
  ASSERT_TRUE(QRNWritePropertyListXml(list, bytes));
  QFile file(folder + QStringLiteral("/SettingsDefaultPreset.plist"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Builds one preset as the list stores it. Three of the six arguments in a row are small codes, so
// their order matters: preset(0.1925, 0, 1, 1, -1, 0) means density 0, fill pattern 1, supports 1,
// raft -1 and layer type 0.
QVariantMap preset(double layers, int density, int pattern, int supports, int raft, int layerType) {
  return {{QStringLiteral("Layers"), layers},       {QStringLiteral("Density"), density},
          {QStringLiteral("FillPattern"), pattern}, {QStringLiteral("Supports"), supports},
          {QStringLiteral("Raft"), raft},           {QStringLiteral("LayerType"), layerType}};
}

TEST(SettingsPresetDefaultsTest, ApplicationsListGivesPresetsByTypeAndItsDefault) {
  TempFolder temp;
  writeList(temp.file(QStringLiteral("resources")), {{QStringLiteral("Custom"), preset(0.07, 1, 2, -1, 0, 1)},
                                                     {QStringLiteral("Regular"), preset(0.1925, 0, 1, 1, -1, 0)},
                                                     {QStringLiteral("DefaultSetting"), 2},
                                                     {QStringLiteral("firmwareVersion"), QStringLiteral("1.10")}});
  // The documents folder was never created, so the reader has to fall back to the list in
  // resources.
  SettingsPresetDefaults presets(temp.file(QStringLiteral("documents")), temp.file(QStringLiteral("resources")));
  EXPECT_EQ(presets.printSettingsDefaultSelected(), 2);
  // Type 2 selects the "Regular" entry, so the values below differ from those of "Custom", which
  // is type 1.
  const std::optional<PrintSettingsPreset> regular = presets.defaultSettingsOfType(2);
  ASSERT_TRUE(regular.has_value());
  EXPECT_DOUBLE_EQ(regular->layers, 0.1925);
  EXPECT_EQ(regular->fillPattern, 1);
  EXPECT_EQ(regular->supports, 1);
  EXPECT_EQ(regular->raft, -1);
  // A preset the list lacks reads 0 everywhere.
  ASSERT_TRUE(presets.defaultSettingsOfType(4).has_value());
  EXPECT_EQ(presets.defaultSettingsOfType(4)->raft, 0);
  // Types 0, 6 and -1 lie outside the known range. Type 5 is the currently selected preset and
  // stays empty until one is set, unlike type 4, which answers with zeros.
  for (int type : {0, 6, -1, 5}) EXPECT_FALSE(presets.defaultSettingsOfType(type).has_value()) << type;
  EXPECT_EQ(presets.firmwareVersion(), QStringLiteral("1.10"));

  // The second call replaces the first, so type 5 then gives 0.2 and not 0.07. Clearing it makes
  // type 5 empty again.
  presets.setCurrentlySelectedKorvoSettings({0.07, 2, 0, 0, 1, 1});
  presets.setCurrentlySelectedKorvoSettings({0.2, 1, 1, -1, -1, 0});
  EXPECT_DOUBLE_EQ(presets.defaultSettingsOfType(5)->layers, 0.2);
  presets.clearCurrentlySelectedKorvoSettings();
  EXPECT_FALSE(presets.defaultSettingsOfType(5).has_value());
}

TEST(SettingsPresetDefaultsTest, DocumentsListReplacesTheApplicationsAndAnUnreadableOneGivesNothing) {
  TempFolder temp;
  writeList(temp.file(QStringLiteral("resources")),
            {{QStringLiteral("Custom"), preset(0.07, 1, 2, -1, 0, 1)}, {QStringLiteral("DefaultSetting"), 1}});
  // This list has no "Custom" entry. Type 1 must then read 0.0 rather than the 0.07 in resources,
  // which shows that the two lists are not merged.
  writeList(temp.file(QStringLiteral("documents")), {{QStringLiteral("DefaultSetting"), 3}});
  SettingsPresetDefaults fromDocuments(temp.file(QStringLiteral("documents")), temp.file(QStringLiteral("resources")));
  EXPECT_EQ(fromDocuments.printSettingsDefaultSelected(), 3);
  EXPECT_DOUBLE_EQ(fromDocuments.defaultSettingsOfType(1)->layers, 0.0);

  QFile broken(temp.file(QStringLiteral("documents/SettingsDefaultPreset.plist")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a list");
  broken.close();
  // A new object is needed because a list is read only once. The resources list is still valid
  // here with default 1, yet nothing may be taken from it: a broken documents list does not
  // trigger the fallback.
  SettingsPresetDefaults unreadable(temp.file(QStringLiteral("documents")), temp.file(QStringLiteral("resources")));
  EXPECT_FALSE(unreadable.printSettingsDefaultSelected().has_value());
  EXPECT_FALSE(unreadable.defaultSettingsOfType(1).has_value());
}

}  // namespace
