// Many printers: simulated printers on their own loopback addresses
// (127.0.1.1 and up, in a child process), each added by its address (one
// unicast discovery each), all connected, then their state polled in
// rounds. Prints the time to discover all, to connect all, the state
// answers per second and how many were lost, with the library's threads and
// memory.
//
//   connectivity_fleet_bench [PRINTERS] [ROUNDS]      (250 and 20 by default)
#include "bench/connectivity_bench_support.h"

#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNTransportSettings.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include <cstdlib>

namespace {

using namespace VarEze;
using namespace connectivity_bench;

std::string AddressOf(int printer) {
  // 127.0.1.1 .. 127.0.1.254, then 127.0.2.1 ...: never a .0 or .255.
  return "127.0." + std::to_string(1 + printer / 254) + "." + std::to_string(1 + printer % 254);
}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int printers = argc > 1 ? std::max(1, std::min(2000, std::atoi(argv[1]))) : 250;
  const int rounds = argc > 2 ? std::max(1, std::min(1000, std::atoi(argv[2]))) : 20;

  std::vector<printer_sim::SimulatorOptions> options;
  for (int i = 0; i < printers; ++i) {
    printer_sim::SimulatorOptions printer;
    printer.address = AddressOf(i);
    printer.dataPort = 0;
    options.push_back(printer);
  }
  SimulatorProcess simulators(options);
  if (!simulators.Ok()) {
    std::fprintf(stderr, "the simulated printers did not start\n");
    return 1;
  }

  const long threadsBefore = ProcStatus("Threads");
  QRNVarEzeManager* library = QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Error);
  QRNCommandManager* commands = library->GetCommandManagerInstance();
  CodeCounter::Instance().Attach(*QRNConnectivityManager::GetInstance());
  QRNDeviceManager* table = QRNDeviceManager::GetInstance();

  // One unicast discovery per printer, each waited for: a new discovery run
  // ends the one before it.
  const auto discoverStart = std::chrono::steady_clock::now();
  for (int i = 0; i < printers; ++i) {
    std::string address = AddressOf(i);
    setenv(kQRNDiscoveryTargetVariable, address.c_str(), 1);
    commands->ExecuteManuallyAddDeviceCommand(&address);
    if (!WaitUntil([&] { return table->GetDeviceIndexLocation(address) >= 0; })) {
      std::fprintf(stderr, "%s was not discovered\n", address.c_str());
      return 1;
    }
  }
  commands->ExecuteStopDeviceDiscoveryCommand(nullptr);
  const double discoverSeconds = SecondsSince(discoverStart);

  const auto connectStart = std::chrono::steady_clock::now();
  for (int i = 0; i < printers; ++i) {
    int index = i;
    commands->ExecuteDeviceConnectCommand(&index);
  }
  const bool connected = CodeCounter::Instance().WaitFor(
      static_cast<int>(QRNVitalParameterCode::DEVICE_CONNECTED), printers);
  const double connectSeconds = SecondsSince(connectStart);
  if (!connected) std::fprintf(stderr, "not every printer connected\n");

  const int stateCode = static_cast<int>(QRNVitalParameterCode::DEVICE_STATE);
  const auto pollStart = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < printers; ++i) {
      int index = i;
      commands->ExecuteGetDeviceStateCommand(&index);
    }
  }
  const int expected = printers * rounds;
  CodeCounter::Instance().WaitFor(stateCode, expected);
  const double pollSeconds = SecondsSince(pollStart);
  const int answers = CodeCounter::Instance().Count(stateCode);

  std::printf("printers                 %d\n", printers);
  std::printf("discover all             %.3f s\n", discoverSeconds);
  std::printf(
      "connect all              %.3f s (%d of %d connected)\n", connectSeconds,
      CodeCounter::Instance().Count(static_cast<int>(QRNVitalParameterCode::DEVICE_CONNECTED)),
      printers);
  std::printf("state answers            %d of %d in %.3f s: %.0f per second, %d lost\n", answers,
              expected, pollSeconds, answers / pollSeconds, expected - answers);
  std::printf("library threads          %ld\n", ProcStatus("Threads") - threadsBefore);
  std::printf("process memory           %ld kB resident, %ld kB peak\n", ProcStatus("VmRSS"),
              ProcStatus("VmHWM"));
  std::printf("CPU                      %.3f s\n", CpuSeconds());
  QRNDeviceManager::GetInstance()->ClearDeviceTable();
  return connected && answers == expected ? 0 : 1;
}
