// A printer that drops off the network and comes back, over the real bridge
// and a simulated printer on loopback, with the application's printer
// observers wired as the application wires them: the simulated printer is
// killed and started again on its address, and it is listed again, ready and
// with its cartridges, without anyone asking for a discovery.
#include "app/core/printers/PrinterRediscoveryFlow.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <memory>

#include "app/core/printers/VarezeConstants.h"
#include "tests/app/adapters/printers/bridge_printer_stack.h"
#include "tests/app/qt_wait.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/printer-sim/printer_simulator.h"
#include "tools/printer-sim/simulated_printer.h"

namespace {

// What the user may wait for a printer that restarted.
constexpr std::chrono::seconds kBackWithin{30};

std::unique_ptr<printer_sim::PrinterSimulator> startedSimulator(const printer_sim::SimulatorOptions& options) {
  auto simulator = std::make_unique<printer_sim::PrinterSimulator>(options);
  std::string error;
  EXPECT_TRUE(simulator->Start(error)) << error;
  return simulator;
}

TEST(PrinterReturnTest, APrinterStartedAgainOnItsAddressIsListedAgainWithoutAnyoneAsking) {
  printer_sim::SimulatorOptions options;
  options.address = loopback_address::Unique();
  options.deviceName = "Bench 9";
  std::unique_ptr<printer_sim::PrinterSimulator> simulator = startedSimulator(options);
  setenv("VELMORA_DISCOVERY_TARGET", options.address.c_str(), 1);

  BridgePrinterStack stack;
  BridgePrinters& printers = stack.printers;
  PrinterListModel& list = stack.list;
  PrinterRediscoveryFlow rediscovery(printers, stack.scheduler);
  stack.discovery.setQuietWhile(&rediscovery);
  printers.attachStatusObserver(&rediscovery);
  QStringList returned;
  QObject::connect(&rediscovery, &PrinterRediscoveryFlow::printerReturned,
                   [&](const QString& hardwareId, int) { returned.append(hardwareId); });

  const auto listedReady = [&] {
    if (list.count() != 1) return false;
    const PrinterModel& record = *list.at(0);
    return record.printerState == printer_sim::kStateReady && record.cartridges.size() == 2 &&
           record.cartridges[0]->isPresent && record.cartridges[1]->isPresent;
  };
  printers.startDeviceDiscovery();
  ASSERT_TRUE(waitUntil(listedReady));
  const QString hardwareId = list.at(0)->serialNumber;

  simulator->Stop();
  simulator.reset();
  ASSERT_TRUE(waitUntil([&] { return list.isEmpty() && rediscovery.isMissing(hardwareId); }));

  QElapsedTimer away;
  away.start();
  simulator = startedSimulator(options);
  ASSERT_TRUE(waitUntil(listedReady, kBackWithin)) << "not back within " << kBackWithin.count() << " s";
  EXPECT_LT(away.elapsed(), std::chrono::milliseconds(kBackWithin).count());
  EXPECT_EQ(list.at(0)->serialNumber, hardwareId);
  EXPECT_EQ(VarezeConstants::getPrinterState(list.at(0)->printerState, {}, list.at(0)->printerName),
            QStringLiteral("Bench 9 is ready"));
  EXPECT_EQ(returned, QStringList{hardwareId});
  EXPECT_FALSE(rediscovery.isMissing(hardwareId));
  EXPECT_EQ(rediscovery.state(), PrinterRediscoveryFlow::State::Idle);
  EXPECT_TRUE(stack.alerts.asked.empty()) << "the searches are not the user's";

  printers.detachStatusObserver(&rediscovery);
  stack.close();
  simulator->Stop();
}

}  // namespace
