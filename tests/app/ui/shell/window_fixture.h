// Test support: a main window over a settings list in memory, scripted
// questions, a recording bridge and a reachability set by hand.
#pragma once

#include <QMainWindow>

#include <memory>

#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shell/AppDelegateState.h"
#include "app/ports/ShelfRepository.h"
#include "app/ui/shell/AppWindowController.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/fakes/shell_fakes.h"

struct WindowFixture {
  explicit WindowFixture(bool load = true) {
    if (load) makeController();
  }
  AppWindowServices services() {
    AppWindowServices s;
    s.state = &state;
    s.settings = &settings;
    s.alerts = &alerts;
    s.bridge = &bridge;
    s.reachability = &reachability;
    s.account = &account;
    s.shouldTerminate = [this] { return quitAnswer; };
    s.terminate = [this] { ++terminations; };
    s.offlinePrinterType = [] { return 0; };
    // The shelf takes every file; its rows are printable on the Korvo 3.
    s.addLocalFileToShelf = [this](const QString& path, bool) {
      auto model = std::make_shared<QRNModel>();
      model->modelFileName = path.section(QLatin1Char('/'), -1);
      model->modelName = model->modelFileName;
      model->isKorvoFile = StorageManagerFileTypes::isZPBModelWithFileName(path);
      model->modelValidationComplete = true;
      model->supportedPrintOptions = QStringLiteral("korvo3");
      shelf.append(model);
      return model;
    };
    s.schedule = [](int, std::function<void()> work) { work(); };
    s.makeShelfTab = makeShelfTab;
    s.applicationVersion = QStringLiteral("3.2.1");
    return s;
  }
  AppWindowController& makeController() {
    controller = std::make_unique<AppWindowController>(services());
    controller->window()->resize(1000, 700);
    return *controller;
  }

  FakeSettingsList settings;
  AppDelegateState state;
  ScriptedAlerts alerts;
  CallLog log;
  FakeBridge bridge{log};
  FakeReachability reachability;
  FakeAccount account;
  QList<std::shared_ptr<QRNModel>> shelf;
  // The Shelf tab to make; a tab without a store when empty.
  std::function<std::unique_ptr<ShelfTabViewController>(AppWindowController&)> makeShelfTab;
  bool quitAnswer = true;
  int terminations = 0;
  std::unique_ptr<AppWindowController> controller;
};
