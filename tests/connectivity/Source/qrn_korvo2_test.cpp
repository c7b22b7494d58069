// The Korvo 2 end to end: found on its one connection (port 30308), asked in
// short keys, and sent files on that same connection, against the simulated
// printer on loopback.
#include "connectivity/Source/QRNKorvo2Printer.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNTransportSettings.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qrn_korvo2_test {

namespace {

using namespace VarEze;
using dispatch_fixture::Announced;
using simulator_fixture::kPatience;

constexpr std::uint16_t kPort = 30308;

class QRNKorvo2Test : public command_fixture::CommandTest {
 protected:
  void TearDown() override {
    command_fixture::CommandTest::TearDown();
    if (simulator_ != nullptr) simulator_->Stop();
  }

  static IQRNConnectivity* Network() {
    return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  }

  // Starts a simulated Korvo 2 and connects to it: its greeting puts it in
  // the table. Its index, -1 when it did not appear.
  int Found(printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress()) {
    options.model = QRNDeviceTypeId::KORVO_2;
    options.controlPort = kPort;
    options.discoveryPort = 0;
    address_ = options.address;
    simulator_ = simulator_fixture::Started(std::move(options));
    Network()->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, address_,
                                     kPort);
    dispatch_fixture::WaitFor(
        [&](const Announced&) { return Table().GetDeviceIndexLocation(address_) >= 0; });
    return Table().GetDeviceIndexLocation(address_);
  }

  std::shared_ptr<QRNKorvo2Printer> Printer(int index) {
    return Table().GetDevice<QRNKorvo2Printer>(index);
  }

  bool SimulatorGot(const std::function<bool(const printer_sim::Observed&)>& condition) {
    return simulator_->WaitFor(condition, kPatience);
  }

  QRNFileTransferMetaData Put(int index, const std::string& name, const std::string& bytes) {
    command_fixture::WriteFile(folder_.Path(name), bytes);
    // The size the caller gives does not matter: the file's own is announced.
    QRNFileTransferMetaData file{index, folder_.Path(name), name, 1, QRNFileTransferType{3445}, ""};
    Commands().ExecuteRequestFilePutSessionCommand(&file);
    return file;
  }

  std::string address_;
  std::unique_ptr<printer_sim::PrinterSimulator> simulator_;
  temp_folder::TempFolder folder_;
};

TEST_F(QRNKorvo2Test, GreetingAndDiscoveryAnswerMakeItsRow) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.deviceName = "Workshop";
  options.hardwareId = "K2-42";
  const int index = Found(options);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Table().GetDeviceType(index), QRNDeviceTypeId::KORVO_2);
  auto printer = Printer(index);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->GetDeviceName(), "Workshop");
  EXPECT_EQ(printer->GetHwId(), "K2-42");
  EXPECT_EQ(printer->GetIpAddress(), address_);
  // Its connection came up before its row: the row is connected, and said
  // so once.
  EXPECT_TRUE(WaitForCodes(index, {10}));
}

// Found by its address: discovery toward one address (a manual add, or any
// discovery while the target is set) also opens the Korvo 2's own port there
// and asks in short keys; no UDP answer is involved.
TEST_F(QRNKorvo2Test, DiscoveryTowardItsAddressFindsItOnItsOwnPort) {
  for (const bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "added by its address" : "discovery with the target set");
    printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
    options.model = QRNDeviceTypeId::KORVO_2;
    options.controlPort = kPort;
    options.discoveryPort = 0;  // it hears no discovery datagram
    address_ = options.address;
    simulator_ = simulator_fixture::Started(std::move(options));
    const scoped_environment::ScopedEnvironment target(kQRNDiscoveryTargetVariable, address_);
    std::string address = address_;
    if (manual) {
      Commands().ExecuteManuallyAddDeviceCommand(&address);
    } else {
      Commands().ExecuteDeviceDiscoveryCommand(nullptr);
    }
    ASSERT_TRUE(dispatch_fixture::WaitFor(
        [&](const Announced&) { return Table().GetDeviceIndexLocation(address_) >= 0; }));
    const int index = Table().GetDeviceIndexLocation(address_);
    EXPECT_EQ(Table().GetDeviceType(index), QRNDeviceTypeId::KORVO_2);
    EXPECT_TRUE(WaitForCodes(index, {10})) << testing::PrintToString(Codes(index));
    EXPECT_TRUE(SimulatorGot([](const printer_sim::Observed& seen) {
      return std::find(seen.requests.begin(), seen.requests.end(),
                       R"({"H":{"MT":1,"MM":1,"V":1},"P":{}})") != seen.requests.end();
    }));
    Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
    TearDown();
    Reset();
  }
}

