/*
 * Runs the simulator against the library's own client code over loopback sockets and checks what
 * reaches each side. The fixture's pool opens the connections and reports to one recorder; a test
 * sends requests through the pool, then waits until the recorder has seen enough bytes or state
 * changes. Received bytes gather in one string across connections and printers, so a test takes
 * counts or sizes beforehand and looks only at what came after. The command tests instead run the
 * program as a child process and judge it by its exit status and its output.
 */
#include "tools/printer-sim/printer_simulator.h"

#include "connectivity/Source/QRNCommunicationManagerUsingBoost.h"
#include "connectivity/Source/QRNControlMessageFramer.h"
#include "connectivity/Source/QRNJsonUtility.h"

#include "platform/lifeline/peer_lifeline.h"
#include "tests/connectivity/Source/recording_events.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace printer_simulator_test {

namespace {

using namespace VarEze;
using printer_sim::Observed;
using recording_events::Events;
using recording_events::RecordingEvents;
using simulator_fixture::kPatience;
using Purpose = QRNConnectionPurpose;

// The length as eight bytes, lowest first, whatever the byte order of the host: 3000 is 0x0BB8, so
// the bytes are B8 0B and then six zeros.
std::string LengthPrefix(std::uint64_t length) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  return bytes;
}

// Talks to the simulator through the library's own connections.
class PrinterSimulatorTest : public testing::Test {
 protected:
  // The pool takes the recorder in its constructor, so the way back, from recorder to pool, can
  // only be set once both exist.
  void SetUp() override { events_.ForwardStatesTo(&pool_); }

  // Returns once a new connection is up. A failed ASSERT here leaves only this helper, and the
  // calling test goes on.
  void Open(const std::string& address, std::uint16_t port, Purpose purpose) {
    // Counted before the connection is asked for: earlier connections have left CONNECTED states
    // behind, and a quick new one could otherwise be counted already and then waited for in vain.
    const int before = events_.Snapshot().CountStates(QRNConnectionState::CONNECTED);
    ASSERT_NE(pool_.GetConnectionInstance(QRNAPILibrary::BOOST_ASIO, kQRNTcpConnection, purpose,
                                          address, port),
              nullptr);
    ASSERT_TRUE(events_.WaitFor([before](const Events& e) {
      return e.CountStates(QRNConnectionState::CONNECTED) > before;
    }));
  }

  // The complete control messages read so far, framed as the library frames.
  std::vector<std::string> Messages(std::size_t count) {
    // The count is a minimum, and 0 returns at once with whatever is there. Each check feeds a new
    // framer, because the recorder hands over all bytes from the start and a kept framer would
    // take the early ones twice.
    EXPECT_TRUE(events_.WaitFor([count](const Events& e) {
      QRNControlMessageFramer framer("Test", "");
      framer.UpdateRecvDataAndVerifyCompletion(e.received);
      return framer.GetReceivedDataBuffer().size() >= count;
    }));
    // After a timeout this still returns what did arrive, possibly fewer than asked for, so
    // callers that index use at().
    QRNControlMessageFramer framer("Test", "");
    framer.UpdateRecvDataAndVerifyCompletion(events_.Snapshot().received);
    return framer.GetReceivedDataBuffer();
  }

  // Declared before the pool, which holds its address: members are destroyed in reverse order, so
  // the recorder outlives the pool.
  RecordingEvents events_;
  QRNCommunicationManagerUsingBoost pool_{QRNKeepAliveSettings{}, &events_};
};

