// Whether the cloud copy of the shelf is in step with the shelf. It has one
// home, the application-state row of the object store: the shelf sync reads
// it before it starts and records the shelf as in step when it ends, and
// whatever puts the cloud copy out of date (a sign-out, a model added, the
// user's Resync) marks it there. The storage manager implements it. Main
// thread only.
#pragma once

class CloudShelfState {
 public:
  virtual ~CloudShelfState() = default;
  // Stores the inverse, at once: true asks for a shelf sync (the cloud copy
  // is out of date), false records the shelf as in step with the cloud.
  virtual void syncCloudDataEnabled(bool enabled) = 0;
};
