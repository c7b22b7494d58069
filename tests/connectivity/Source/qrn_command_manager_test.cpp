// Printer commands through the command manager, end to end against
// simulated printers: queries, a print file sent and its build run, and the
// requests that wait for their printer's connection.
#include "connectivity/Source/QRNCommand.h"
#include "connectivity/Source/QRNCommandReceivers.h"
#include "connectivity/Source/QRNKorvo3Printer.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrn_command_manager_test {

namespace {

using namespace VarEze;
using command_fixture::CommandTest;
using Type = QRNDeviceTypeId;

using QRNCommandManagerTest = CommandTest;

// The status codes are never cleared during this test, so expected grows with each step and each
// wait is for the whole history so far: {10}, then {10, 2000}, then {10, 2000, 2001} and so on. A
// code that came twice or out of order would therefore show up in a later step as well.
TEST_F(QRNCommandManagerTest, PrintsAFileOnASimulatedPrinter) {
  int index = -1;
  printer_sim::PrinterSimulator& simulator =
      AddSimulated(simulator_fixture::OnFreshAddress(), index);
  ASSERT_GE(index, 0);
  // The replies are stored in this object, so the checks below read from it what the printer
  // answered.
  auto korvo = Table().GetDevice<QRNKorvo3Printer>(index);
  ASSERT_NE(korvo, nullptr);
  ASSERT_TRUE(Connect(index));

  // Each query, its code, and what the printer object then holds.
  struct Query {
    // Commands take their arguments as void*. The queries expect the address of the printer's
    // index, while sending a file and starting a build expect a QRNFileTransferMetaData; the
    // compiler cannot catch a mix-up.
    int (QRNCommandManager::*execute)(void*);
    int code;
    std::function<void()> check;
  };
  // Codes 2001 and 2002 share one check, which already holds after the first of them; it is the
  // code that tells the two replies apart.
  const std::vector<Query> queries = {
      {&QRNCommandManager::ExecuteGetDeviceStateCommand, 2000,
       [&] { EXPECT_EQ(korvo->GetPrinterState(), printer_sim::kStateReady); }},
      {&QRNCommandManager::ExecuteGetCartridgeInfoCommand, 2001,
       [&] { EXPECT_FALSE(korvo->GetKorvoCartridge().empty()); }},
      {&QRNCommandManager::ExecuteGetAllDevicePropertiesCommand, 2002,
       [&] { EXPECT_FALSE(korvo->GetKorvoCartridge().empty()); }},
      {&QRNCommandManager::ExecuteGetDeviceInfoCommand, 2003,
       [&] {
         EXPECT_EQ(korvo->GetFirmwareVersion(), "1.4.2");
         EXPECT_EQ(korvo->GetWifiSsid(), "velmora-lab");
       }},
      {&QRNCommandManager::ExecuteFetchBuildStatusCommand, 2504,
       [&] { EXPECT_EQ(korvo->GetBuildStatus().deviceState, printer_sim::kStateReady); }},
  };
  // Code 10 came from the Connect above.
  std::vector<int> expected = {10};
  for (const Query& query : queries) {
    SCOPED_TRACE(query.code);
    // The 0 comes back before the printer has answered, so the object may be looked at only after
    // the code of the reply has arrived.
    EXPECT_EQ((Commands().*query.execute)(&index), 0);
    expected.push_back(query.code);
    ASSERT_TRUE(WaitForCodes(index, expected));
    query.check();
  }

  temp_folder::TempFolder folder;
  const std::string bytes = command_fixture::Pattern(5000);
  command_fixture::WriteFile(folder.Path("part1.korvo3"), bytes);
  // The metadata names the file twice: the path it is read from here, and the name the printer
  // stores it under, which the build start below refers to.
  QRNFileTransferMetaData file{index,        folder.Path("part1.korvo3"), "part1.korvo3",
                               bytes.size(), QRNFileTransferType{3445},   ""};
  EXPECT_EQ(Commands().ExecuteRequestFilePutSessionCommand(&file), 0);
  for (int code : {3001, 3004}) expected.push_back(code);
  ASSERT_TRUE(WaitForCodes(index, expected));
  // Code 3003 is left out of the expected list and only has to come at least once.
  EXPECT_GT(Count(index, 3003), 0);
  EXPECT_EQ(simulator.Snapshot().files["part1.korvo3"], bytes);

  EXPECT_EQ(Commands().ExecuteBuildStartCommand(&file), 0);
  expected.push_back(2500);
  ASSERT_TRUE(WaitForCodes(index, expected));
  EXPECT_EQ(korvo->GetBuildJobID(), 1);
  EXPECT_EQ(korvo->GetBuildFileName(), "part1.korvo3");
  // Messages on the control connection end with a zero byte. It is appended as a char, because a
  // zero inside the literal would end the string early, and finding it shows that the payload
  // closes the message.
  const std::string sent = simulator.Snapshot().controlBytes;
  EXPECT_NE(
      sent.find(std::string(R"("payload":{"file_name":"part1.korvo3","timestamp":""}})") + '\0'),
      std::string::npos)
      << sent;

  // The order matters, as each command starts from the state the one before it left: printing,
  // paused, printing again, then ready.
  const std::vector<std::pair<int (QRNCommandManager::*)(void*), std::pair<int, int>>> build = {
      {&QRNCommandManager::ExecuteBuildPauseCommand, {2501, printer_sim::kStatePaused}},
      {&QRNCommandManager::ExecuteBuildResumeCommand, {2502, printer_sim::kStatePrinting}},
      {&QRNCommandManager::ExecuteBuildAbortCommand, {2503, printer_sim::kStateReady}},
  };
  for (const auto& [execute, result] : build) {
    SCOPED_TRACE(result.first);
    EXPECT_EQ((Commands().*execute)(&index), 0);
    expected.push_back(result.first);
    ASSERT_TRUE(WaitForCodes(index, expected));
    EXPECT_EQ(korvo->GetPrinterState(), result.second);
  }
  EXPECT_TRUE(dispatch_fixture::Snapshot().ErrorsOf(index).empty());
}

// Only the second printer is connected beforehand. Nothing connects the first explicitly: its
// request has to bring the connection up, which the code 10 before 2003 shows.
TEST_F(QRNCommandManagerTest, RequestWaitsForItsOwnPrinter) {
  int first = -1;
  int second = -1;
  printer_sim::PrinterSimulator& waiting = AddSimulated(simulator_fixture::OnFreshAddress(), first);
  printer_sim::PrinterSimulator& other = AddSimulated(simulator_fixture::OnFreshAddress(), second);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(Connect(second));

  // The request goes out once its printer's connection is up, whatever the
  // other printer's connection does meanwhile.
  other.CloseControlConnections();
  EXPECT_EQ(Commands().ExecuteGetDeviceInfoCommand(&first), 0);
  // The second printer reconnects while the first one's request may still be waiting, so a
  // connection coming up for the wrong printer has its chance to release that request.
  EXPECT_EQ(Commands().ExecuteDeviceConnectCommand(&second), 0);
  ASSERT_TRUE(WaitForCodes(first, {10, 2003}));
  ASSERT_TRUE(waiting.WaitFor([](const printer_sim::Observed& o) { return !o.requests.empty(); },
                              simulator_fixture::kPatience));
  // Exactly one request reached the printer: waiting for the connection neither lost nor doubled
  // it.
  EXPECT_EQ(waiting.Snapshot().requests.size(), 1u);

  // Connected now: the next request goes out at once, on the same
  // connection.
  EXPECT_EQ(Commands().ExecuteGetDeviceStateCommand(&first), 0);
  ASSERT_TRUE(WaitForCodes(first, {10, 2003, 2000}));
  // A single control connection served both requests.
  EXPECT_EQ(waiting.Snapshot().controlConnections, 1);
}

// The command still returns 0, since it only accepts the request. The failure shows as code 11
// alone, and no error notification is raised for the dropped request.
TEST_F(QRNCommandManagerTest, RequestForAPrinterThatCannotBeReachedIsDropped) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.refuseControl = true;
  int index = -1;
  AddSimulated(options, index);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Commands().ExecuteBuildResumeCommand(&index), 0);
  ASSERT_TRUE(WaitForCodes(index, {11}));
  EXPECT_TRUE(dispatch_fixture::Snapshot().ErrorsOf(index).empty());
}

