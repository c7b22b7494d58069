// Saving a print file to a drive (the print tab's save-to-drive control):
// the save panel opens on the folder chosen last time (the desktop when
// none), proposing the file's name, or "<name>_1", "<name>_2", ... when the
// folder holds it; the folder chosen is remembered; the file is copied
// there and the user told whether it worked. The copy is written whole or
// not at all: a failed write leaves no partial file and says so. Main
// thread only.
#pragma once

#include <QString>

class DriveSavePanel;
class IAlerts;
class QSettings;

class SaveToDriveFlow {
 public:
  // The user-defaults key of the last folder chosen.
  static constexpr const char* kLastFolderKey = "NSNavLastRootDirectory";

  struct Context {
    QSettings* userDefaults = nullptr;
    IAlerts* alerts = nullptr;
    // The save panel (none: nothing is saved).
    DriveSavePanel* panel = nullptr;
    // The folder when none was chosen before (the desktop).
    QString defaultFolder;
  };

  explicit SaveToDriveFlow(Context context) : context_(std::move(context)) {}

  // Offers the print file for saving; nothing when it does not exist.
  void saveZPBFileToUsb(const QString& printFilePath);

  // The first name whose ".korvo3" file the folder does not hold: the name,
  // then "<name>_1", "<name>_2", ...
  static QString getUniqueFileName(const QString& name, const QString& folder);
  // Copies the file to the path whole: false (and nothing at the path that
  // was not there before) when it cannot be written.
  static bool copyWhole(const QString& from, const QString& to);

 private:
  Context context_;
};