TEST_F(PrinterSimulatorTest, KeepsAPutFileAndServesItBack) {
  std::vector<std::string> logged;
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.dataPort = 0;  // any port: the answers name it
  // Declared before the printer, as is the list it guards: the log callback holds both by
  // reference, and the printer, destroyed first, cannot call it after they are gone.
  std::mutex logLock;
  options.log = [&](const std::string& line) {
    const std::lock_guard<std::mutex> guard(logLock);
    logged.push_back(line);
  };
  auto printer = simulator_fixture::Started(options);
  const std::string address = options.address;
  Open(address, printer->ControlPort(), Purpose::CONTROL);

  const std::string file(3000, 'k');
  std::string put;
  QRNJsonUtility::CreateFilePutJsonRequest("part.korvo3", file.size(), put, QRNBOOL{0});
  pool_.SendDataThruConnection(Purpose::CONTROL, address, printer->ControlPort(), put);
  QRNConnectionMode mode;
  QRNMsgErrorPayload error;
  ASSERT_EQ(QRNJsonUtility::GetConnectionMode(Messages(1).at(0), mode, error), 0);
  EXPECT_EQ(mode.port, printer->DataPort());

  // The data connection: the length, then the file in blocks.
  Open(address, mode.port, Purpose::DATA);
  pool_.SendDataThruConnection(Purpose::DATA, address, mode.port, LengthPrefix(file.size()));
  // 3000 bytes go out as blocks of 1024, 1024 and 952; substr cuts the last one short.
  for (std::size_t offset = 0; offset < file.size(); offset += 1024) {
    pool_.SendDataThruConnection(Purpose::DATA, address, mode.port, file.substr(offset, 1024));
  }
  // The second control message is the transfer status. The checks of the stored file and the log
  // do not wait themselves, so they rest on both being done when this status arrives.
  const std::vector<std::string> messages = Messages(2);
  QRNFileTransferStatusPayload status;
  ASSERT_EQ(QRNJsonUtility::GetFileTransferStatus(messages.at(1), status, error), 0);
  EXPECT_EQ(status.fileState, 0);
  EXPECT_EQ(printer->Snapshot().files.at("part.korvo3"), file);
  {
    const std::lock_guard<std::mutex> guard(logLock);
    ASSERT_EQ(logged.size(), 2u);  // ready, then the file
    EXPECT_NE(logged[0].find("ready"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the digest itself is not compared.
    EXPECT_EQ(logged[1].rfind("file part.korvo3: 3000 bytes, sha256 ", 0), 0u) << logged[1];
  }

  // Fetched back: the length, then the same bytes, then the printer closes.
  std::string get;
  QRNJsonUtility::CreateFileGetJsonRequest("part.korvo3", get);
  // Taken before the get is sent, so that the bytes counted from here cover its answer as well as
  // the file.
  const std::size_t receivedBefore = events_.Snapshot().received.size();
  pool_.SendDataThruConnection(Purpose::CONTROL, address, printer->ControlPort(), get);
  const std::string getAnswer = Messages(3).at(2);
  ASSERT_EQ(QRNJsonUtility::GetConnectionMode(getAnswer, mode, error), 0);
  pool_.DisconnectConnection(address, mode.port);  // the put's data connection is done
  Open(address, mode.port, Purpose::DATA);
  const std::string expected = LengthPrefix(file.size()) + file;
  ASSERT_TRUE(events_.WaitFor([&](const Events& e) {
    // The answer, one byte for the NUL that ended it and that framing took off, then 8 + 3000
    // bytes of prefix and file.
    return e.received.size() >= receivedBefore + getAnswer.size() + 1 + expected.size();
  }));
  const std::string received = events_.Snapshot().received;
  EXPECT_EQ(received.substr(received.size() - expected.size()), expected);
}

// Four printers get the same three requests but cut their answers differently on the wire. The
// framed messages must not depend on how the bytes were grouped.
TEST_F(PrinterSimulatorTest, SplitAndCoalescedAnswersFrameTheSame) {
  std::string state, status, info;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, state, 0);
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_BUILD_STATUS, status, 0);
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_INFO, info, 0);
  struct Knobs {
    std::size_t splitBytes;
    bool coalesce;
  };
  std::vector<std::vector<std::string>> answers;
  for (const Knobs& knobs : {Knobs{0, false}, Knobs{7, false}, Knobs{0, true}, Knobs{5, true}}) {
    printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
    // Fixed name and hardware id, since the answers of four separate printers are compared word
    // for word.
    options.deviceName = "Lab";
    options.hardwareId = "VSIM-1";
    options.splitBytes = knobs.splitBytes;
    options.splitPause = std::chrono::milliseconds(knobs.splitBytes != 0 ? 1 : 0);
    options.coalesce = knobs.coalesce;
    auto printer = simulator_fixture::Started(options);
    // Messages of the earlier rounds are still in the recorder: this is 0, 3, 6 and 9 over the
    // four rounds, and only what lies beyond it belongs to this printer.
    const std::size_t before = Messages(0).size();
    Open(options.address, printer->ControlPort(), Purpose::CONTROL);
    // Sent as one write (its last NUL added by the connection), so that one
    // read holds all three.
    pool_.SendDataThruConnection(Purpose::CONTROL, options.address, printer->ControlPort(),
                                 state + '\0' + status + '\0' + info);
    std::vector<std::string> messages = Messages(before + 3);
    answers.emplace_back(messages.begin() + before, messages.end());
    pool_.DisconnectConnection(options.address, 0);
  }
  // The first entry, neither split nor coalesced, is the yardstick for the others.
  for (const std::vector<std::string>& each : answers) {
    EXPECT_EQ(each, answers[0]);
  }
}

