// A Print press over the real things: the bridge and its worker, korvoit as
// a child process and a simulated printer on a loopback address. The print
// file the request packs arrives on the printer byte for byte, the build
// starts after the glue prompt, its status comes back, and pause, resume
// and cancel reach the printer.
#include "app/core/print/PrintRequestFlow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>

#include "app/adapters/slicer/KorvoitRunner.h"
#include "tests/app/adapters/printers/bridge_print_pipeline.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/printer-sim/printer_simulator.h"

namespace {

constexpr std::chrono::seconds kPrintPatience{240};

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PrintRequestBridgeTest, PrintPressReachesTheSimulatedPrinterAndItsBuildIsControlled) {
  printer_sim::SimulatorOptions options;
  options.address = loopback_address::Unique();
  options.deviceName = "Bench %1 <b>";
  printer_sim::PrinterSimulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(error)) << error;
  setenv("VELMORA_DISCOVERY_TARGET", options.address.c_str(), 1);

  TempFolder temp;
  const QString support = temp.file(QStringLiteral("support"));
  QDir().mkpath(support + QStringLiteral("/korvoit"));
  const QString korvoit = QStringLiteral(KORVOIT_PATH);
  QFile::link(korvoit, support + QStringLiteral("/korvoit/korvoit"));
  QFile::copy(QFileInfo(korvoit).absolutePath() + QStringLiteral("/ConfigurationKorvo123.xml"),
              support + QStringLiteral("/korvoit/ConfigurationKorvo123.xml"));
  qputenv("VELMORA_SUPPORT_DIR", support.toLocal8Bit());

  KorvoitRunner runner;
  ScriptedAlerts alerts;
  BridgePrintPipeline pipeline(runner, alerts, support, PrintSettingsValues{-1, -1, 2, 0.1925f, 0});
  PrinterListModel& printerList = pipeline.printerList;
  PrintJobTable& jobs = pipeline.jobs;
  PrintJobMachine& machine = pipeline.machine;
  PrintRequestFlow& flow = pipeline.flow;

  const int printer = pipeline.connectFirstPrinter([](const auto& done) { return waitUntil(done); });
  ASSERT_GE(printer, 0);
  // The simulated printer's cartridges hold red ABS and white PLA.
  ASSERT_EQ(printerList.at(0)->cartridges.size(), 2);
  EXPECT_EQ(printerList.at(0)->cartridges[0]->colorName, QStringLiteral("Red"));

  PrintRequestFlow::Request request;
  request.modelName = QStringLiteral("cube");
  request.hasModels = true;
  request.xSize = 36.0f;
  request.ySize = 20.0f;
  request.fillPercentage = 20.0f;
  request.exportModels = [](const QString& folder, const QString& base) {
    QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"),
                folder + QLatin1Char('/') + base + QStringLiteral("_Left.stl"));
    QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Right.stl"),
                folder + QLatin1Char('/') + base + QStringLiteral("_Right.stl"));
    return 2;
  };
  request.renderPictures = [](const QString& front, const QString& isometric, const QString&) {
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(front, "PNG");
    picture.save(isometric, "PNG");
  };
  ASSERT_TRUE(flow.printClicked(request));
  const QString printFile = support + QStringLiteral("/KorvoFiles/cube.korvo3");
  // Until the build started, or an alert other than the glue prompt came.
  ASSERT_TRUE(waitUntil(
      [&] {
        return (jobs.contains(printer) && jobs.value(printer)->printStarted) || alerts.asked.size() > 1 ||
               (alerts.asked.size() == 1 && !alerts.asked[0].message.startsWith(QLatin1String("Go put")));
      },
      kPrintPatience));
  ASSERT_TRUE(jobs.contains(printer) && jobs.value(printer)->printStarted)
      << "alerts: " << alerts.asked.size()
      << (alerts.asked.empty() ? "" : alerts.asked.back().informativeText.toStdString());

  // The same bytes on the printer; the glue prompt named it.
  const QByteArray packed = readAll(printFile);
  ASSERT_FALSE(packed.isEmpty());
  EXPECT_EQ(simulator.Snapshot().files["cube.korvo3"], packed.toStdString());
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].message, QStringLiteral("Go put glue on Bench %1 <b>'s print plate"));
  EXPECT_TRUE(QDir(support + QStringLiteral("/KorvoFiles/ZPBArchive")).isEmpty());

  // The build runs and its status is polled back.
  ASSERT_TRUE(waitUntil([&] { return printerList.at(0)->isCurrentlyPrinting; }));
  ASSERT_TRUE(waitUntil([&] { return !flow.buildControl().timeRemainingText().isEmpty(); }));
  EXPECT_TRUE(machine.isPolling(printer));

  const int printing = simulator.Snapshot().printerState;
  flow.buildControl().pauseResumeClicked();
  ASSERT_TRUE(waitUntil([&] { return simulator.Snapshot().printerState == 8; })) << printing;
  // The machine asked for the state the command left.
  ASSERT_TRUE(waitUntil([&] { return printerList.at(0)->printerState == 8; }));
  EXPECT_EQ(machine.state(printer), printjob::State::Paused);
  flow.buildControl().pauseResumeClicked();
  ASSERT_TRUE(waitUntil([&] { return simulator.Snapshot().printerState != 8; }));
  alerts.answers = {IAlerts::kFirstButton};
  flow.buildControl().cancelClicked();
  ASSERT_TRUE(waitUntil([&] {
    const int s = simulator.Snapshot().printerState;
    return s != 7 && s != 8 && s != 4;
  }));
  EXPECT_FALSE(jobs.contains(printer));
  // The end asked the printer again: its record is ready, the poll ended.
  ASSERT_TRUE(waitUntil([&] {
    const int s = printerList.at(0)->printerState;
    return s != 7 && s != 8 && s != 4;
  }));
  EXPECT_EQ(printerList.at(0)->printerState, simulator.Snapshot().printerState);
  EXPECT_FALSE(printerList.at(0)->isCurrentlyPrinting);
  EXPECT_EQ(machine.state(printer), printjob::State::Cancelled);
  EXPECT_FALSE(machine.printUnderWay());

  pipeline.shutdown();
  simulator.Stop();
  qunsetenv("VELMORA_SUPPORT_DIR");
}

}  // namespace
