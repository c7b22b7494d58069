// Test double of the presets list: the default preset as told.
#pragma once

#include <QMap>

#include "app/ports/PrintSettingsPresets.h"
#include "tests/app/fakes/call_log.h"

// Answers preset queries from fields and counts default reads and store creations, which also go
// to the shared log.
class FakePrintSettingsPresets : public PrintSettingsPresets {
 public:
  std::optional<int> printSettingsDefaultSelected() override {
    ++defaultReads;
    noteCall(log, QStringLiteral("printSettingsDefaultSelected"));
    return defaultPreset;
  }
  void createPresetStore() override {
    ++stores;
    noteCall(log, QStringLiteral("createPresetStore"));
  }

  std::optional<PrintSettingsPreset> defaultSettingsOfType(int type) override {
    // The opened print file has a slot of its own, so an entry under this type in presets is not
    // looked at.
    if (type == kOpenedPrintFile) return openedPrintFile;
    // Checked first so that an unknown type gives no preset instead of a default-built one.
    return presets.contains(type) ? std::optional<PrintSettingsPreset>(presets.value(type)) : std::nullopt;
  }
  void setCurrentlySelectedKorvoSettings(const PrintSettingsPreset& settings) override { openedPrintFile = settings; }
  void clearCurrentlySelectedKorvoSettings() override { openedPrintFile.reset(); }

  std::optional<int> defaultPreset = 2;
  QMap<int, PrintSettingsPreset> presets;
  std::optional<PrintSettingsPreset> openedPrintFile;
  int defaultReads = 0;
  int stores = 0;
  CallLog* log = nullptr;
};
