// Test support: doubles of the delegate's windows and of the bridge, and a
// delegate over fakes of every port, recording what the launch asked.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/core/printers/QRNPrinterRouters.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_application_store.h"
#include "tests/app/fakes/fake_bridge.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_print_settings_presets.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/fake_slicer_runner.h"
#include "tests/app/fakes/fake_update_notifier.h"
#include "tests/app/fakes/recording_alerts.h"
#include "tests/app/fakes/scripted_alerts.h"

class FakeWindow : public AppWindow {
 public:
  FakeWindow(CallLog& log, QString name) : log_(log), name_(std::move(name)) {}
  void showWindow() override { visible_ = true; log_.add(name_ + QStringLiteral(".show")); }
  void closeWindow() override { visible_ = false; log_.add(name_ + QStringLiteral(".close")); }
  bool isWindowVisible() const override { return visible_; }

 private:
  CallLog& log_;
  QString name_;
  bool visible_ = false;
};

// A main window controller without a window, with stand-in tab controllers.
class FakeMainWindowController : public AppWindowController {
 public:
  explicit FakeMainWindowController(CallLog& log);
  void showWindow() override;
  bool isWindowVisible() const override { return shown_; }

 protected:
  void windowDidLoad() override;
  std::unique_ptr<QMainWindow> makeWindow() override { return nullptr; }

 private:
  CallLog& log_;
  bool shown_ = false;
};

class FakeWindowFactory : public AppWindowFactory {
 public:
  explicit FakeWindowFactory(CallLog& log) : log_(log) {}
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<AppWindowController> makeMainWindowController() override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;
  int mainWindowsMade = 0;
  QString splashVersion;

 private:
  CallLog& log_;
};

// A delegate over a temporary support folder, user defaults file and
// resources folder, with the fakes above.
struct LaunchFixture {
  explicit LaunchFixture(const QString& root, const QString& version = QStringLiteral("1.0.0"),
                         std::chrono::milliseconds mainWindowDelay = std::chrono::milliseconds(5000));
  std::unique_ptr<AppDelegate> makeDelegate();

  QString root;
  QString version;
  std::chrono::milliseconds mainWindowDelay;
  QString supportFolder;
  QString resourcesFolder;
  CallLog log;
  FakeScheduler scheduler;
  FakeWindowFactory windows{log};
  RecordingAlerts alerts;
  QSettings userDefaults;
  ScriptedAlerts questions;
  FakeSettingsList settings;
  FakeApplicationStore store;
  FakePrintSettingsPresets presets;
  FakeCloudClient cloud;
  FakeModelViewer viewer;
  FakeSlicerRunner slicer;
  FakeAccount account;
  // The shelf's rows in a real store in the support folder, opened with the
  // delegate.
  SqliteApplicationStore shelfStore;
  VPStorageManager shelf;
  FakeUpdateNotifier updateNotifier;
  FakeBridge bridge{log};
  QRNDeviceDIscoveryCallBack discovery;
  QRNVitalParametersCallBack vital;
  // How many validation transformers the launch made.
  int transformersMade = 0;
};
