// The panels the shelf opens: files to add, and a folder to export to.
// Each returns once the user answered; nothing chosen means cancelled.
#pragma once

#include <QString>
#include <QStringList>

class ShelfPanels {
 public:
  virtual ~ShelfPanels() = default;
  // Files only, several at once, of the given extensions.
  virtual QStringList chooseModelFiles(const QStringList& extensions) = 0;
  // A folder, under the title and prompt "Save".
  virtual QString chooseExportFolder() = 0;
};
