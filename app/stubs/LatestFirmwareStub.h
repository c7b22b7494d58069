// Stand-in for the latest firmware versions until the software-update
// check reads them: none is known, so no printer is told of newer firmware.
#pragma once

#include "app/ports/LatestFirmware.h"

class LatestFirmwareStub : public LatestFirmware {
 public:
  QString latestFirmwareVersion(int) const override { return QString(); }
};
