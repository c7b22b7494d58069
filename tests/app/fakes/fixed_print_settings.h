// Test support: print settings a test sets, handed to the Print press as
// they are.
#pragma once

#include <optional>

#include "app/core/settings/PrintSettingsValues.h"

struct FixedPrintSettings : PrintSettingsReader {
  FixedPrintSettings() = default;
  explicit FixedPrintSettings(std::optional<PrintSettingsValues> given) : values(given) {}
  std::optional<PrintSettingsValues> jobSettings() const override { return values; }

  std::optional<PrintSettingsValues> values;
};