// The same probe at a current model's address finds nothing there and
// changes nothing of that printer; an address discovery may not reach is
// not probed at all.
TEST_F(QRNKorvo2Test, ProbingItsPortElsewhereLeavesOtherPrintersAlone) {
  int index = -1;
  printer_sim::PrinterSimulator& korvo3 = AddSimulated(simulator_fixture::OnFreshAddress(), index);
  ASSERT_TRUE(Connect(index));
  const std::string address = korvo3.Options().address;
  {
    const scoped_environment::ScopedEnvironment target(kQRNDiscoveryTargetVariable, address);
    Commands().ExecuteDeviceDiscoveryCommand(nullptr);
    ASSERT_TRUE(dispatch_fixture::WaitFor(
        [&](const Announced& a) { return a.HasConnectionChange(address, kPort, 0); }));
    Commands().ExecuteStopDeviceDiscoveryCommand(nullptr);
  }
  EXPECT_EQ(Codes(index), std::vector<int>{10}) << "no connect failure, no disconnect";
  EXPECT_EQ(Network()->GetIsConnected(address, korvo3.ControlPort()), 1);

  printer_sim::SimulatorOptions elsewhere = simulator_fixture::OnFreshAddress();
  elsewhere.model = QRNDeviceTypeId::KORVO_2;
  elsewhere.controlPort = kPort;
  address_ = elsewhere.address;
  simulator_ = simulator_fixture::Started(std::move(elsewhere));
  {
    const scoped_environment::ScopedEnvironment target(kQRNDiscoveryTargetVariable, address);
    std::string refused = address_;
    Commands().ExecuteManuallyAddDeviceCommand(&refused);
  }
  // A connection asked for is in the pool's list at once.
  for (const QRNTCPConnectionHandle& connection : Network()->GetTCPConnectionList()) {
    EXPECT_NE(connection.ipAddress, address_);
  }
}

TEST_F(QRNKorvo2Test, QueriesGoOutInShortKeys) {
  int index = Found();
  ASSERT_GE(index, 0);
  Commands().ExecuteGetDeviceInfoCommand(&index);
  Commands().ExecuteGetCartridgeInfoCommand(&index);
  Commands().ExecuteGetAllDevicePropertiesCommand(&index);
  EXPECT_TRUE(WaitForCodes(index, {10, 2003, 2001, 2002}));
  auto printer = Printer(index);
  EXPECT_EQ(printer->GetWifiSsid(), "velmora-lab");
  EXPECT_EQ(printer->GetKorvoCartridge().size(), 2u);

  log_capture::LogCapture log;
  Commands().ExecuteGetDeviceStateCommand(&index);
  EXPECT_TRUE(log.Contains("Non supported printer type.10001"));
  const std::vector<std::string> requests = simulator_->Snapshot().requests;
  EXPECT_EQ(requests, (std::vector<std::string>{R"({"H":{"MT":1,"MM":15,"V":1},"P":{}})",
                                                R"({"H":{"MT":1,"MM":16,"V":1},"P":{}})",
                                                R"({"H":{"MT":1,"MM":19,"V":1},"P":{}})"}));
}

TEST_F(QRNKorvo2Test, AnswersWithoutTerminatorAreRead) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.unterminatedAnswers = true;
  int index = Found(options);
  ASSERT_GE(index, 0);
  Commands().ExecuteGetDeviceInfoCommand(&index);
  EXPECT_TRUE(WaitForCodes(index, {10, 2003}));
}

TEST_F(QRNKorvo2Test, FilesGoOnTheOneConnection) {
  int index = Found();
  ASSERT_GE(index, 0);
  for (const std::size_t size : {std::size_t{0}, std::size_t{2500}, std::size_t{1048579}}) {
    SCOPED_TRACE(size);
    const std::string name = "part" + std::to_string(size);
    const std::string bytes = command_fixture::Pattern(size);
    const std::size_t before = simulator_->Snapshot().controlBytes.size();
    Put(index, name, bytes);
    ASSERT_TRUE(SimulatorGot([&](const printer_sim::Observed& seen) {
      const auto file = seen.files.find(name);
      return file != seen.files.end() && file->second == bytes;
    }));
    ASSERT_TRUE(WaitForLast(index, 3004));

    const std::string request = R"({"H":{"MT":1,"MM":102,"V":1},"P":{"FNM":")" + name +
                                R"(","FSZ":)" + std::to_string(size) + "}}";
    std::string length(8, '\0');
    for (int i = 0; i < 8; ++i) length[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    EXPECT_EQ(simulator_->Snapshot().controlBytes.substr(before), request + '\0' + length + bytes);
    EXPECT_EQ(Printer(index)->GetQRNFileTransferSession(), nullptr) << "ended before 3004";
  }
  EXPECT_EQ(Count(index, 3001), 3);
  EXPECT_EQ(Count(index, 3004), 3);
  EXPECT_EQ(Count(index, 3005), 0);
  EXPECT_EQ(simulator_->Snapshot().closedControlConnections, 0);
  EXPECT_EQ(Network()->GetIsConnected(address_, kPort), 1) << "the connection stays open";
}

