// A Korvo 2 reached from the application: a simulated Korvo 2 on a loopback
// address with the discovery target set to it, the real bridge, and the
// application's printer observers wired as the application wires them. It is
// listed with its name, state and cartridges, and a print file sent to it
// arrives whole (3001, then 3004).
#include "app/adapters/printers/BridgePrinters.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/app/adapters/printers/bridge_printer_stack.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/printer-sim/printer_simulator.h"
#include "tools/printer-sim/simulated_printer.h"

namespace {

// Keeps the codes from 3000 up, which here are those of the file transfer, so state and property
// events do not disturb the comparison of the sequence.
struct Codes : PrinterStatusObserver, PrinterErrorObserver {
  void printerStatusChanged(const PrinterEvent& event) override {
    if (event.code >= 3000) heard.push_back(event.code);
  }
  void printerErrorNotified(const PrinterError& error) override { errors.push_back(error.message); }
  std::vector<int> heard;
  QStringList errors;
};

TEST(Korvo2PrinterTest, TheApplicationListsAKorvo2AndSendsItAPrintFile) {
  printer_sim::SimulatorOptions options;
  options.address = loopback_address::Unique();
  options.model = VarEze::QRNDeviceTypeId::KORVO_2;
  options.controlPort = VarEze::kQRNKorvo2ControlPort;
  options.deviceName = "Workshop K2";
  printer_sim::PrinterSimulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(error)) << error;
  // Has to be set before discovery starts, since discovery takes its target from it.
  setenv("VELMORA_DISCOVERY_TARGET", options.address.c_str(), 1);

  // Declared after the simulator, so on an early return the stack is destroyed, and thereby
  // closed, while the simulator still exists.
  BridgePrinterStack stack;
  BridgePrinters& printers = stack.printers;
  PrinterListModel& list = stack.list;
  Codes codes;
  printers.attachStatusObserver(&codes);
  printers.attachErrorObserver(&codes);

  // The test makes no connect call itself: the stack's own observers take the printer from its
  // discovery to a filled record.
  printers.startDeviceDiscovery();
  // The parts of the record need not arrive together, so the wait names each one checked later.
  // The count comes first because it guards the access to row 0.
  ASSERT_TRUE(waitUntil([&] {
    return list.count() == 1 && list.at(0)->printerState == printer_sim::kStateReady &&
           list.at(0)->cartridges[0]->isPresent && !list.at(0)->firmwareVersion.isEmpty();
  }));
  // A reference into the list's row, used again for the transfer, so the row has to stay in place
  // until then.
  const PrinterModel& record = *list.at(0);
  EXPECT_EQ(record.printerName, QStringLiteral("Workshop K2"));
  EXPECT_EQ(record.deviceType, kDeviceTypeKorvo2);
  EXPECT_EQ(record.serialNumber, QString::fromStdString(printer_sim::DefaultHardwareId(options.address)));
  EXPECT_EQ(list.data(list.index(0), PrinterListModel::StateTextRole).toString(),
            QStringLiteral("Workshop K2 is ready"));
  EXPECT_TRUE(list.cannotAddPrinterArray().isEmpty()) << "its one connection is the application's";

  TempFolder temp;
  const QString path = temp.file(QStringLiteral("cube.korvo3"));
  QByteArray bytes;
  // The pattern repeats after 251 bytes, a prime, so a block of a power-of-two size that is lost
  // or swapped changes the content: bytes 0, 1 and 36 are 0, 7 and 1.
  for (int i = 0; i < 300000; ++i) bytes.append(static_cast<char>(i * 7 % 251));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  // Closing writes out what is still buffered, so the transfer reads the whole file.
  file.close();
  printers.putFile(record.deviceIndex, path, QStringLiteral("cube.korvo3"));
  // Either end code stops the wait, so a transfer that ends with 3005 fails at the comparison
  // below, with its codes shown, rather than by timing out.
  ASSERT_TRUE(waitUntil([&] {
    return std::find(codes.heard.begin(), codes.heard.end(), 3004) != codes.heard.end() ||
           std::find(codes.heard.begin(), codes.heard.end(), 3005) != codes.heard.end();
  }));
  std::vector<int> ends;
  // The number of 3003 events can vary, so they are dropped: 3001, 3003, 3003, 3004 becomes 3001,
  // 3004.
  for (int code : codes.heard) {
    if (code != 3003) ends.push_back(code);
  }
  EXPECT_EQ(ends, (std::vector<int>{3001, 3004}));
  const printer_sim::Observed held = simulator.Snapshot();
  // Fatal, because at() throws for a name that is not there.
  ASSERT_EQ(held.files.count("cube.korvo3"), 1u);
  // Compared inside EXPECT_TRUE, so a mismatch does not print 300000 bytes.
  EXPECT_TRUE(held.files.at("cube.korvo3") == bytes.toStdString());
  EXPECT_TRUE(stack.alerts.asked.empty());
  EXPECT_TRUE(codes.errors.isEmpty()) << codes.errors.join(QStringLiteral("; ")).toStdString()
                                      << " (its short-key UDP answer is no error either)";

  // The test's observers go first, then the stack, then the simulator, so nothing reports to an
  // observer that is gone and the bridge shuts down while its printer still answers.
  printers.detachErrorObserver(&codes);
  printers.detachStatusObserver(&codes);
  stack.close();
  simulator.Stop();
}

}  // namespace
