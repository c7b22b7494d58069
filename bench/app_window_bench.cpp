// The main window and the ways models reach it (run under xvfb-run): the
// window with its stand-in tabs built and shown, a tab switch, the
// printability check of 1,000 models, and 100 files of 5 MB opened onto the
// shelf beside the same files copied with cp.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/core/account/SessionFlow.h"
#include "app/core/shelf/PrintabilityCheck.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/WindowSession.h"
#include "bench/app_bench_support.h"
#include "tests/app/fakes/fake_account.h"

namespace {

constexpr int kModels = 1000;
constexpr int kFiles = 100;
constexpr qint64 kFileBytes = 5 * 1024 * 1024;

// The application wired as the program does, before the launch: the
// first-use help was seen, so the window opens as on later launches.
struct WindowContext {
  WindowContext() : app(QString(), scheduler, std::chrono::milliseconds(0)) {
    app.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
  }
  QTimerScheduler scheduler;
  BenchApp app;
};

void BM_BuildMainWindow(benchmark::State& state) {
  WindowContext context;
  for (auto _ : state) {
    auto controller = std::make_unique<MainWindowShell>(context.app.delegate->mainWindowParts(),
                                                        context.app.pages);
    controller->setSession(context.app.delegate->makeSessionFlow(controller->sessionView()));
    controller->showWindow();
    QApplication::processEvents();
    state.PauseTiming();
    controller.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SwitchTab(benchmark::State& state) {
  WindowContext context;
  MainWindowShell controller(context.app.delegate->mainWindowParts(), context.app.pages);
  Navigation& navigation = context.app.delegate->navigation();
  controller.showWindow();
  QApplication::processEvents();
  int turn = 0;
  for (auto _ : state) {
    switch (turn++ % 3) {
      case 0:
        navigation.designClicked();
        break;
      case 1:
        navigation.shopTabClicked();
        break;
      default:
        navigation.shelfTabClicked();
        break;
    }
    // Until the new tab is laid out and drawn.
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SwitchTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CheckPrintability(benchmark::State& state) {
  QList<std::shared_ptr<QRNModel>> models;
  for (int i = 0; i < kModels; ++i) {
    auto model = std::make_shared<QRNModel>();
    model->modelName = QStringLiteral("Model %1").arg(i);
    model->modelValidationComplete = i % 10 != 0;
    model->supportedPrintOptions =
        i % 7 == 0 ? QString() : QStringLiteral("korvopro, verdalo, KORVO3");
    models.append(model);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PrintabilityCheck::warningFor(models, true, QStringLiteral("site")));
  }
}
BENCHMARK(BM_CheckPrintability)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 100 source files of 5 MB, made once.
const QStringList& sourceFiles(const QString& folder) {
  static QStringList files;
  if (!files.isEmpty()) return files;
  const QByteArray block(1024 * 1024, 'x');
  for (int i = 0; i < kFiles; ++i) {
    const QString path = folder + QStringLiteral("/model%1.stl").arg(i);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (qint64 written = 0; written < kFileBytes; written += block.size()) file.write(block);
    files.append(path);
  }
  return files;
}

QTemporaryDir& sourceFolder() {
  static QTemporaryDir folder;
  return folder;
}

void BM_OpenFilesOntoShelf(benchmark::State& state) {
  const QStringList& files = sourceFiles(sourceFolder().path());
  FirstAnswerAlerts alerts;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir support;
    // Each file's row is saved in the object store, as the application does.
    SqliteApplicationStore store(support.path());
    VPStorageManager storage(
        {&store, support.path(), QString(), nullptr, nullptr, nullptr, {}, {}, {}});
    storage.initializeApplicationStorageMac(nullptr);
    ShelfFileImporter importer({support.path(), &storage, &alerts, nullptr});
    state.ResumeTiming();
    // Models are added at once (only a print file waits for its header).
    int added = 0;
    for (const QString& file : files) {
      importer.addLocalFileToShelf(file, true, nullptr,
                                   [&added](const ShelfAddResult&) { ++added; });
    }
    benchmark::DoNotOptimize(added);
    state.PauseTiming();
    support.remove();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFilesOntoShelf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_CopyWithCp(benchmark::State& state) {
  const QStringList& files = sourceFiles(sourceFolder().path());
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir target;
    state.ResumeTiming();
    QProcess::execute(QStringLiteral("cp"), QStringList(files) << target.path());
    state.PauseTiming();
    target.remove();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyWithCp)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
