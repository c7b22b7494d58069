// The application settings panel: the version, the inches/millimetres
// switch of the displayed print values and the server environment switch
// (0 staging, 1 pre-production, 2 production). The widget shows it and
// forwards the two switches. Main thread only.
#pragma once

#include <QString>

#include <functional>

class SettingsList;

class AppSettingsViewLogic {
 public:
  // The settings list key an outside tool may set to pick the environment
  // shown; the application writes it nowhere.
  static constexpr const char* kUrlModeKey = "com.velmora.urlmode";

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

  explicit AppSettingsViewLogic(Context context);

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