TEST_F(QRNKorvo2Test, QueriesDuringAPutWaitForItsLastByte) {
  int index = Found();
  ASSERT_GE(index, 0);
  const std::string bytes = command_fixture::Pattern(4 << 20);
  Put(index, "big", bytes);
  ASSERT_TRUE(dispatch_fixture::WaitFor([index](const Announced& a) {
    const std::vector<int> codes = a.CodesOf(index);
    return std::find(codes.begin(), codes.end(), 3001) != codes.end();
  }));
  for (int i = 0; i < 5; ++i) Commands().ExecuteGetDeviceInfoCommand(&index);
  EXPECT_TRUE(SimulatorGot([&](const printer_sim::Observed& seen) {
    const auto file = seen.files.find("big");
    return file != seen.files.end() && file->second == bytes && seen.requests.size() == 6;
  }));
  EXPECT_TRUE(dispatch_fixture::WaitFor([index](const Announced& a) {
    const std::vector<int> codes = a.CodesOf(index);
    return std::count(codes.begin(), codes.end(), 2003) == 5 &&
           std::count(codes.begin(), codes.end(), 3004) == 1;
  }));
}

TEST_F(QRNKorvo2Test, AbortStopsThePut) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.holdData = true;
  int index = Found(options);
  ASSERT_GE(index, 0);
  Put(index, "held", command_fixture::Pattern(16 << 20));
  ASSERT_TRUE(WaitForCodes(index, {10, 3001}));
  // The printer reads no more: the put waits until aborted. The aborted
  // file leaves the one connection in no state to go on, so it closes. The
  // abort and the closed connection are told from two threads, in either
  // order.
  Commands().ExecuteFileTransferAbortCommand(&index);
  EXPECT_TRUE(WaitForCodesOneOf(index, {{10, 3001, 12, 3006}, {10, 3001, 3006, 12}}))
      << testing::PrintToString(Codes(index));
  EXPECT_EQ(Printer(index)->GetQRNFileTransferSession(), nullptr);
  EXPECT_EQ(Network()->GetIsConnected(address_, kPort), 0);
}

// What the printer does once the last byte came: close its one connection
// (its word can no longer come), or say nothing and keep it open. Each put
// ends once, the silent one when aborted.
TEST_F(QRNKorvo2Test, PutEndsOnceWhateverFollowsItsLastByte) {
  for (const bool closes : {true, false}) {
    SCOPED_TRACE(closes ? "connection closed" : "nothing said");
    printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
    options.closeDataAfterLastByte = closes;
    options.withholdTransferStatus = !closes;
    int index = Found(options);
    ASSERT_GE(index, 0);
    const std::string bytes = command_fixture::Pattern(1 << 20);
    Put(index, "last", bytes);
    ASSERT_TRUE(SimulatorGot([&](const printer_sim::Observed& seen) {
      const auto file = seen.files.find("last");
      return file != seen.files.end() && file->second == bytes;
    }));
    if (closes) {
      // The link went down with the put: it failed, and the printer is
      // disconnected.
      EXPECT_TRUE(WaitForCodes(index, {10, 3001, 3005, 12}))
          << testing::PrintToString(Codes(index));
    } else {
      ASSERT_TRUE(WaitForCodes(index, {10, 3001}));
      Commands().ExecuteFileTransferAbortCommand(&index);
      EXPECT_TRUE(WaitForCodes(index, {10, 3001, 12, 3006}))
          << testing::PrintToString(Codes(index));
    }
    EXPECT_EQ(Printer(index)->GetQRNFileTransferSession(), nullptr);
    TearDown();
    Reset();
  }
}

// What arrives on port 30308, fed to the dispatch directly.
TEST_F(QRNKorvo2Test, DispatchOfItsMessages) {
  const std::string address = "127.0.0.9";
  const std::string discovery = answer_text::Korvo2Answer(1, R"({"DN":"Lab","HID":"K2-1"})");
  log_capture::LogCapture log;

  Feed(address, "*HELLO*", kPort);
  EXPECT_TRUE(log.Contains("Received Message: "));
  EXPECT_EQ(Table().GetDeviceCount(), 0);

  Feed(address, "*HELLO*" + discovery + '\0', kPort);
  const int index = Table().GetDeviceIndexLocation(address);
  ASSERT_GE(index, 0);
  const std::size_t updates = dispatch_fixture::Snapshot().updated.size();
  Feed(address, answer_text::Korvo2Answer(1, R"({"DN":"Other","HID":"K2-1"})") + '\0', kPort);
  EXPECT_EQ(dispatch_fixture::Snapshot().updated.size(), updates) << "its row stays as it was";
  EXPECT_EQ(Printer(index)->GetDeviceName(), "Lab");

  Feed(address, R"({"H":{"MT":3,"MM":15,"EC":7,"EM":"busy"},"P":{}})", kPort);
  EXPECT_EQ(dispatch_fixture::Snapshot().ErrorsOf(-1), (std::vector<std::pair<int, int>>{{0, 7}}));
  Feed(address, answer_text::Korvo2Answer(17, "{}") + '\0', kPort);
  EXPECT_TRUE(log.Contains("Unhandled JSON Message: "));
  // A word on a put that does not run announces nothing.
  Feed(address, answer_text::Korvo2Answer(24, "{}"), kPort);
  EXPECT_TRUE(log.Contains("while none runs"));
  EXPECT_TRUE(Codes(index).empty());
}

}  // namespace

}  // namespace qrn_korvo2_test
