// The save panel of a print file saved to a drive, as the save-to-drive flow
// asks it. The print tab's save dialogs implement it. Main thread only.
#pragma once

#include <QString>

class DriveSavePanel {
 public:
  virtual ~DriveSavePanel() = default;
  // Opens on the folder with the name proposed (without extension); answers
  // the chosen file's path, empty when cancelled.
  virtual QString choosePath(const QString& folder, const QString& proposedName) = 0;
};
