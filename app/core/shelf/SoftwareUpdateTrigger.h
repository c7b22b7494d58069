// Starting the software-update check, which the shelf does once its first
// pictures are drawn. The application's delegate implements it; only the
// first start does anything. Main thread only.
#pragma once

class SoftwareUpdateTrigger {
 public:
  virtual ~SoftwareUpdateTrigger() = default;
  virtual void CheckForSoftwareUpdate() = 0;
};
