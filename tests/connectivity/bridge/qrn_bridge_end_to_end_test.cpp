// The bridge driven as the application drives it, against simulated
// printers on loopback: discovery, connection, properties and errors through
// the observers, on the library's threads only; a transfer aborted.
#include "connectivity/bridge/QRNBridgeDevice.h"

#include "connectivity/Source/QRNKorvo3Printer.h"

#include "tests/connectivity/Source/scoped_put_end_timeout.h"
#include "tests/connectivity/Source/temp_folder.h"
#include "tests/connectivity/bridge/bridge_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qrn_bridge_end_to_end_test {

namespace {

using bridge_recorder::Received;
using bridge_recorder::Recorder;

using QRNBridgeEndToEndTest = bridge_fixture::BridgeTest;
using bridge_fixture::HeardCodes;

TEST_F(QRNBridgeEndToEndTest, DiscoveryConnectionPropertiesAndErrorsReachTheApplication) {
  Recorder secondErrorObserver;
  Bridge().AttachErrorNotificationObserver(&secondErrorObserver);
  int index = -1;
  const printer_sim::PrinterSimulator& simulator = Add(simulator_fixture::OnFreshAddress(), index);
  ASSERT_EQ(index, 0);
  const std::string address = simulator.Options().address;
  EXPECT_EQ(Bridge().GetDeviceType(0), 10002);
  EXPECT_EQ(Bridge().GetDeviceType(-1), 0);
  EXPECT_EQ(Bridge().GetDeviceType(5), 0);

  Bridge().ExecuteDeviceConnectCmd(0);
  ASSERT_TRUE(WaitForVital(10, 0));
  EXPECT_TRUE(app_.WaitFor([](const Received& r) {
    return std::find(r.states.begin(), r.states.end(),
                     std::make_pair(std::string("connected"), 0)) != r.states.end();
  }));

  Bridge().ExecuteGetAllDevicePropertiesCmd(0);
  ASSERT_TRUE(WaitForVital(2002, 0));
  Bridge().ExecuteGetDeviceInfoCmd(0);
  ASSERT_TRUE(WaitForVital(2003, 0));
  const QRNBridgeKorvo3Printer snapshot(0);
  EXPECT_EQ(snapshot.GetDeviceHandle(), 0);
  EXPECT_EQ(snapshot.GetDeviceType(), 10002);
  EXPECT_EQ(snapshot.deviceName, printer_sim::DefaultDeviceName(address));
  EXPECT_EQ(snapshot.GetDeviceUniqueID(), printer_sim::DefaultHardwareId(address));
  EXPECT_EQ(snapshot.GetDeviceAddress(), address);
  EXPECT_EQ(snapshot.firmwareVersion, "1.4.2");
  EXPECT_EQ(snapshot.wifiSsid, "velmora-lab");
  EXPECT_EQ(snapshot.totalRecycledBottles, -1);
  // The cartridges in the printer's order, as the library holds them.
  const VarEze::QRNCartridgeInfo held =
      Table().GetDevice<VarEze::QRNKorvo3Printer>(0)->GetKorvoCartridge();
  ASSERT_GE(held.size(), 2u);
  ASSERT_EQ(snapshot.cartridges.size(), held.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(snapshot.cartridges[i].identifier, static_cast<long long>(i + 1));
    EXPECT_EQ(snapshot.cartridges[i].material, held[i].material);
    EXPECT_EQ(snapshot.cartridges[i].color, held[i].color);
    EXPECT_EQ(snapshot.cartridges[i].percentRemaining, held[i].percentRemaining);
    EXPECT_TRUE(snapshot.cartridges[i].isPresent);
  }
  // Read again: the list is replaced, not extended.
  QRNBridgeKorvo3Printer again(0);
  EXPECT_EQ(again.GetCartridgesFromArch(0).size(), held.size());
  EXPECT_EQ(again.GetTotalRecycledBottlesFromArch(0), -1);

  // Nothing is printing: the printer refuses the pause.
  Bridge().ExecuteBuildPauseCmd(0);
  for (Recorder* observer : {&app_, &secondErrorObserver}) {
    ASSERT_TRUE(observer->WaitFor([](const Received& r) { return !r.errors.empty(); }));
    const QRNBridgeErrorResponse error = observer->Snapshot().errors.front();
    EXPECT_EQ(error.cmd, 12);
    EXPECT_EQ(error.deviceIndex, 0);
    EXPECT_EQ(error.errorDetails.errorCode, printer_sim::kErrorNoBuild);
    EXPECT_EQ(error.errorDetails.errorMessage, "not printing");
  }
  // Before it goes: a notification may still be running on it.
  Bridge().DetachErrorNotificationObserver(&secondErrorObserver);
}

// The library reports a disconnect at once, on the thread that closes the
// connection; the application hears of it, as of everything, only on the
// library's threads, never on the thread that gave the command.
TEST_F(QRNBridgeEndToEndTest, ObserversAreNeverCalledOnTheCommandingThread) {
  int index = -1;
  ASSERT_NE(AddAndConnect(simulator_fixture::OnFreshAddress(), index), nullptr);
  // The connect's own observer call, after its code, has come too.
  ASSERT_TRUE(app_.WaitFor([&](const Received& r) {
    return std::find(r.states.begin(), r.states.end(),
                     std::make_pair(std::string("connected"), index)) != r.states.end();
  }));
  const std::size_t before = app_.Snapshot().threads.size();
  Bridge().ExecuteDeviceDisconnectCmd(index);
  ASSERT_TRUE(app_.WaitFor([&](const Received& r) {
    return r.HasVital(12, index) &&
           std::find(r.states.begin(), r.states.end(),
                     std::make_pair(std::string("disconnected"), index)) != r.states.end();
  }));
  const Received got = app_.Snapshot();
  ASSERT_GE(got.threads.size(), before + 2);
  for (std::size_t i = 0; i < got.threads.size(); ++i)
    EXPECT_NE(got.threads[i], std::this_thread::get_id()) << i;
  // The disconnect reaches the observers after the connect did.
  EXPECT_EQ(got.states.back(), std::make_pair(std::string("disconnected"), index));
}

// Discovery as the application starts it; the run may reach only the
// simulator's loopback address.
TEST_F(QRNBridgeEndToEndTest, DiscoveryFindsThePrinterItMayReach) {
  const std::unique_ptr<printer_sim::PrinterSimulator> simulator =
      simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  {
    scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable,
                                                 simulator->Options().address);
    Bridge().StartDeviceDiscovery();
    EXPECT_TRUE(app_.WaitFor([](const Received& r) { return !r.discovered.empty(); }));
  }
  Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
  EXPECT_EQ(app_.Snapshot().discovered.front(), 0);
  EXPECT_EQ(Bridge().GetDeviceType(0), 10002);
  simulator->Stop();
}

