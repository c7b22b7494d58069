// The application's Print press timed over its real adapters: the print
// request flow with the bridge and its worker, korvoit as a child process,
// the packing through the bridge and a simulated printer on a loopback
// address, from the press until the printer holds the whole print file.
// It runs without widgets: the models' export copies STL files written
// beforehand, and the pictures are plain 300-pixel PNG files, the size the
// print tab's view renders them at (the 3D view's rendering is not part of
// the figure). The glue prompt is declined, so no build starts and the
// printer stays ready for the next run. Beside the whole figure it gives the
// medians of three steps: press to korvoit's end (export, job file,
// korvoit), packing (pictures and print file) and the transfer, and korvoit
// alone on the job file the flow wrote, started as print-sample starts it.
//
//   print_request_bench [RUNS] [JOB]   (5 runs by default; JOB "sample" or
//                                       "torus" times that job alone)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/adapters/slicer/KorvoitRunner.h"
#include "app/ports/Alerts.h"
#include "bench/bench_meshes.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelFileWriter.h"
#include "tests/app/adapters/printers/bridge_print_pipeline.h"
#include "tools/print-sample/slicing_job.h"
#include "tools/printer-sim/printer_simulator.h"

namespace {

// Declines every question (the glue prompt: no build) and reports alerts.
class DecliningAlerts : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest& request) override {
    if (!request.message.startsWith(QLatin1String("Go put glue"))) {
      std::fprintf(stderr, "alert: %s %s\n", qPrintable(request.message),
                   qPrintable(request.informativeText));
      failed = true;
    }
    return {kSecondButton, false};
  }
  std::optional<QString> askForName(const AlertRequest&, const QString&) override {
    return std::nullopt;
  }
  bool failed = false;
};

// The application's runner, which on request keeps a copy of the hand-off
// folder korvoit is started on (the job file the flow wrote and its models),
// so korvoit alone can be timed on the very same job.
class CapturingRunner : public SlicerRunner {
 public:
  explicit CapturingRunner(SlicerRunner& runner) : runner_(runner) {}
  bool installTool(const QString& source, const QString& destination) override {
    return runner_.installTool(source, destination);
  }
  void start(const QString& program, const QStringList& arguments, const QString& workingDirectory,
             SlicerRunEvents* events) override {
    if (!captureTo.isEmpty() && !arguments.isEmpty()) {
      const QFileInfo job(arguments.first());
      QDir().mkpath(captureTo);
      for (const QString& name : job.dir().entryList(QDir::Files)) {
        QFile::copy(job.dir().filePath(name), captureTo + QLatin1Char('/') + name);
      }
      capturedFolder = job.dir().absolutePath();
      capturedJob = job.absoluteFilePath();
      captureTo.clear();
    }
    // The child's own run, from its start to its end's report.
    forward_.events = events;
    forward_.childTimer.start();
    runner_.start(program, arguments, workingDirectory, &forward_);
  }
  // Seconds the last child ran (start to the report of its end).
  double childSeconds() const { return forward_.childSeconds; }
  bool isRunning() const override { return runner_.isRunning(); }
  void cancel() override { runner_.cancel(); }

  QString captureTo;       // set before a run that is not timed
  QString capturedFolder;  // the hand-off folder the job was in
  QString capturedJob;     // the job file's path there

 private:
  struct Forward : SlicerRunEvents {
    void slicerOutput(const QString& text) override { events->slicerOutput(text); }
    void slicerErrorOutput(const QString& text) override { events->slicerErrorOutput(text); }
    void slicerFinished(int exitStatus, bool crashed) override {
      childSeconds = childTimer.nsecsElapsed() / 1e9;
      events->slicerFinished(exitStatus, crashed);
    }
    SlicerRunEvents* events = nullptr;
    QElapsedTimer childTimer;
    double childSeconds = 0.0;
  };
  SlicerRunner& runner_;
  Forward forward_;
};

