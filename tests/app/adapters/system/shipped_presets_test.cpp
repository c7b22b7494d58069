// The presets list the program ships: four presets whose thickness agrees
// with their layer type and whose codes are in range, and a default preset.
#include "app/adapters/system/SettingsPresetDefaults.h"

#include <gtest/gtest.h>

#include "tests/app/temp_folder.h"

namespace {

TEST(ShippedPresetsTest, EveryPresetIsUsableAndTheDefaultIsOneOfThem) {
  TempFolder documents;
  SettingsPresetDefaults presets(documents.path(), QStringLiteral(VELMORA_APP_RESOURCES));
  const std::optional<int> chosen = presets.printSettingsDefaultSelected();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_GE(*chosen, PrintSettingsPresets::kCustom);
  EXPECT_LE(*chosen, PrintSettingsPresets::kQuickDraft);
  for (int type = PrintSettingsPresets::kCustom; type <= PrintSettingsPresets::kQuickDraft; ++type) {
    const std::optional<PrintSettingsPreset> preset = presets.defaultSettingsOfType(type);
    ASSERT_TRUE(preset.has_value()) << type;
    EXPECT_DOUBLE_EQ(preset->layers, preset->layerType == 1 ? 0.07 : 0.1925) << type;
    EXPECT_TRUE(preset->density >= 0 && preset->density <= 2) << type;
    EXPECT_TRUE(preset->fillPattern >= 0 && preset->fillPattern <= 2) << type;
    EXPECT_TRUE(preset->supports >= -1 && preset->supports <= 1) << type;
    EXPECT_TRUE(preset->raft >= -1 && preset->raft <= 1) << type;
  }
}

}  // namespace
