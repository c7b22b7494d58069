// Test double of the presets list: the default preset as told.
#pragma once

#include "app/ports/PrintSettingsPresets.h"
#include "tests/app/fakes/call_log.h"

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

  std::optional<int> defaultPreset = 2;
  int defaultReads = 0;
  int stores = 0;
  CallLog* log = nullptr;
};