// Refusals: the receiver says 1 and why; the command still says 0.
TEST_F(QRNCommandManagerTest, RefusedRequestsSayWhy) {
  const std::string address = loopback_address::Unique();
  // These printers are only entries in the table, with no simulator behind them; the requests are
  // refused before anything would have to be sent.
  const int korvo = AddPrinter(Type::KORVO_3, address, "HW-K");
  const int pro = AddPrinter(Type::KORVO_PRO, loopback_address::Unique(), "HW-P");
  const int gralt = AddPrinter(Type::GRALT, loopback_address::Unique(), "HW-G");
  // No printer has this index: only three were added to a table that starts empty. Its device type
  // reads as 0 in the message.
  const int outside = 7;
  QRNFileTransferMetaData put{korvo, "/nowhere", "x.korvo3", 1, QRNFileTransferType{3445}, ""};
  QRNDeviceRenameArgs rename{korvo, ""};

  // Each case makes a fresh receiver and lists every warning and error it should log, in order.
  struct Case {
    std::function<std::unique_ptr<IQRNReceiver>()> make;
    void* args;
    std::vector<std::string> errors;
  };
  // The casts drop the const of the indexes because receivers take a plain void*; a receiver must
  // not write through it. Where a printer type does not support the request, two lines are
  // expected: first the type, by its number such as 10004 for KORVO_PRO, then the address and port
  // that could not be had. The handle in the messages is the index in the table.
  const std::vector<Case> cases = {
      {[] { return std::make_unique<QRNHeartbeatCommandReceiver>(); },
       (void*)&pro,
       {"Non supported for device type: 10004",
        "Could not fetch the Device IP and Control Port. Device Handle: " + std::to_string(pro)}},
      {[] { return std::make_unique<QRNPrinterShutDownCommandReceiver>(); },
       (void*)&korvo,
       {"BRONDEL_PRINTER_SHUTDOWN command NOT SUPPORTED for Device type: 10002",
        "Could not fetch the Device IP and/or Control Port. Handle: " + std::to_string(korvo)}},
      {[] { return std::make_unique<QRNBuildPauseCommandReceiver>(); },
       (void*)&gralt,
       {"Non supported printer type.30000",
        "Could not fetch the printer IP and Control Port. Handle: " + std::to_string(gralt)}},
      {[] { return std::make_unique<QRNFetchBuildStatusCommandReceiver>(); },
       (void*)&outside,
       {"Non supported printer type.0",
        "Could not fetch the printer IP and Control Port. Handle: 7"}},
      {[] { return std::make_unique<QRNDeviceRenameCommandReceiver>(); },
       &rename,
       {"New Device Name suggested is empty. Hence device cannot be renamed."}},
      {[] { return std::make_unique<QRNFilePutCommandReceiver>(); },
       &put,
       {"Could not fetch the printer IP and Control Port. Handle: " + std::to_string(korvo)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors.front());
    std::unique_ptr<IQRNReceiver> receiver = c.make();
    // A new capture each round keeps the lines of earlier cases out of the exact comparison below.
    log_capture::LogCapture log;
    EXPECT_EQ(receiver->ActuallyExecuteCommand(c.args), 1);
    EXPECT_EQ(log.Problems(), c.errors);
  }

  // Through the manager the outcome is always 0.
  EXPECT_EQ(Commands().ExecuteBuildPauseCommand(const_cast<int*>(&gralt)), 0);
  EXPECT_EQ(QRNCommandManager::GetInstance(), &Commands());
  // Unlike the Execute calls, this one does report failure: a null command is refused with 1.
  EXPECT_EQ(Commands().AddCommandSupported(nullptr), 1);
}

}  // namespace

}  // namespace qrn_command_manager_test
