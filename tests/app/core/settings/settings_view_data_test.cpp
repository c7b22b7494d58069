// The setting rows compute what they show from the preset they belong to,
// the current record, the printer kind and the current printer's
// cartridges; an extruder without a usable cartridge reads "Unavailable"
// and switches the setting off in the record.
#include "app/core/settings/SettingsViewData.h"

#include <gtest/gtest.h>

#include "app/core/printers/PrinterModel.h"
#include "tests/app/core/settings/print_settings_fixture.h"
#include "tests/app/log_capture.h"

namespace {

// Builds a tier 2 row with an empty image name, so an image read back from it was worked out from
// the sources. The parent picks where the values come from: 6 reads the record, 7 the preset at
// index 2 and 8 the preset at index 3.
SettingsViewData settingRow(int type, int parent) {
  return SettingsViewData(type, PrintSettingsViewTypeTier2, QStringLiteral("row"), true, QString(), parent);
}

// Raft and supports hold -1 for off, 0 for the left cartridge, 1 for the right one, or a material
// code. The row turns that number into a text and an image, and writes -1 to the record when the
// chosen extruder has nothing usable.
TEST(SettingsViewDataTest, RaftAndSupportsReadTheCartridgeOrSwitchOff) {
  // The code has to differ from 0, because 0 in the raft field already means the left cartridge
  // and the last case would then read "Red" instead of "Red PLA".
  const int redPla = CartridgeModel::getCodeFromColorName(QStringLiteral("Red"), CartridgeModel::kMaterialPLA);
  ASSERT_NE(redPla, 0);
  struct Case {
    const char* name;
    int type;
    int parent;
    int stored;          // the record's raft or supports
    int presetSupports;  // Standard preset's supports
    const char* left;    // nullptr: no printer
    const char* right;
    QString subTitle;
    QString image;
    // The record's value once image and subtitle have been read. It differs from stored in the
    // cases that end as "Unavailable".
    int storedAfter;
  };
  // In the preset case the record holds 0, which is the usable "Red", but the preset asks for
  // extruder 1. The row reads "Unavailable" and the record still goes from 0 to -1, so a preset's
  // failure reaches the record too.
  const Case cases[] = {
      {"right cartridge not chosen", PrintSettingsViewTypeSupports, 6, 1, -1, "Red", "Select material",
       QStringLiteral("Unavailable"), QStringLiteral("SettingsSupportON"), -1},
      {"right cartridge blank", PrintSettingsViewTypeSupports, 6, 1, -1, "Red", " \n\t", QStringLiteral("Unavailable"),
       QStringLiteral("SettingsSupportON"), -1},
      {"usable right cartridge", PrintSettingsViewTypeSupports, 6, 1, -1, "Red", "Blue", QStringLiteral("Blue"),
       QStringLiteral("SettingsSupportON"), 1},
      {"preset names an unusable extruder", PrintSettingsViewTypeSupports, 7, 0, 1, "Red", "Unavailable",
       QStringLiteral("Unavailable"), QStringLiteral("SettingsSupportON"), -1},
      {"raft off", PrintSettingsViewTypeRaft, 6, -1, -1, "Red", "Blue", QStringLiteral("OFF"),
       QStringLiteral("SettingsRaftOff"), -1},
      {"raft on the usable left cartridge", PrintSettingsViewTypeRaft, 6, 0, -1, "Red", "Blue", QStringLiteral("Red"),
       QStringLiteral("SettingsRaftON"), 0},
      {"raft without a printer", PrintSettingsViewTypeRaft, 6, 0, -1, nullptr, nullptr, QStringLiteral("Unavailable"),
       QStringLiteral("SettingsRaftON"), -1},
      {"raft holding a material code", PrintSettingsViewTypeRaft, 6, redPla, -1, "Red", "Blue",
       QStringLiteral("Red PLA"), QStringLiteral("SettingsRaftON"), redPla},
  };
  // A fresh fixture for each case, since reading a row can change the record and would leak into
  // the next case.
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    if (c.left)
      f.usePrinter(CurrentPrinterKind::Korvo3, c.left, c.right);
    else
      f.noPrinter();
    // Picks the one record field that is both filled before the reads and checked after them.
    const bool raft = c.type == PrintSettingsViewTypeRaft;
    (raft ? f.record->record.rafts : f.record->record.supports) = c.stored;
    // This matters to the case with parent 7; rows with parent 6 take the record's value instead.
    f.presets.presets[2].supports = c.presetSupports;
    SettingsViewData row = settingRow(c.type, c.parent);
    // The image is read before the subtitle because working out the subtitle may switch the
    // setting off. With supports at 1 and a blank right cartridge the image is still the ON one
    // here, then the subtitle reads "Unavailable" and the record drops to -1.
    EXPECT_EQ(row.thumbImageName(f.sources()), c.image) << c.name;
    EXPECT_EQ(row.subTitle(f.sources()), c.subTitle) << c.name;
    EXPECT_EQ(raft ? f.record->record.rafts : f.record->record.supports, c.storedAfter) << c.name;
  }
}

