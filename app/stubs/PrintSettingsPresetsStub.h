// Stand-in for the print-settings preset store until the print settings are
// built: it reads the presets list only for its default preset.
#pragma once

#include <QString>

#include "app/ports/PrintSettingsPresets.h"

class PrintSettingsPresetsStub : public PrintSettingsPresets {
 public:
  // The list is looked for in the documents folder, then here.
  explicit PrintSettingsPresetsStub(QString resourcesDirectory);
  std::optional<int> printSettingsDefaultSelected() override;
  void createPresetStore() override {}
  std::optional<PrintSettingsPreset> defaultSettingsOfType(int) override { return std::nullopt; }
  void setCurrentlySelectedKorvoSettings(const PrintSettingsPreset&) override {}
  void clearCurrentlySelectedKorvoSettings() override {}

 private:
  QString resourcesDirectory_;
};