// The application may name the printer that is current rather than the one
// sending: the abort still ends the transfer that runs.
TEST_F(QRNBridgeEndToEndTest, TransferAbortEndsTheTransferThatRuns) {
  int sending = -1;
  int other = -1;
  printer_sim::SimulatorOptions held = simulator_fixture::OnFreshAddress();
  held.holdData = true;  // the transfer stays under way
  ASSERT_NE(AddAndConnect(held, sending), nullptr);
  ASSERT_NE(AddAndConnect(simulator_fixture::OnFreshAddress(), other), nullptr);
  ASSERT_NE(sending, other);

  temp_folder::TempFolder folder;
  command_fixture::WriteFile(folder.Path("big.korvo3"), command_fixture::Pattern(32u << 20));
  Bridge().ExecutePutFileCmd(sending, folder.Path("big.korvo3"), "big.korvo3");
  // Aborted as soon as it is announced, whether or not its thread runs yet.
  ASSERT_TRUE(WaitForVital(3001, sending));
  Bridge().ExecuteFileTransferAbortCmd(other);
  ASSERT_TRUE(WaitForVital(3006, sending)) << HeardCodes(app_.Snapshot());
  EXPECT_FALSE(app_.Snapshot().HasVital(3004, sending));
}

// Every byte is written, then the printer resets the data connection with
// no word on the control connection: the put ends failed at once, not when
// the wait for the printer's word runs out.
TEST_F(QRNBridgeEndToEndTest, APutWhosePrinterResetsTheDataConnectionEndsFailedAtOnce) {
  const scoped_put_end_timeout::ScopedPutEndTimeout putEndTimeout(std::chrono::minutes(10));
  int index = -1;
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.resetDataAfterLastByte = true;
  printer_sim::PrinterSimulator* simulator = AddAndConnect(options, index);
  ASSERT_NE(simulator, nullptr);

  temp_folder::TempFolder folder;
  command_fixture::WriteFile(folder.Path("cut.korvo3"), command_fixture::Pattern(386090));
  Bridge().ExecutePutFileCmd(index, folder.Path("cut.korvo3"), "cut.korvo3");
  ASSERT_TRUE(WaitForVital(3005, index)) << HeardCodes(app_.Snapshot());
  const Received got = app_.Snapshot();
  EXPECT_FALSE(got.HasVital(3004, index));
  EXPECT_FALSE(got.HasVital(3006, index));
  EXPECT_TRUE(simulator->Snapshot().files.empty());
}

}  // namespace

}  // namespace qrn_bridge_end_to_end_test
