/*
 * Decides which settings a selected preset type gives and which cartridge colour names count as
 * usable.
 */
#include "app/core/settings/PrintSettingsValues.h"

#include "app/ports/PrintSettingsPresets.h"

namespace PrintSettingsChoice {

bool isUsableColorName(const QString& name) {
  return name != QLatin1String("Unavailable") && name != QLatin1String("Select material") && !name.trimmed().isEmpty();
}

std::optional<PrintSettingsValues> selectedPrintSettings(int type, const std::optional<PrintSettingsValues>& custom,
                                                         PrintSettingsPresets& presets) {
  // Custom passes through even when empty, so no preset stands in for a missing record.
  if (type == PrintSettingsPresets::kCustom) return custom;
  // Types outside 2 to 4, such as 0 or 5, never reach the preset list.
  if (type < PrintSettingsPresets::kRegular || type > PrintSettingsPresets::kQuickDraft) return std::nullopt;
  const PrintSettingsPreset preset = presets.defaultSettingsOfType(type).value_or(PrintSettingsPreset{});
  return PrintSettingsValues{preset.raft, preset.supports, preset.fillPattern, static_cast<float>(preset.layers),
                             preset.density};
}

}  // namespace PrintSettingsChoice
