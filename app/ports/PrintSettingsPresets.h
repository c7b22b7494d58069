// The print-settings presets list "SettingsDefaultPreset.plist" (the copy in
// the user's Documents folder when present, else the application's).
#pragma once

#include <optional>

class PrintSettingsPresets {
 public:
  virtual ~PrintSettingsPresets() = default;
  // The preset type selected by default (1 Custom, 2 Regular, 3 BestQuality,
  // 4 QuickDraft); nothing when the list did not load.
  virtual std::optional<int> printSettingsDefaultSelected() = 0;
  // Makes the process's preset store (loading the list on first use).
  virtual void createPresetStore() = 0;
};
