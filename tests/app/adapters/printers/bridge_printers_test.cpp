// The printers and print-file ports over the real bridge, against a
// simulated printer on a loopback address: what the library raises reaches
// the port's observers on the main thread, in order and never inside the
// call that caused it. (A print file of a sliced job: print_file_reading_test.)
#include "app/adapters/printers/BridgePrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/printer-sim/printer_simulator.h"

namespace {

struct Heard : PrinterDiscoveryObserver, PrinterStatusObserver, PrinterErrorObserver {
  void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) override {
    check();
    discovered.push_back({deviceIndex, printer});
  }
  void printerStatusChanged(const PrinterEvent& event) override {
    check();
    events.push_back(event);
  }
  void printerErrorNotified(const PrinterError& error) override {
    check();
    errors.push_back(error);
  }
  // Every call on the main thread, and none while the test is inside a call
  // of the port.
  void check() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread() || insideCall) wrongPlace = true;
  }
  bool has(int code, int index) const {
    for (const PrinterEvent& event : events) {
      if (event.code == code && event.deviceIndex == index) return true;
    }
    return false;
  }
  const PrinterEvent* last(int code) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->code == code) return &*it;
    }
    return nullptr;
  }

  std::vector<std::pair<int, std::optional<PrinterSnapshot>>> discovered;
  std::vector<PrinterEvent> events;
  std::vector<PrinterError> errors;
  bool insideCall = false;
  bool wrongPlace = false;
};

// One simulated printer for the program, found by discovery restricted to
// its address; discovery runs once.
class BridgePrintersTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    options_ = new printer_sim::SimulatorOptions();
    options_->address = loopback_address::Unique();
    simulator_ = new printer_sim::PrinterSimulator(*options_);
    std::string error;
    ASSERT_TRUE(simulator_->Start(error)) << error;
    // Before any discovery reads it.
    setenv("VELMORA_DISCOVERY_TARGET", options_->address.c_str(), 1);
  }
  static void TearDownTestSuite() {
    simulator_->Stop();
    delete simulator_;
    delete options_;
  }

  void SetUp() override {
    printers_ = std::make_unique<BridgePrinters>(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker_);
    printers_->attachDiscoveryObserver(&heard_);
    printers_->attachStatusObserver(&heard_);
    printers_->attachErrorObserver(&heard_);
  }

  // The printer's index once it is found and connected (the first test to
  // ask finds and connects it).
  int connectedPrinter() {
    if (index_ >= 0) return index_;
    call([&] { printers_->startDeviceDiscovery(); });
    EXPECT_TRUE(waitUntil([&] { return !heard_.discovered.empty(); }));
    if (heard_.discovered.empty()) return -1;
    const int found = heard_.discovered.front().first;
    call([&] { printers_->connectDevice(found); });
    EXPECT_TRUE(waitUntil([&] { return heard_.has(10, found); }));
    if (heard_.has(10, found)) index_ = found;
    return index_;
  }

  // Runs a port call as the main thread would, noting that it is inside.
  template <class Call>
  void call(Call&& run) {
    heard_.insideCall = true;
    run();
    heard_.insideCall = false;
  }

  static printer_sim::SimulatorOptions* options_;
  static printer_sim::PrinterSimulator* simulator_;
  static int index_;
  BridgeWorker worker_;
  Heard heard_;
  std::unique_ptr<BridgePrinters> printers_;
};

printer_sim::SimulatorOptions* BridgePrintersTest::options_ = nullptr;
printer_sim::PrinterSimulator* BridgePrintersTest::simulator_ = nullptr;
int BridgePrintersTest::index_ = -1;

