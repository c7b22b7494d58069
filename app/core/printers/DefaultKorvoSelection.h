// The default printer dialog: the user chooses once whether the offline
// printer is a Korvo 3 or a Verdalo printer. "Set" stores the choice
// ("VRD" or "KORVO" under "com.velmora.defaultKorvo") and the flag that it
// was made; closing without "Set" stores nothing. Main thread only.
#pragma once

#include <QString>

class PrinterTypeManager;
class SettingsList;

class DefaultKorvoSelection {
 public:
  static constexpr const char* kVerdaloValue = "VRD";
  static constexpr const char* kKorvoValue = "KORVO";

  // The type manager may be null: the stored choice alone then selects.
  DefaultKorvoSelection(SettingsList& settings, PrinterTypeManager* typeManager)
      : settings_(settings), typeManager_(typeManager) {}

  void vrdToggleClicked();
  void korToggleClicked();
  bool isVrdOn() const { return vrdOn_; }
  bool isKorOn() const { return korOn_; }
  // Stores the choice; neither on counts as Verdalo.
  void saveSelectionPreferences();

 private:
  SettingsList& settings_;
  PrinterTypeManager* typeManager_;
  bool vrdOn_ = false;
  bool korOn_ = false;
};
