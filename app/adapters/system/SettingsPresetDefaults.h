// The print-settings presets as the presets list states them, read once,
// on first use: the user's Documents folder's "SettingsDefaultPreset.plist"
// when it exists (then alone, even when it lacks presets), else the
// application's. A list that cannot be read gives no preset and no default.
#pragma once

#include <QString>
#include <QVariantMap>

#include "app/ports/PrintSettingsPresets.h"

class SettingsPresetDefaults : public PrintSettingsPresets {
 public:
  // documentsDirectory: the user's Documents folder (empty: none).
  SettingsPresetDefaults(QString documentsDirectory, QString resourcesDirectory);

  std::optional<int> printSettingsDefaultSelected() override;
  void createPresetStore() override { load(); }
  std::optional<PrintSettingsPreset> defaultSettingsOfType(int type) override;
  void setCurrentlySelectedKorvoSettings(const PrintSettingsPreset& settings) override { opened_ = settings; }
  void clearCurrentlySelectedKorvoSettings() override { opened_.reset(); }

  // The list's firmware versions; empty when it holds none.
  QString minFirmwareVersion();
  QString firmwareVersion();

 private:
  void load();

  QString documentsDirectory_;
  QString resourcesDirectory_;
  bool loaded_ = false;
  bool readable_ = false;
  QVariantMap list_;
  std::optional<PrintSettingsPreset> opened_;
};
