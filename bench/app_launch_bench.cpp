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

#include "app/adapters/system/QTimerScheduler.h"
#include "app/logging/LogFormatters.h"
#include "app/logging/LogRegistry.h"
#include "app/logging/QRNLogging.h"
#include "app/logging/RollingFileSink.h"
#include "app/ui/shell/MainWindowShell.h"
#include "bench/app_bench_support.h"

namespace {

// The korvoit folder the build lays beside velmora-print.
const QString kResources = QStringLiteral(VELMORA_APP_RESOURCES_DIR);

// Keeps delayed calls without running them: the launch steps alone.
class HeldScheduler : public AppScheduler {
 public:
  void schedule(std::chrono::milliseconds, QObject*, std::function<void()>) override {}
};

void BM_FirstLaunchSteps(benchmark::State& state) {
  HeldScheduler scheduler;
  for (auto _ : state) {
    state.PauseTiming();
    auto launch =
        std::make_unique<BenchApp>(kResources, scheduler, std::chrono::milliseconds(5000));
    state.ResumeTiming();
    launch->delegate->applicationDidFinishLaunching();
    state.PauseTiming();
    launch.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstLaunchSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaunchToMainWindowShown(benchmark::State& state) {
  QTimerScheduler scheduler;
  for (auto _ : state) {
    state.PauseTiming();
    auto launch = std::make_unique<BenchApp>(kResources, scheduler, std::chrono::milliseconds(0));
    state.ResumeTiming();
    launch->delegate->applicationWillFinishLaunching();
    launch->delegate->applicationDidFinishLaunching();
    QElapsedTimer limit;
    limit.start();
    // Until the window is really on the (virtual) screen, at most 10 s.
    for (;;) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      auto* controller = static_cast<MainWindowShell*>(launch->delegate->appWindowController());
      QMainWindow* window =
          controller && controller->isWindowLoaded() ? controller->window() : nullptr;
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

LogMessage benchLine() {
  LogMessage message;
  message.flag = QRNLogFlagInfo;
  message.text = "printtabviewcontroller: running offline korvoit task for model Vase_faceted";
  message.timestamp = std::chrono::system_clock::now();
  return message;
}

void BM_FileSinkLines(benchmark::State& state) {
  QTemporaryDir folder;
  auto manager = std::make_shared<LogFileManager>(folder.path().toStdString());
  manager->setMaximumNumberOfLogFiles(100);
  RollingFileSink sink(manager);
  sink.setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_BENCH"));
  const LogMessage message = benchLine();
  for (auto _ : state) sink.logMessage(message);
  sink.flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileSinkLines);

// Log calls through the queue to the file log, timed until written.
void BM_LogCallsToFile(benchmark::State& state) {
  QTemporaryDir folder;
  auto manager = std::make_shared<LogFileManager>(folder.path().toStdString());
  manager->setMaximumNumberOfLogFiles(100);
  auto sink = std::make_shared<RollingFileSink>(manager);
  sink->setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_BENCH"));
  LogRegistry::shared().addSink(sink);
  constexpr int kBatch = 10000;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      QRNLogInfo("printtabviewcontroller: running offline korvoit task for model Vase_faceted");
    }
    LogRegistry::shared().flush();
  }
  LogRegistry::shared().removeSink(sink);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_LogCallsToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
