// The latest printer firmware by printer kind, as the last software-update
// manifest named it (empty before the first check ends).
#pragma once

#include "app/ports/LatestFirmware.h"
#include "app/ports/SoftwareVersions.h"

class ManifestFirmware : public LatestFirmware {
 public:
  explicit ManifestFirmware(const SoftwareVersions& versions) : versions_(versions) {}
  QString latestFirmwareVersion(int printerKind) const override {
    return printerKind == kVerdalo ? versions_.get_FW_Version_Vrd() : versions_.get_FW_Version();
  }

 private:
  const SoftwareVersions& versions_;
};
