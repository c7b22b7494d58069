// The print-settings popover's first level as data: its rows follow the
// kind of the current printer (Verdalo edition, Korvo 3, offline printer).
#pragma once

#include <QString>

#include <optional>

#include "app/core/settings/SettingsViewData.h"

struct SettingsTier0 {
  // Types: 1 print settings presets, 2 printer information, 3 About, 4
  // recycle statistics.
  SettingsRows rows;
  int height = 0;
  // The console line the build writes.
  QString consoleLine;
};

namespace SettingsTier0Rows {
inline constexpr int kWidth = 312;
// Printer kinds: 0 Verdalo edition, 1 Korvo 3, 2 offline printer.
std::optional<SettingsTier0> forPrinterKind(int kind);
}  // namespace SettingsTier0Rows
