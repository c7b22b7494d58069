// The print tab's save dialogs for a new print file that is not sent: the
// dialog that names it on the shelf when the printer cannot take it, and
// the save panel of a print file saved to a drive. Both open over the
// active window. Main thread only.
#pragma once

#include <QString>

#include "app/core/print/DriveSavePanel.h"
#include "app/core/print/PrintFileSaving.h"
#include "app/core/print/SaveToDriveFlow.h"

class IAlerts;
class PrintFileShelf;
class QSettings;
class ShelfNames;

class PrintFileSaveDialogs : public PrintFileSaving, public DriveSavePanel {
 public:
  struct Context {
    // The print-file folder a print file is made in and saved in.
    QString printFilesFolder;
    ShelfNames* shelfNames = nullptr;
    // The user defaults, which keep the drive's last folder.
    QSettings* userDefaults = nullptr;
    IAlerts* alerts = nullptr;
    // The drive's folder when none was chosen before.
    QString defaultFolder;
  };

  explicit PrintFileSaveDialogs(Context context);

  // The shelf that takes a saved print file (set once it exists).
  void setShelf(PrintFileShelf* shelf) { shelf_ = shelf; }

  void saveGeneratedFile(const QString& printFilePath, bool printerBusy) override;
  void saveToDrive(const QString& printFilePath) override;
  QString choosePath(const QString& folder, const QString& proposedName) override;

 private:
  Context context_;
  PrintFileShelf* shelf_ = nullptr;
  SaveToDriveFlow drive_;
};