// Runs the event loop until done() holds. It sleeps between events (a
// millisecond tick wakes it to ask again), so the bench's thread does not
// spin on a core korvoit's threads could use.
template <class Done>
bool spin(Done done) {
  QElapsedTimer patience;
  patience.start();
  QTimer tick;
  tick.start(1);
  while (!done()) {
    if (patience.elapsed() > 600000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  QTemporaryDir work;
  const QString support = work.filePath(QStringLiteral("support"));
  QDir().mkpath(support + QStringLiteral("/korvoit"));
  const QString korvoitFolder = QStringLiteral(KORVOIT_FOLDER);
  for (const QString& name : QDir(korvoitFolder).entryList(QDir::Files)) {
    QFile::copy(korvoitFolder + QLatin1Char('/') + name,
                support + QStringLiteral("/korvoit/") + name);
  }
  QFile::setPermissions(support + QStringLiteral("/korvoit/korvoit"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("VELMORA_SUPPORT_DIR", support.toLocal8Bit());

  // The models: the sample job's two cubes and a torus of 150,000 triangles.
  const QString models = work.filePath(QStringLiteral("models"));
  QDir().mkpath(models);
  QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"),
              models + QStringLiteral("/cube_Left.stl"));
  QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Right.stl"),
              models + QStringLiteral("/cube_Right.stl"));
  {
    QRNAtomicFile torus((models + QStringLiteral("/torus_Left.stl")).toStdString());
    if (!WriteBinaryStl(torus, bench::Torus(500, 150)) || !torus.Commit()) {
      std::fprintf(stderr, "cannot write the torus\n");
      return 1;
    }
  }

  printer_sim::SimulatorOptions options;
  options.address = "127.49." + std::to_string(QCoreApplication::applicationPid() % 200 + 1) + ".1";
  printer_sim::PrinterSimulator simulator(options);
  std::string error;
  if (!simulator.Start(error)) {
    std::fprintf(stderr, "printer-sim: %s\n", error.c_str());
    return 1;
  }
  qputenv("VELMORA_DISCOVERY_TARGET", QByteArray::fromStdString(options.address));

  KorvoitRunner korvoitRunner;
  CapturingRunner runner(korvoitRunner);
  DecliningAlerts alerts;
  BridgePrintPipeline pipeline(runner, alerts, support, PrintSettingsValues{1, -1, 2, 0.1925f, 0});
  PrintJobTable& jobs = pipeline.jobs;
  PrintJobMachine& machine = pipeline.machine;
  PrintRequestFlow& flow = pipeline.flow;

  const int printer = pipeline.connectFirstPrinter([](const auto& done) { return spin(done); });
  if (printer < 0) return 1;

  struct Job {
    const char* key;
    const char* title;
    QString base;
    int files;
  };
  const Job kJobs[] = {
      {"sample", "sample job (two cubes, 288 triangles)", QStringLiteral("cube"), 2},
      {"torus", "torus (150,000 triangles)", QStringLiteral("torus"), 1}};
  int number = 0;
  for (const Job& job : kJobs) {
    if (!only.isEmpty() && only != QLatin1String(job.key)) continue;
    std::vector<double> seconds;
    std::vector<double> slicing;
    std::vector<double> packing;
    std::vector<double> transfer;
    std::vector<double> alone;
    std::vector<double> added;
    std::vector<double> own;
    std::vector<double> aroundChild;
    qint64 bytes = 0;
    // korvoit alone on the job the flow gave it, started as print-sample
    // starts it (same environment, same folder), right after each press,
    // so the two see the same load.
    const QString captured = work.filePath(QStringLiteral("captured-%1").arg(job.base));
    const auto korvoitAlone = [&]() -> std::optional<double> {
      // The job goes back where the flow wrote it (korvoit takes models
      // from the job's own folder only).
      QDir().mkpath(runner.capturedFolder);
      for (const QString& name : QDir(captured).entryList(QDir::Files)) {
        QFile::remove(runner.capturedFolder + QLatin1Char('/') + name);
        QFile::copy(captured + QLatin1Char('/') + name,
                    runner.capturedFolder + QLatin1Char('/') + name);
      }
      QElapsedTimer timer;
      timer.start();
      const print_sample::KorvoitOutcome outcome =
          print_sample::RunKorvoit((support + QStringLiteral("/korvoit")).toStdString(),
                                   runner.capturedJob.toStdString(), std::chrono::seconds(3600));
      const double seconds = timer.nsecsElapsed() / 1e9;
      for (const QString& name : QDir(runner.capturedFolder).entryList(QDir::Files)) {
        QFile::remove(runner.capturedFolder + QLatin1Char('/') + name);
      }
      if (outcome.exitStatus != 0) {
        std::fprintf(stderr, "korvoit alone failed: %s\n", outcome.lastError.c_str());
        return std::nullopt;
      }
      return seconds;
    };
    // Run -1 is not timed: it keeps a copy of the job korvoit is given.
    for (int run = -1; run < runs; ++run) {
      if (run < 0) runner.captureTo = work.filePath(QStringLiteral("captured-%1").arg(job.base));
      const QString name = QStringLiteral("%1%2").arg(job.base).arg(++number);
      PrintRequestFlow::Request request;
      request.modelName = name;
      request.hasModels = true;
      request.xSize = 40.0f;
      request.ySize = 40.0f;
      request.fillPercentage = 20.0f;
      request.exportModels = [&job, &models](const QString& folder, const QString& base) {
        const QString side[] = {QStringLiteral("_Left.stl"), QStringLiteral("_Right.stl")};
        for (int i = 0; i < job.files; ++i)
          QFile::copy(models + QLatin1Char('/') + job.base + side[i],
                      folder + QLatin1Char('/') + base + side[i]);
        return job.files;
      };
      request.renderPictures = [](const QString& front, const QString& isometric,
                                  const QString& statusBmp) {
        // The sizes the print tab's view renders them at.
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.save(front, "PNG");
        picture.save(isometric, "PNG");
        QImage status(156, 156, QImage::Format_RGB888);
        status.fill(Qt::white);
        status.save(statusBmp, "BMP");
      };
      const std::string file = (name + QStringLiteral(".korvo3")).toStdString();
      QElapsedTimer timer;
      timer.start();
      // When the flow reached packing and transfer, for the steps' figures.
      double packingAt = 0.0;
      double transferAt = 0.0;
      const QMetaObject::Connection stepWatch =
          QObject::connect(&machine, &PrintJobMachine::stateChanged,
                           [&](int, printjob::State, printjob::State state) {
                             if (state == printjob::State::Packing)
                               packingAt = timer.nsecsElapsed() / 1e9;
                             if (state == printjob::State::Transferring)
                               transferAt = timer.nsecsElapsed() / 1e9;
                           });
      if (!flow.printClicked(request)) {
        std::fprintf(stderr, "the print request did not start\n");
        return 1;
      }
      // Asked under the simulator's lock without copying what it holds (a
      // snapshot copies every file it has taken, and holds the lock its
      // network thread stores the arriving blocks under).
      const auto holdsFile = [&] {
        return simulator.WaitFor(
            [&](const printer_sim::Observed& o) { return o.files.count(file) != 0; },
            std::chrono::milliseconds(0));
      };
      if (!spin([&] { return holdsFile() || alerts.failed; }) || alerts.failed) return 1;
      const double whole = timer.nsecsElapsed() / 1e9;
      QObject::disconnect(stepWatch);
      // The flow's end (glue prompt declined) before the next press.
      spin([&] { return !machine.printUnderWay() && !flow.busy(); });
      bytes =
          QFileInfo(support + QStringLiteral("/KorvoFiles/") + QString::fromStdString(file)).size();
      jobs.remove(printer);
      if (run < 0) continue;
      seconds.push_back(whole);
      slicing.push_back(packingAt);
      packing.push_back(transferAt - packingAt);
      transfer.push_back(seconds.back() - transferAt);
      const std::optional<double> korvoit = korvoitAlone();
      if (!korvoit) return 1;
      alone.push_back(*korvoit);
      added.push_back((whole / (*korvoit + transfer.back()) - 1.0) * 100.0);
      // What the application spends around korvoit's run and the transfer.
      own.push_back(whole - runner.childSeconds() - transfer.back());
      aroundChild.push_back(packingAt - runner.childSeconds());
    }
    std::printf(
        "%-40s print press to printer holding the file: median %.3f s over %d runs (%lld-byte "
        "file)\n",
        job.title, median(seconds), runs, static_cast<long long>(bytes));
    std::printf(
        "%-40s   steps (medians): press to korvoit's end %.3f s, packing %.3f s, transfer %.3f s\n",
        "", median(slicing), median(packing), median(transfer));
    std::printf(
        "%-40s   korvoit alone on the same job file: median %.3f s; korvoit alone + transfer %.3f "
        "s; "
        "press adds (median of the pairs) %.1f %%\n",
        "", median(alone), median(alone) + median(transfer), median(added));
    std::printf(
        "%-40s   the application's own time around korvoit and the transfer: median %.1f ms, "
        "%.1f %% of korvoit alone + transfer\n",
        "", median(own) * 1e3, median(own) / (median(alone) + median(transfer)) * 100.0);
    std::printf(
        "%-40s   of which before packing (export, job file, the child started and its end "
        "reported): "
        "median %.1f ms\n",
        "", median(aroundChild) * 1e3);
  }
  pipeline.shutdown();
  simulator.Stop();
  return 0;
}
