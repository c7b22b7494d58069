// The print-settings presets list "SettingsDefaultPreset.plist" (the copy in
// the user's Documents folder when present, else the application's).
#pragma once

#include <QString>

#include <optional>

// One preset: a value the list does not hold reads 0.
struct PrintSettingsPreset {
  double layers = 0.0;  // layer thickness, millimetres
  int density = 0;      // 0 hollow, 1 strong, 2 almost solid
  int fillPattern = 0;  // 0 hexagons, 1 diamonds, 2 lines
  int supports = 0;     // -1 off, 0 left extruder, 1 right extruder
  int raft = 0;         // as supports
  int layerType = 0;    // 1 fine, 0 standard layers
};

class PrintSettingsPresets {
 public:
  // Preset types.
  static constexpr int kCustom = 1;
  static constexpr int kRegular = 2;
  static constexpr int kBestQuality = 3;
  static constexpr int kQuickDraft = 4;
  static constexpr int kOpenedPrintFile = 5;

  virtual ~PrintSettingsPresets() = default;
  // The preset type selected by default (1 Custom, 2 Regular, 3 BestQuality,
  // 4 QuickDraft); nothing when the list did not load.
  virtual std::optional<int> printSettingsDefaultSelected() = 0;
  // Makes the process's preset store (loading the list on first use).
  virtual void createPresetStore() = 0;
  // The preset of a type 1 to 4 from the list, or type 5, the settings of
  // the print file opened last; nothing for any other type, for a list that
  // did not load, or for type 5 before a print file was opened.
  virtual std::optional<PrintSettingsPreset> defaultSettingsOfType(int type) = 0;
  // Type 5 becomes these settings / nothing.
  virtual void setCurrentlySelectedKorvoSettings(const PrintSettingsPreset& settings) = 0;
  virtual void clearCurrentlySelectedKorvoSettings() = 0;
};
