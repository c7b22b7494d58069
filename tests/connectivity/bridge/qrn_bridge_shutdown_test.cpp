// The bridge's orderly end, with a printer connected and a file on its way:
// every thread of the library is joined when Shutdown returns, and nothing
// starts one again afterwards. A program of its own: the library cannot be
// started again in the same process.
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNTransportSettings.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/simulator_fixture.h"
#include "tests/connectivity/Source/temp_folder.h"
#include "tests/connectivity/bridge/bridge_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qrn_bridge_shutdown_test {

namespace {

using bridge_recorder::Received;
using bridge_recorder::Recorder;

// The names of the process's threads that belong to the library.
std::vector<std::string> LibraryThreads() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("qrn-", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(QRNBridgeShutdownTest, EndsDiscoveryTransferAndConnectionsAndJoinsEveryLibraryThread) {
  QRNBridgeState::Get().Reset();
  QRNBridgeVarEzeWrapper& bridge = *QRNBridgeVarEzeWrapper::sharedWrapper();
  Recorder app;
  bridge.AttachDeviceDiscoveryObserver(&app);
  bridge.AttachVitalParametersObserver(&app);

  // A printer that takes the data connection but never reads from it: the
  // file stays on its way.
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.holdData = true;
  const auto simulator = simulator_fixture::Started(options);
  const std::string address = simulator->Options().address;
  {
    scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable, address);
    bridge.ExecuteManuallyAddDeviceCmd(address);
    ASSERT_TRUE(app.WaitFor([](const Received& r) { return !r.discovered.empty(); }));
  }
  const int index = app.Snapshot().discovered.front();
  bridge.ExecuteDeviceConnectCmd(index);
  ASSERT_TRUE(app.WaitFor([&](const Received& r) { return r.HasVital(10, index); }));

  temp_folder::TempFolder folder;
  const std::string file = folder.Path("held.korvo3");
  command_fixture::WriteFile(file, command_fixture::Pattern(8 << 20));
  bridge.ExecutePutFileCmd(index, file, "held.korvo3");
  ASSERT_TRUE(app.WaitFor([&](const Received& r) { return r.HasVital(3001, index); }));
  // The discovery run (30 s), the pool, the keep-alive and the transfer.
  ASSERT_FALSE(LibraryThreads().empty());

  bridge.Shutdown();
  EXPECT_TRUE(bridge.IsShutDown());
  EXPECT_EQ(LibraryThreads(), std::vector<std::string>{});
  // The end of the transfer and of the connection were told on the way.
  const Received told = app.Snapshot();
  EXPECT_TRUE(told.HasVital(3005, index) || told.HasVital(3006, index));
  EXPECT_TRUE(told.HasVital(12, index));

  // Commands after the end start nothing again.
  {
    scoped_environment::ScopedEnvironment target(VarEze::kQRNDiscoveryTargetVariable, address);
    bridge.StartDeviceDiscovery();
  }
  bridge.ExecuteDeviceConnectCmd(index);
  bridge.Shutdown();
  EXPECT_EQ(LibraryThreads(), std::vector<std::string>{});

  bridge.DetachDeviceDiscoveryObserver(&app);
  bridge.DetachVitalParametersObserver(&app);
  simulator->Stop();
}

}  // namespace

}  // namespace qrn_bridge_shutdown_test
