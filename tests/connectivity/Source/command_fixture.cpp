/*
 * Runs the library through its command manager against simulated printers. A test adds a printer
 * with AddSimulated, connects it by its index, issues commands and then waits for status codes.
 * Those codes come from the record kept by dispatch_fixture, which the helpers filter by printer
 * and, except in Connect and Count, strip of progress codes. Pattern and the file helpers supply
 * and check file contents.
 */
#include "tests/connectivity/Source/command_fixture.h"

#include "connectivity/Source/QRNTransportSettings.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include "tests/connectivity/Source/scoped_environment.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace command_fixture {

using namespace VarEze;

void CommandTest::SetUp() {
  dispatch_fixture::DispatchTest::SetUp();
  commands_ =
      QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Info)->GetCommandManagerInstance();
}

// The table is emptied while the simulators still run, so no listed printer loses its other end
// first.
void CommandTest::TearDown() {
  Table().ClearDeviceTable();
  for (auto& simulator : simulators_) simulator->Stop();
}

printer_sim::PrinterSimulator& CommandTest::AddSimulated(printer_sim::SimulatorOptions options,
                                                         int& index) {
  // The vector holds pointers, so the returned reference stays valid when later printers make the
  // vector grow.
  simulators_.push_back(simulator_fixture::Started(std::move(options)));
  printer_sim::PrinterSimulator& simulator = *simulators_.back();
  std::string address = simulator.Options().address;
  // The variable points discovery at this simulator's address only until the function returns.
  scoped_environment::ScopedEnvironment target(kQRNDiscoveryTargetVariable, address);
  Commands().ExecuteManuallyAddDeviceCommand(&address);
  // The condition asks the table, not the announcements. The result of the wait is not used: after
  // a timeout the lookup below yields the negative index.
  dispatch_fixture::WaitFor([&](const dispatch_fixture::Announced&) {
    return Table().GetDeviceIndexLocation(address) >= 0;
  });
  Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
  index = Table().GetDeviceIndexLocation(address);
  return simulator;
}

// A 10 anywhere in the printer's record is enough, so one recorded earlier in the same test ends
// the wait at once.
bool CommandTest::Connect(int index) {
  Commands().ExecuteDeviceConnectCommand(&index);
  return dispatch_fixture::WaitFor([index](const dispatch_fixture::Announced& a) {
    const std::vector<int> codes = a.CodesOf(index);
    return std::find(codes.begin(), codes.end(), 10) != codes.end();
  });
}

namespace {
// Drops 3003 and 3010 and keeps the order of the rest: 10, 3003, 3010, 3003 becomes 10.
std::vector<int> WithoutProgress(std::vector<int> codes) {
  codes.erase(std::remove_if(codes.begin(), codes.end(),
                             [](int code) { return code == 3003 || code == 3010; }),
              codes.end());
  return codes;
}
}  // namespace

std::vector<int> CommandTest::Codes(int index) {
  return WithoutProgress(dispatch_fixture::Snapshot().CodesOf(index));
}

bool CommandTest::WaitForCodes(int index, const std::vector<int>& codes) {
  return WaitForCodesOneOf(index, {codes});
}

// The whole list must equal one of the choices, in order; an extra code in front or behind is no
// match.
bool CommandTest::WaitForCodesOneOf(int index, const std::vector<std::vector<int>>& choices) {
  return dispatch_fixture::WaitFor([&](const dispatch_fixture::Announced& a) {
    const std::vector<int> codes = WithoutProgress(a.CodesOf(index));
    return std::find(choices.begin(), choices.end(), codes) != choices.end();
  });
}

bool CommandTest::WaitForLast(int index, int code) {
  return dispatch_fixture::WaitFor([&](const dispatch_fixture::Announced& a) {
    const std::vector<int> codes = WithoutProgress(a.CodesOf(index));
    // The empty check must come first, as back() on an empty vector is undefined.
    return !codes.empty() && codes.back() == code;
  });
}

// Counts in the unfiltered record, so progress codes can be counted too.
int CommandTest::Count(int index, int code) {
  const std::vector<int> codes = dispatch_fixture::Snapshot().CodesOf(index);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 31 alone would repeat every 256 bytes; i / 251 shifts it by one every 251 bytes. Byte 0 is
  // 0 and byte 256 is 1, so a lost block of 256 bytes shows.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) % 256);
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace command_fixture
