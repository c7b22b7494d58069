// Benchmark support: the application wired as the program wires it (the
// real adapters, bridge and account, the widgets; the tests' doubles for
// the update check, the shelf sync and the web pages, so nothing reaches the
// network), over a temporary
// support folder, with alerts that answer at once and a scheduler given by
// the benchmark.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgePrinters.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/slicer/KorvoitRunner.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/system/SettingsPresetDefaults.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/core/account/CloudAccount.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "app/core/shelf/ModelNotValidatedTransformer.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ports/Alerts.h"
#include "app/ui/shell/AppWindowFactory.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_page_views.h"
#include "tests/app/fakes/shelf_fakes.h"

// Builds the application's objects as members of one struct and hands their addresses to
// AppDelegate, so a benchmark can start a launch by calling the delegate alone. Each member is
// constructed from ones declared above it: folder and settings first, then store, printers, cloud,
// account, shelf, pages and windows. The constructor body runs after that and only fills in the
// Dependencies. The scheduler is the caller's and is kept by pointer, so it must outlive the
// BenchApp. The two alert classes return at once, as a modal dialog would stall a timed loop.
class NoAlerts : public AppAlerts {
 public:
  void presentError(const AppError&) override {}
};

// Gives a value-initialized AlertAnswer to each question and no name to each name request,
// whatever the request holds.
class FirstAnswerAlerts : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest&) override { return {}; }
  std::optional<QString> askForName(const AlertRequest&, const QString&) override {
    return std::nullopt;
  }
};

struct BenchApp {
  // Although presets is set in the initializer list, it is still constructed at its declared
  // place, after packer and before updateChecks.
  BenchApp(const QString& resources, AppScheduler& scheduler,
           std::chrono::milliseconds mainWindowDelay)
      : presets(QString(), resources) {
    AppDelegate::Dependencies deps;
    deps.windows = &windows;
    deps.scheduler = &scheduler;
    deps.alerts = &alerts;
    deps.userDefaults = &defaults;
    deps.applicationVersion = QStringLiteral("1.0.0");
    deps.resourcesDirectory = resources;
    deps.applicationFilesDirectory = support;
    deps.mainWindowDelay = mainWindowDelay;
    deps.questions = &questions;
    deps.settings = &settings;
    // The one VPStorageManager fills both the store and the shelf dependency. The
    // SqliteApplicationStore member is not passed here; it reaches the application through that
    // manager.
    deps.store = &shelf;
    deps.presets = &presets;
    deps.cloud = &cloud;
    deps.viewer = &viewer;
    deps.slicer = &slicer;
    deps.account = &account;
    deps.shelf = &shelf;
    deps.printers = &printers;
    deps.packer = &packer;
    deps.makeModelNotValidatedTransformer = [] {
      return std::make_shared<ModelNotValidatedTransformer>();
    };
    delegate = std::make_unique<AppDelegate>(std::move(deps));
  }

  // Runs while pages is being initialized, so shelf and shelfSync must stay declared above pages.
  // Only their addresses are taken.
  WindowPageFactory::Services shelfPageServices() {
    WindowPageFactory::Services services;
    services.storage = &shelf;
    services.sync = &shelfSync;
    return services;
  }

  // Declared first and so destroyed last: the temporary folder is removed after the store and
  // settings that use paths below it are gone.
  QTemporaryDir root;
  QString support = root.path() + QStringLiteral("/com.dralvik.Velmora");
  NoAlerts alerts;
  FirstAnswerAlerts questions;
  QSettings defaults{root.path() + QStringLiteral("/defaults.ini"), QSettings::IniFormat};
  VelmoraDataList settings{support};
  SqliteApplicationStore store{support};
  QRNOpenGLWrapper viewer;
  KorvoitRunner slicer;
  // Passed to both printers and packer, so it must be declared before them and outlive them.
  BridgeWorker worker;
  BridgePrinters printers{*QRNBridgeVarEzeWrapper::sharedWrapper(), worker};
  BridgePrintFilePacker packer{*QRNBridgeVarEzeWrapper::sharedWrapper(), worker};
  SettingsPresetDefaults presets;
  FakeCloudClient updateChecks;
  CloudServices cloud{CloudServicesSettings{}, QStringLiteral("1.0.0"),     settings, defaults,
                      sharedSecretStore(),     SharedCookieStore::shared(), {},       updateChecks};
  // From here each object takes the earlier ones: login uses parts of cloud, director uses login,
  // and account uses all three. Reordering these lines would pass objects not yet constructed.
  VPLoginService login{cloud.tokens(), cloud.appService(), cloud.account()};
  VPNetworkDirector director{login};
  CloudAccount account{login, director, cloud.account(), cloud.cookies(), cloud};
  VPStorageManager shelf{
      {&store, support, QString(), &questions, nullptr, &account, {}, nullptr, nullptr}};
  FakeShelfSync shelfSync;
  // The program's shelf page; the other pages are the tests' doubles.
  struct BenchPages : FakePageFactory {
    explicit BenchPages(WindowPageFactory::Services services) : program(std::move(services)) {}
    std::unique_ptr<ShelfPageView> makeShelfPage(const MainWindowParts& parts) override {
      return program.makeShelfPage(parts);
    }
    WindowPageFactory program;
  };
  BenchPages pages{shelfPageServices()};
  WidgetWindowFactory windows{pages};
  // Null until the last statement of the constructor. Being declared last, it is destroyed first,
  // while everything its dependencies point to still exists.
  std::unique_ptr<AppDelegate> delegate;
};