// A Verdalo shows 0.200 mm even under Custom, where the record asks for fine layers. Inches are
// the millimetres divided by 25.4 and rounded to three places: 0.070 gives 0.003 and 0.200 gives
// 0.008.
TEST(SettingsViewDataTest, LayersFollowThePrinterKindAndUnits) {
  struct Case {
    const char* name;
    CurrentPrinterKind kind;
    int offlineType;
    int parent;
    int units;
    QString subTitle;
  };
  // The record says fine layers, Standard says standard ones.
  const Case cases[] = {
      {"Korvo 3, Custom", CurrentPrinterKind::Korvo3, 0, 6, 0, QStringLiteral("0.070 mm")},
      {"Korvo 3, Standard", CurrentPrinterKind::Korvo3, 0, 7, 0, QStringLiteral("0.200 mm")},
      {"Verdalo, Custom", CurrentPrinterKind::Verdalo, 0, 6, 0, QStringLiteral("0.200 mm")},
      {"offline Verdalo", CurrentPrinterKind::Offline, 1, 6, 0, QStringLiteral("0.200 mm")},
      {"offline Korvo 3", CurrentPrinterKind::Offline, 0, 6, 0, QStringLiteral("0.070 mm")},
      {"inches, fine", CurrentPrinterKind::Korvo3, 0, 6, 1, QStringLiteral("0.003 in")},
      {"inches, standard", CurrentPrinterKind::Korvo3, 0, 7, 1, QStringLiteral("0.008 in")},
  };
  for (const Case& c : cases) {
    PrintSettingsFixture f;
    f.usePrinter(c.kind, "Red", "Blue");
    // Offline, this type stands in for the printer kind: 1 reads as a Verdalo and 0 as a Korvo 3.
    // With a Verdalo as current printer the type 0 does not bring the fine layers back.
    f.offlineTypes.setCurrentPrinterToType(c.offlineType);
    f.record->record.units = c.units;
    SettingsViewData row = settingRow(PrintSettingsViewTypeLayer, c.parent);
    EXPECT_EQ(row.subTitle(f.sources()), c.subTitle) << c.name;
    // The image follows the record's layer type, for presets too.
    EXPECT_EQ(row.thumbImageName(f.sources()), QStringLiteral("SettingsLayer")) << c.name;
  }
}

// Codes with a known name give text and image; an unknown code leaves both as they were and logs a
// warning.
TEST(SettingsViewDataTest, DensityAndPatternNamesWithCodesOutOfRangeLeftAsTheyWere) {
  PrintSettingsFixture f;
  f.usePrinter(CurrentPrinterKind::Korvo3, "Red", "Blue");
  // Both rows below have parent 6 and therefore read these two values: 2 becomes "Almost Solid"
  // and 0 becomes "Honeycomb".
  f.record->record.density = 2;
  f.record->record.patterns = 0;
  SettingsViewData density = settingRow(PrintSettingsViewTypeDensity, 6);
  SettingsViewData pattern = settingRow(PrintSettingsViewTypeFillPattern, 6);
  EXPECT_EQ(density.subTitle(f.sources()), QStringLiteral("Almost Solid"));
  EXPECT_EQ(density.thumbImageName(f.sources()), QStringLiteral("SettingsDensityStrong"));
  EXPECT_EQ(pattern.subTitle(f.sources()), QStringLiteral("Honeycomb"));
  EXPECT_EQ(pattern.thumbImageName(f.sources()), QStringLiteral("SettingsFillPatternHexagons"));

  // A preset with a density of 3: the row keeps its text and says why.
  f.presets.presets[3].density = 3;
  // The capture has to exist before the reads below, which are what write the warning.
  LogCapture log;
  SettingsViewData premium = settingRow(PrintSettingsViewTypeDensity, 8);
  // Marker values, so that the checks can tell a row left untouched from one that was cleared or
  // given a default.
  premium.setSubTitle(QStringLiteral("before"));
  premium.setThumbImageName(QStringLiteral("image"));
  EXPECT_EQ(premium.subTitle(f.sources()), QStringLiteral("before"));
  EXPECT_EQ(premium.thumbImageName(f.sources()), QStringLiteral("image"));
  EXPECT_TRUE(log.contains(QRNLogFlagWarning,
                           "settingsviewdata: subtitle, type 3 for printsettingsviewtypedensity is not handled"));

  // A parent that is no preset reads an empty record.
  SettingsViewData orphan = settingRow(PrintSettingsViewTypeDensity, 0);
  SettingsViewData orphanPattern = settingRow(PrintSettingsViewTypeFillPattern, 0);
  EXPECT_EQ(orphan.subTitle(f.sources()), QStringLiteral("Hollow"));
  EXPECT_EQ(orphanPattern.subTitle(f.sources()), QStringLiteral("Honeycomb"));

  // Other rows have no subtitle; value rows keep their creator's image
  // unless they are layer, density or pattern values.
  SettingsViewData value(PrintSettingsViewTypeRaftOff, PrintSettingsViewTypeTier3, QStringLiteral("OFF"), false,
                         QStringLiteral("SettingsRaftOff"), PrintSettingsViewTypeRaft);
  EXPECT_EQ(value.subTitle(f.sources()), QString());
  EXPECT_EQ(value.thumbImageName(f.sources()), QStringLiteral("SettingsRaftOff"));
  // Created without an image, so the name checked below comes from the row's own type and not from
  // its creator.
  SettingsViewData lines(PrintSettingsViewTypePatternLines, PrintSettingsViewTypeTier3, QStringLiteral("Lines"), false,
                         QString(), PrintSettingsViewTypeFillPattern);
  EXPECT_EQ(lines.thumbImageName(f.sources()), QStringLiteral("SettingsFillPatternLines"));
}

}  // namespace
