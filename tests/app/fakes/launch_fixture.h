// Test support: an application delegate over fakes of every port, a clock
// moved by hand and window stand-ins, recording in one call log what the
// launch asked of them.
#pragma once

#include <QSettings>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/viewer/ViewerModelFileCheck.h"
#include "app/core/base/QuestionQueue.h"
#include "app/core/base/QueuedAlerts.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_application_store.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_link_opener.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_print_settings_presets.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/fake_slicer_runner.h"
#include "tests/app/fakes/fake_update_notifier.h"
#include "tests/app/fakes/fake_windows.h"
#include "tests/app/fakes/recording_alerts.h"
#include "tests/app/fakes/scripted_alerts.h"

struct LaunchFixture {
  // Folders under root: the support folder and a resources folder with the
  // tool folder in it.
  explicit LaunchFixture(const QString& root, const QString& version = QStringLiteral("1.0.0"),
                         std::chrono::milliseconds mainWindowDelay = std::chrono::milliseconds(5000));
  std::unique_ptr<AppDelegate> makeDelegate();
  // The fake main window of the delegate (made when missing) after it
  // loaded.
  FakeMainWindow& loadedWindow(AppDelegate& delegate);

  QString root;
  QString version;
  std::chrono::milliseconds mainWindowDelay;
  QString supportFolder;
  QString resourcesFolder;
  CallLog log;
  FakeScheduler scheduler;
  FakeShellWindows windows{log};
  RecordingAlerts alerts;
  QSettings userDefaults;
  ScriptedAlerts questions;
  // The questions' port the delegate gets; null: `questions`. Each delegate
  // asks them through the queue, as the program does.
  IAlerts* questionPort = nullptr;
  QuestionQueue questionQueue;
  std::vector<std::unique_ptr<QueuedAlerts>> queuedQuestions;
  FakeReachability reachability;
  FakeSettingsList settings;
  FakeApplicationStore store;
  FakePrintSettingsPresets presets;
  FakeCloudClient cloud;
  FakeModelViewer viewer;
  // The print tab's 3D view's viewers (none: the tab has no 3D view).
  ModelViewerFactory makeViewer;
  FakeSlicerRunner slicer;
  // The inch question of small models (none: nothing is asked).
  UnitsQuestion* unitsQuestion = nullptr;
  FakeAccount account;
  // The shelf's rows in a real store in the support folder, opened with the
  // delegate; the login state is the fake account's.
  SqliteApplicationStore shelfStore;
  VPStorageManager shelf;
  FakeUpdateNotifier updateNotifier;
  FakePrinters printers;
  FakePrintFilePacker packer;
  // What a print file made for the offline printer goes to (the save
  // dialogs); the delegate fills in the rest of the print request.
  PrintRequestFlow::Context print;
  // The viewer library's own check of added model files.
  ViewerModelFileCheck modelFiles;
  // How many validation transformers the launch made.
  int transformersMade = 0;
  FakeLinkOpener links;
  QList<QUrl>& openedUrls = links.opened;
  int quits = 0;

  // Ports of the test's own in place of the doubles above, set before
  // makeDelegate (none: the double). A shelf given is the object store too,
  // as in the program.
  struct OwnPorts {
    SettingsList* settings = nullptr;
    CloudClient* cloud = nullptr;
    Account* account = nullptr;
    VPStorageManager* shelf = nullptr;
  } own;
};
