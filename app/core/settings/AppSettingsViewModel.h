// The application settings panel: the version, the inches/millimetres
// switch of the displayed print values and the server environment switch
// (0 staging, 1 pre-production, 2 production). The switch opens on the
// environment in use: the one of the stored key the address table was made
// from. A switch here is stored as that key, so the next launch starts on
// the environment chosen. The widget shows it and forwards the two
// switches. Main thread only.
#pragma once

#include <QString>

class DisplayUnits;
class ServerEnvironmentChange;
class SettingsList;

class AppSettingsViewModel {
 public:
  struct Context {
    SettingsList* settings = nullptr;
    // The stored display units (none: millimetres, not changed).
    DisplayUnits* units = nullptr;
    // The environment keys of the server table.
    QString stagingKey;
    QString preProductionKey;
    QString productionKey;
    // What follows a switch of the environment (none: nothing).
    ServerEnvironmentChange* environment = nullptr;
    QString applicationVersion;
  };

  explicit AppSettingsViewModel(Context context);

  // On means millimetres.
  bool isMillimetresOn() const { return millimetresOn_; }
  int selectedSegment() const { return segment_; }
  const QString& versionText() const { return context_.applicationVersion; }

  void inchMMButton(bool millimetresOn);
  void segmentChange(int segment);

 private:
  Context context_;
  bool millimetresOn_ = true;
  int segment_ = 0;
};
