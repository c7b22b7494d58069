// The desktop application's launch and log: the launch steps on a first
// launch (settings list, object store, korvoit folder copied), the time from
// launch to the main window on screen with the splash delay set to 0, and
// lines per second through the rolling file log. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <memory>

#include "app/Source/Common/Logging/QRNLogFormatters.h"
#include "app/Source/Common/Logging/QRNLogRegistry.h"
#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/Source/Common/Logging/QRNRollingFileSink.h"
#include "app/adapters/slicer/KorvoitRunner.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/core/shelf/ModelNotValidatedTransformer.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/adapters/system/QRNSecretStore.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/adapters/viewer/NimraModelViewer.h"
#include "app/core/printers/QRNPrinterRouters.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"
#include "app/stubs/AccountStub.h"
#include "app/stubs/CloudClientStub.h"
#include "app/stubs/PrintSettingsPresetsStub.h"
#include "app/stubs/VarEzeBridgeStub.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowFactory.h"

namespace {

// The korvoit folder the build lays beside velmora-print.
const QString kResources = QStringLiteral(VELMORA_APP_RESOURCES_DIR);

class NoAlerts : public AppAlerts {
 public:
  void presentError(const AppError&) override {}
};

class FirstAnswerAlerts : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest&) override { return {}; }
  std::optional<QString> askForName(const AlertRequest&, const QString&) override { return std::nullopt; }
};

// Keeps delayed calls without running them: the launch steps alone.
class HeldScheduler : public AppScheduler {
 public:
  void schedule(std::chrono::milliseconds, QObject*, std::function<void()>) override {}
};

// The launch as the program wires it, over a temporary support folder.
struct Launch {
  QTemporaryDir root;
  QString support = root.path() + QStringLiteral("/com.dralvik.Velmora");
  NoAlerts alerts;
  FirstAnswerAlerts questions;
  QSettings defaults{root.path() + QStringLiteral("/defaults.ini"), QSettings::IniFormat};
  VelmoraDataList settings{support};
  SqliteApplicationStore objectStore{support};
  VPStorageManager store{{&objectStore, support, kResources, nullptr, nullptr, {}, {}, {}}};
  NimraModelViewer viewer;
  KorvoitRunner slicer;
  PrintSettingsPresetsStub presets{kResources};
  CloudClientStub cloud;
  AccountStub account{questions, sharedSecretStore()};
  VarEzeBridgeStub bridge;
  QRNDeviceDIscoveryCallBack discoveryRouter;
  QRNVitalParametersCallBack vitalParametersRouter;
  std::unique_ptr<AppDelegate> delegate;

  Launch(AppWindowFactory& windows, AppScheduler& scheduler, std::chrono::milliseconds delay) {
    AppDelegate::Dependencies deps;
    deps.windows = &windows;
    deps.scheduler = &scheduler;
    deps.alerts = &alerts;
    deps.userDefaults = &defaults;
    deps.applicationVersion = QStringLiteral("1.0.0");
    deps.resourcesDirectory = kResources;
    deps.applicationFilesDirectory = support;
    deps.mainWindowDelay = delay;
    deps.questions = &questions;
    deps.settings = &settings;
    deps.store = &store;
    deps.presets = &presets;
    deps.cloud = &cloud;
    deps.viewer = &viewer;
    deps.slicer = &slicer;
    deps.account = &account;
    deps.shelf = &store;
    deps.bridge = &bridge;
    deps.discoveryRouter = &discoveryRouter;
    deps.vitalParametersRouter = &vitalParametersRouter;
    deps.makeModelNotValidatedTransformer = [] { return std::make_shared<ModelNotValidatedTransformer>(); };
    delegate = std::make_unique<AppDelegate>(std::move(deps));
  }
};

void BM_FirstLaunchSteps(benchmark::State& state) {
  WidgetWindowFactory windows;
  HeldScheduler scheduler;
  for (auto _ : state) {
    state.PauseTiming();
    auto launch = std::make_unique<Launch>(windows, scheduler, std::chrono::milliseconds(5000));
    state.ResumeTiming();
    launch->delegate->applicationDidFinishLaunching();
    state.PauseTiming();
    launch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstLaunchSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaunchToMainWindowShown(benchmark::State& state) {
  WidgetWindowFactory windows;
  QTimerScheduler scheduler;
  for (auto _ : state) {
    state.PauseTiming();
    auto launch = std::make_unique<Launch>(windows, scheduler, std::chrono::milliseconds(0));
    state.ResumeTiming();
    launch->delegate->applicationWillFinishLaunching();
    launch->delegate->applicationDidFinishLaunching();
    QElapsedTimer limit;
    limit.start();
    // Until the window is really on the (virtual) screen, at most 10 s.
    for (;;) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      AppWindowController* controller = launch->delegate->appWindowController();
      QMainWindow* window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
      if (window && window->windowHandle() && window->windowHandle()->isExposed()) break;
      if (limit.elapsed() > 10000) {
        state.SkipWithError("the main window did not show");
        break;
      }
    }
    state.PauseTiming();
    launch.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToMainWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

QRNLogMessage benchLine() {
  QRNLogMessage message;
  message.flag = QRNLogFlagInfo;
  message.text = "printtabviewcontroller: running offline korvoit task for model Vase_faceted";
  message.timestamp = std::chrono::system_clock::now();
  return message;
}

void BM_FileSinkLines(benchmark::State& state) {
  QTemporaryDir folder;
  auto manager = std::make_shared<QRNLogFileManager>(folder.path().toStdString());
  manager->setMaximumNumberOfLogFiles(100);
  QRNRollingFileSink sink(manager);
  sink.setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_BENCH"));
  const QRNLogMessage message = benchLine();
  for (auto _ : state) sink.logMessage(message);
  sink.flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSinkLines);

// Log calls through the queue to the file log, timed until written.
void BM_LogCallsToFile(benchmark::State& state) {
  QTemporaryDir folder;
  auto manager = std::make_shared<QRNLogFileManager>(folder.path().toStdString());
  manager->setMaximumNumberOfLogFiles(100);
  auto sink = std::make_shared<QRNRollingFileSink>(manager);
  sink->setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_BENCH"));
  QRNLogRegistry::shared().addSink(sink);
  constexpr int kBatch = 10000;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      QRNLogInfo("printtabviewcontroller: running offline korvoit task for model Vase_faceted");
    }
    QRNLogRegistry::shared().flush();
  }
  QRNLogRegistry::shared().removeSink(sink);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LogCallsToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
