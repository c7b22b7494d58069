// The print-status page on a display over the real bridge and a simulated
// printer on loopback: a build running on the printer is followed on the
// page (its completion polled back and shown) and the page's Cancel, once
// answered "YES", stops the build on the printer.
#include "app/ui/printers/PrintStatusView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>

#include "app/adapters/printers/BridgePrinters.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/core/base/ShellState.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/printer-sim/printer_simulator.h"

namespace {

constexpr int kPrinting = 7;
constexpr int kPaused = 8;

struct Discovered : PrinterDiscoveryObserver {
  void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>&) override {
    if (deviceIndex >= 0 && index < 0) index = deviceIndex;
  }
  int index = -1;
};

TEST(PrintStatusSimGuiTest, TheStatusPageFollowsABuildAndItsCancelStopsIt) {
  printer_sim::SimulatorOptions options;
  options.address = loopback_address::Unique();
  options.deviceName = "Bench <b>7</b>";
  options.buildStepPercent = 10;
  // The build waits half way: the page is still polling and the printer
  // still printing when the test looks, however slowly the machine runs.
  options.holdBuildAtPercent = 50;
  printer_sim::PrinterSimulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(error)) << error;
  simulator.AddFile("cube.korvo3", std::string(4096, 'k'));
  setenv("VELMORA_DISCOVERY_TARGET", options.address.c_str(), 1);

  TempFolder temp;
  const QString front = temp.file(QStringLiteral("front.png"));
  QImage picture(40, 40, QImage::Format_ARGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(front, "PNG"));

  BridgeWorker worker;
  BridgePrinters printers(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker);
  QTimerScheduler scheduler;
  ScriptedAlerts alerts;
  PrinterListModel list;
  PrintJobTable jobs;
  ShellState state;
  QRNVitalParametersCallBack router(printers, list, jobs, scheduler);
  printers.attachStatusObserver(&router);
  PrintJobMachine machine({{&printers, &list, &jobs, &alerts}, &scheduler});
  printers.attachStatusObserver(&machine);
  PrintStatusView page({{&printers, &list, &jobs, &alerts}, &scheduler, &state, nullptr, &router, &machine, {}});

  Discovered discovered;
  printers.attachDiscoveryObserver(&discovered);
  printers.startDeviceDiscovery();
  ASSERT_TRUE(waitUntil([&] { return discovered.index >= 0; }));
  printers.connectDevice(discovered.index);
  ASSERT_TRUE(waitUntil([&] { return list.count() == 1 && list.at(0)->printerState >= 0; }));
  list.setCurrentPrinterIndex(0);

  // The job the print tab sent: its picture, the model 80 % of it high.
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = discovered.index;
  job->fileName = QStringLiteral("cube.korvo3");
  job->frontviewImagePath = front;
  job->modelHeight = 80.0;
  job->transferComplete = true;
  job->printStarted = true;
  jobs.insert(job);

  QWidget* view = page.view();
  view->resize(700, 500);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

  printers.startBuild(discovered.index, QStringLiteral("cube.korvo3"));
  ASSERT_TRUE(simulator.WaitFor([](const printer_sim::Observed& o) { return o.printerState == kPrinting; },
                                std::chrono::seconds(20)));
  // The printer's state answer shows it printing; from there the page polls.
  printers.getDeviceState(discovered.index);
  ASSERT_TRUE(waitUntil([&] { return page.controller().isPolling(); }));
  EXPECT_EQ(page.printerTitle()->text(), QStringLiteral("Bench <b>7</b> is printing"));
  ASSERT_TRUE(waitUntil([&] {
    return page.percentageText()->isVisible() && page.percentageText()->text() != QStringLiteral("0%") &&
           page.percentageText()->text().endsWith(QLatin1Char('%'));
  }));
  EXPECT_TRUE(page.timeRemainingText()->text().startsWith(QStringLiteral("Time Remaining:")));
  EXPECT_GT(page.picture()->fillFraction(), 0.0);
  EXPECT_LE(page.picture()->fillFraction(), 0.8);
  EXPECT_TRUE(page.cancelButton()->isVisible());

  alerts.answers = {IAlerts::kFirstButton};
  QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].message, QStringLiteral("You are about to cancel printing. Are you sure?"));
  EXPECT_TRUE(simulator.WaitFor(
      [](const printer_sim::Observed& o) { return o.printerState != kPrinting && o.printerState != kPaused; },
      std::chrono::seconds(20)));
  EXPECT_FALSE(jobs.contains(discovered.index));

  printers.detachStatusObserver(&machine);
  printers.detachStatusObserver(&router);
  printers.detachDiscoveryObserver(&discovered);
  printers.shutdown();
  simulator.Stop();
}

}  // namespace
