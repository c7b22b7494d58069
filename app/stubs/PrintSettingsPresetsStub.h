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

 private:
  QString resourcesDirectory_;
};
