// The application settings panel: the version, the inches/millimetres
// switch of the displayed print values and the server environment switch
// (0 staging, 1 pre-production, 2 production). The switch opens on the
// environment in use: the one of the stored key the address table was made
// from (a switch here is not stored, and the panel is kept, so it shows the
// later choices itself). The widget shows it and forwards the two
// switches. Main thread only.
#pragma once

#include <QString>

#include <functional>

class SettingsList;

class AppSettingsViewModel {
 public:
  struct Context {
    SettingsList* settings = nullptr;
    // The stored display units (0 millimetres, 1 inches) and their setter.
    std::function<int()> units;
    std::function<void(int)> changeUnitsValueTo;
    // The environment keys of the server table.
    QString stagingKey;
    QString preProductionKey;
    QString productionKey;
    // Switches the server table to the environment of a key (not stored).
    std::function<void(const QString& key)> editUrlsForType;
    // The clean-up after a change of environment.
    std::function<void()> deleteUserDataifLoggedIn;
    // The main window refreshes its tabs.
    std::function<void(int segment)> didSelectSegmentIndex;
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