TEST_F(PrinterSimulatorTest, ClosesAfterTheGivenNumberOfAnswers) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.closeAfterAnswers = 1;
  auto printer = simulator_fixture::Started(options);
  Open(options.address, printer->ControlPort(), Purpose::CONTROL);
  std::string request;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, request, 0);
  pool_.SendDataThruConnection(Purpose::CONTROL, options.address, printer->ControlPort(), request);
  EXPECT_TRUE(events_.WaitFor(
      [](const Events& e) { return e.CountStates(QRNConnectionState::DISCONNECTED) == 1; }));
  // Checked after the disconnect: the one answer must have come through whole although the
  // connection closed behind it.
  EXPECT_EQ(Messages(1).size(), 1u);
}

// Runs printer-sim to its end; its output, and whether it exited non-zero.
std::string RunPrinterSim(const std::string& arguments, bool& failed) {
  // The shell folds stderr into stdout, so error messages land in the returned text too.
  FILE* output = popen((std::string(PRINTER_SIM_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (output == nullptr) {
    failed = true;
    return "cannot start printer-sim";
  }
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, output) != nullptr) text += buffer;
  // Called after the output is read to its end, as a child could otherwise block on a full pipe.
  // Only a normal exit with status 0 gives 0; an end by a signal counts as failed.
  failed = pclose(output) != 0;
  return text;
}

TEST(PrinterSimCommandTest, SaysReadyAndStopsInTime) {
  ASSERT_TRUE(peer_lifeline::holdForChildren());
  const std::string address = loopback_address::Unique();
  bool failed = true;
  // The time limit ends the program by itself; without it the read of its output would not return.
  std::string text = RunPrinterSim("--address " + address + " --model 10004 --seconds 1", failed);
  EXPECT_FALSE(failed) << text;
  EXPECT_NE(text.find("printer-sim: ready on " + address + " (model 10004"), std::string::npos)
      << text;
  EXPECT_NE(text.find("time is up"), std::string::npos) << text;

  // Refused before any socket is made; an address of the documentation
  // range, which no network holds, and bounded should it start after all.
  text = RunPrinterSim("--address 192.0.2.1 --seconds 1", failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(text.find("is not an address of 127.0.0.0/8"), std::string::npos) << text;
}

// A second simulator on a port the first holds (the discovery port over
// UDP, the control or the data port over TCP) shares nothing: it exits at
// once, naming the port.
TEST(PrinterSimCommandTest, ASecondSimulatorOnTakenPortsExitsSayingAddressInUse) {
  ASSERT_TRUE(peer_lifeline::holdForChildren());
  const printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  // Kept until the end of the test, so that its ports stay taken through all the cases.
  const auto first = simulator_fixture::Started(options);
  // Each case removes the clash before it, so the next port is the one reported: discovery port 0
  // gets past the discovery port to the control port, and with --refuse added the data port is the
  // first to collide.
  const struct {
    std::string arguments;
    std::string port;
  } cases[] = {
      {"", "discovery port " + std::to_string(options.discoveryPort)},
      {"--discovery-port 0", "control port " + std::to_string(options.controlPort)},
      {"--discovery-port 0 --refuse", "data port " + std::to_string(options.dataPort)},
  };
  for (const auto& c : cases) {
    // Preset to the opposite of what is expected, so a stale value cannot pass.
    bool failed = false;
    // Bounded, should it start after all.
    const std::string text =
        RunPrinterSim("--address " + options.address + " " + c.arguments + " --seconds 5", failed);
    EXPECT_TRUE(failed) << text;
    EXPECT_NE(text.find(c.port + " on " + options.address + ": address in use"), std::string::npos)
        << text;
    // The clash must be found before the simulator announces itself.
    EXPECT_EQ(text.find("ready"), std::string::npos) << text;
  }
}

}  // namespace

}  // namespace printer_simulator_test
