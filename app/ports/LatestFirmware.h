// The latest printer firmware the software-update check knows of, by
// printer kind. Main thread only.
#pragma once

#include <QString>

class LatestFirmware {
 public:
  // Printer kinds as the print tab numbers them.
  static constexpr int kVerdalo = 0;
  static constexpr int kKorvo3 = 1;

  virtual ~LatestFirmware() = default;
  // The version text ("1.10"); empty while none is known.
  virtual QString latestFirmwareVersion(int printerKind) const = 0;
};