TEST_F(BridgePrintersTest, DiscoveryConnectionAndAnswersArriveWithThePrintersValues) {
  const int index = connectedPrinter();
  ASSERT_GE(index, 0);
  if (heard_.discovered.empty()) {
    call([&] { printers_->startDeviceDiscovery(); });
    ASSERT_TRUE(waitUntil([&] { return !heard_.discovered.empty(); }));
  }
  const std::optional<PrinterSnapshot>& found = heard_.discovered.front().second;
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->deviceType, kDeviceTypeKorvo3);
  EXPECT_EQ(found->name.toStdString(), printer_sim::DefaultDeviceName(options_->address));
  EXPECT_EQ(found->address.toStdString(), options_->address);
  EXPECT_GE(found->availableConnections, 1);

  call([&] { printers_->getAllDeviceProperties(index); });
  ASSERT_TRUE(waitUntil([&] { return heard_.has(2002, index); }));
  const PrinterSnapshot& properties = *heard_.last(2002)->printer;
  EXPECT_EQ(properties.cartridges.size(), 2);
  EXPECT_TRUE(properties.cartridges[0].isPresent);
  EXPECT_GE(properties.state, 0);

  // Nothing is printing: the printer refuses the pause, and says why.
  call([&] { printers_->pauseBuild(index); });
  ASSERT_TRUE(waitUntil([&] { return !heard_.errors.empty(); }));
  EXPECT_EQ(heard_.errors.front().method, 12);
  EXPECT_EQ(heard_.errors.front().deviceIndex, index);
  EXPECT_EQ(heard_.errors.front().message, QStringLiteral("not printing"));
  EXPECT_FALSE(heard_.wrongPlace);
}

TEST_F(BridgePrintersTest, FileIsSentWithProgressUpToItsEnd) {
  TempFolder folder;
  const QString file = folder.file(QStringLiteral("part.korvo3"));
  QByteArray bytes(3 << 20, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }

  const int index = connectedPrinter();
  ASSERT_GE(index, 0);
  call([&] { printers_->putFile(index, file, QStringLiteral("part.korvo3")); });
  ASSERT_TRUE(waitUntil([&] { return heard_.has(3004, index) || heard_.has(3005, index); }));
  EXPECT_TRUE(heard_.has(3004, index));
  EXPECT_TRUE(heard_.has(3001, index));
  for (const PrinterEvent& event : heard_.events) {
    if (event.code == 3003) {
      EXPECT_LE(event.transferPercent, 100);
    }
  }
  EXPECT_EQ(simulator_->Snapshot().files["part.korvo3"], bytes.toStdString());
  EXPECT_FALSE(heard_.wrongPlace);
}

TEST_F(BridgePrintersTest, DetachedObserverAndGoneCallerHearNothingMore) {
  const int index = connectedPrinter();
  ASSERT_GE(index, 0);
  Heard other;
  printers_->attachStatusObserver(&other);
  printers_->detachStatusObserver(&heard_);
  call([&] { printers_->getDeviceState(index); });
  ASSERT_TRUE(waitUntil([&] { return other.has(2000, index); }));
  EXPECT_FALSE(heard_.has(2000, index));

  // A print-file answer for a caller that is gone is dropped.
  BridgePrintFilePacker packer(*QRNBridgeVarEzeWrapper::sharedWrapper(), worker_);
  bool answered = false;
  auto gone = std::make_unique<QObject>();
  packer.readKorvoZPBFile(QStringLiteral("/nonexistent.korvo3"), QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b"),
                          gone.get(), [&](int, const PrintFileHeader&) { answered = true; });
  gone.reset();
  // Behind the read on the worker: once this command's answer is here, the
  // read's answer would have been too.
  call([&] { printers_->getDeviceState(index); });
  ASSERT_TRUE(waitUntil([&] {
    return std::count_if(other.events.begin(), other.events.end(),
                         [](const PrinterEvent& e) { return e.code == 2000; }) >= 2;
  }));
  EXPECT_FALSE(answered);
  printers_->detachStatusObserver(&other);
}

TEST(BridgeWorkerTest, JobsRunInOrderOffTheMainThreadAndNothingRunsAfterTheStop) {
  BridgeWorker worker;
  std::vector<int> ran;
  bool offMain = true;
  for (int i = 0; i < 3; ++i) {
    worker.post([&, i] {
      offMain = offMain && QThread::currentThread() != QCoreApplication::instance()->thread();
      worker.deliver([&, i] { ran.push_back(i); });
    });
  }
  ASSERT_TRUE(waitUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(offMain);
  worker.stop();
  EXPECT_TRUE(worker.isStopped());
  worker.post([&] { ran.push_back(99); });
  worker.deliver([&] { ran.push_back(100); });
  QCoreApplication::processEvents();
  // Delivered still, but posted work is dropped.
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 100}));
}

}  // namespace
