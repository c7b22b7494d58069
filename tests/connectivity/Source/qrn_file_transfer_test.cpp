// File transfers through the command manager against simulated printers:
// puts and gets deliver the file byte for byte, and every way a transfer
// can end raises the code the application waits for.
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNFileTransferSession.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qrn_file_transfer_test {

namespace {

using namespace VarEze;
using command_fixture::CommandTest;

class QRNFileTransferTest : public CommandTest {
 protected:
  // A printer on a fresh address with those options, connected.
  printer_sim::PrinterSimulator& ConnectedPrinter(printer_sim::SimulatorOptions options) {
    printer_sim::PrinterSimulator& simulator = AddSimulated(std::move(options), index_);
    EXPECT_GE(index_, 0);
    EXPECT_TRUE(Connect(index_));
    return simulator;
  }
  printer_sim::PrinterSimulator& ConnectedPrinter() {
    return ConnectedPrinter(simulator_fixture::OnFreshAddress());
  }
  // Puts a file of those bytes, or, when `missing`, announces one that is not
  // there.
  QRNFileTransferMetaData Put(const std::string& name, const std::string& bytes,
                              bool missing = false) {
    if (!missing) command_fixture::WriteFile(folder_.Path(name), bytes);
    QRNFileTransferMetaData file{index_, folder_.Path(name), name, bytes.size(),
                                 QRNFileTransferType{3445}, ""};
    Commands().ExecuteRequestFilePutSessionCommand(&file);
    return file;
  }
  static IQRNConnectivity* Network() {
    return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  }

  temp_folder::TempFolder folder_;
  int index_ = -1;
};

TEST_F(QRNFileTransferTest, PutsDeliverTheFileExactly) {
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter();
  std::vector<int> expected = {10};
  for (std::size_t size : {0u, 1u, 1024u, 2048u, 1048579u}) {
    SCOPED_TRACE(size);
    const std::string name = "put-" + std::to_string(size) + ".korvo3";
    const std::string bytes = command_fixture::Pattern(size);
    Put(name, bytes);
    expected.push_back(3001);
    expected.push_back(3004);
    ASSERT_TRUE(WaitForCodes(index_, expected)) << testing::PrintToString(Codes(index_));
    const printer_sim::Observed seen = simulator.Snapshot();
    ASSERT_EQ(seen.files.count(name), 1u);
    EXPECT_EQ(seen.files.at(name).size(), size);
    EXPECT_TRUE(seen.files.at(name) == bytes);
  }
}

TEST_F(QRNFileTransferTest, FailedPutsEndWithTheirCode) {
  struct Case {
    const char* what;
    printer_sim::SimulatorOptions options;
    std::size_t size;
    bool fileMissing;
  };
  printer_sim::SimulatorOptions refused = simulator_fixture::OnFreshAddress();
  refused.refuseData = true;
  printer_sim::SimulatorOptions dropped = simulator_fixture::OnFreshAddress();
  // Past what the sockets' buffers hold, so the drop cuts the transfer.
  dropped.dropDataAfterBytes = 4096;
  const std::vector<Case> cases = {
      {"data connection refused", refused, 4096, false},
      {"data connection dropped mid-transfer", dropped, 12u << 20, false},
      {"file that cannot be read", simulator_fixture::OnFreshAddress(), 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectedPrinter(c.options);
    Put(c.fileMissing ? "missing.korvo3" : "failing.korvo3", command_fixture::Pattern(c.size),
        c.fileMissing);
    ASSERT_TRUE(WaitForLast(index_, 3005)) << testing::PrintToString(Codes(index_));
    // The simulated printer may report the failure too, with a 3005 of its
    // own; a success is never reported.
    EXPECT_EQ(Count(index_, 3004), 0);
  }
}

// Aborts the transfer of the printer whose code it is told, from inside the
// notification: on the transfer's own thread when the thread raised it.
std::atomic<int> abortOnCode{0};
std::atomic<int> abortsDone{0};
void AbortOnCode(void* payload) {
  const auto* event = static_cast<const QRNCmdIdentifier*>(payload);
  if (event->eventCode != abortOnCode.load()) return;
  int index = event->deviceIndex;
  QRNCommandManager::GetInstance()->ExecuteFileTransferAbortCommand(&index);
  ++abortsDone;
}

// Attaches the observer that calls AbortOnCode, once for the rest of the
// program; it acts only while asked to.
void AttachAbortOnCode() {
  static QRNVitalParametersObserver* const observer = [] {
    auto* made = new QRNVitalParametersObserver();
    made->SetDelegateFunctionPointer(&AbortOnCode);
    QRNConnectivityManager::GetInstance()->GetSubjectChain()->AttachObserver(
        typeid(QRNVitalParametersSubject), made);
    return made;
  }();
  (void)observer;
}

TEST_F(QRNFileTransferTest, TransferEndedFromItsOwnNotification) {
  AttachAbortOnCode();
  ConnectedPrinter();
  const int before = abortsDone.load();
  abortOnCode = 3005;
  Put("gone.korvo3", "bytes", true);
  ASSERT_TRUE(WaitForLast(index_, 3005));
  // Our observer runs after the recorder's: give it its turn.
  for (int i = 0; i < 2000 && abortsDone.load() == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The printer's own report of the failure may abort once more: no harm.
  EXPECT_GE(abortsDone.load() - before, 1);
  abortOnCode = 0;
  // The printer reports the failed transfer too; a report that came after
  // the next put had begun would end that one.
  ASSERT_TRUE(dispatch_fixture::WaitFor([this](const dispatch_fixture::Announced& a) {
    const std::vector<int> codes = a.CodesOf(index_);
    return std::count(codes.begin(), codes.end(), 3005) == 2;
  }));
  // The session is gone and nothing was left waiting: the next put works.
  Put("next.korvo3", "more bytes");
  ASSERT_TRUE(WaitForLast(index_, 3004)) << testing::PrintToString(Codes(index_));
}

// Aborted the moment its start is announced, before its thread runs: the
// put still ends with its abort, once, and the next put works.
TEST_F(QRNFileTransferTest, PutAbortedAsItsStartIsAnnouncedEndsAborted) {
  AttachAbortOnCode();
  const printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter(options);
  abortOnCode = 3001;
  Put("aborted.korvo3", command_fixture::Pattern(4096));
  const auto count = [this](int code) {
    return [this, code](const dispatch_fixture::Announced& a) {
      const std::vector<int> codes = a.CodesOf(index_);
      return std::count(codes.begin(), codes.end(), code);
    };
  };
  EXPECT_TRUE(dispatch_fixture::WaitFor([&](const dispatch_fixture::Announced& a) {
    return count(3006)(a) == 1;
  })) << testing::PrintToString(Codes(index_));
  abortOnCode = 0;
  EXPECT_EQ(Network()->GetIsConnected(options.address, simulator.DataPort()), 0);
  // The printer reports the file it never got; then the next put works.
  ASSERT_TRUE(dispatch_fixture::WaitFor([&](const dispatch_fixture::Announced& a) {
    return count(3005)(a) == 1;
  })) << testing::PrintToString(Codes(index_));
  EXPECT_EQ(Count(index_, 3006), 1);
  Put("next.korvo3", "more bytes");
  ASSERT_TRUE(WaitForLast(index_, 3004)) << testing::PrintToString(Codes(index_));
  EXPECT_EQ(simulator.Snapshot().files.count("aborted.korvo3"), 0u);
}

// A put aborted before it was started stays ended: a later start (by a
// holder of the session that missed the abort) sends nothing.
TEST_F(QRNFileTransferTest, AbortedPutIsNeverStarted) {
  command_fixture::WriteFile(folder_.Path("never.korvo3"), "bytes");
  log_capture::LogCapture log;
  {
    QRNFileTransferSession session("never.korvo3", folder_.Path("never.korvo3"), "127.0.0.1", 9,
                                   QRNFileTransferOperation::FILE_PUT, QRNFileTransferType{3445},
                                   0);
    session.AbortTransfer();
    session.StartTransfer();
  }
  EXPECT_FALSE(log.Contains("'File Put' thread started."));
}

// Progress of a put is paced: the first write raises it, later writes when
// the whole percentage moved or 200 ms passed since the last event.
TEST(QRNFilePutProgressPacerTest, FirstWriteThenEachPercentOrInterval) {
  using Pacer = QRNFilePutOperationUsingBoost::ProgressPacer;
  struct Step {
    std::uint64_t done;
    int milliseconds;
    bool due;
  };
  const std::vector<Step> steps = {
      {0, 0, true},          // the length's write
      {500, 1, false},       // within the same percent, soon after
      {999, 2, false},
      {1000, 3, true},       // 1 %
      {1500, 150, false},
      {1600, 204, true},     // 200 ms after the last event
      {1700, 300, false},
      {99000, 301, true},    // 99 %
      {99999, 302, false},
      {200000, 303, true},   // past the total counts as 100 %
  };
  Pacer pacer;
  const Pacer::Clock::time_point start{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.done);
    EXPECT_EQ(pacer.Due(step.done, 100000, start + std::chrono::milliseconds(step.milliseconds)),
              step.due);
  }
  Pacer empty;
  EXPECT_TRUE(empty.Due(0, 0, start));
  EXPECT_FALSE(empty.Due(0, 0, start + std::chrono::milliseconds(1)));
}

// The put thread's CPU time in clock ticks, -1 when no put thread runs.
long PutThreadTicks() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != kQRNFilePutThreadName) continue;
    std::ifstream stat(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::stol(field);
      if (i == 15) system = std::stol(field);
    }
    return user + system;
  }
  return -1;
}

TEST_F(QRNFileTransferTest, AbortEndsAWaitingPutAndClosesItsConnection) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.holdData = true;
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter(options);
  const std::string address = options.address;
  Put("held.korvo3", command_fixture::Pattern(12u << 20));
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001}));

  // The printer reads nothing, so the put waits for its writes: it must
  // wait without spinning. Once its reading is over, a second of waiting
  // costs it next to no CPU time (a busy wait would cost the whole second).
  long before = PutThreadTicks();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long now = PutThreadTicks();
    if (now == before) break;
    before = now;
  }
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  EXPECT_LT(PutThreadTicks() - before, ticksPerSecond / 4);

  Commands().ExecuteFileTransferAbortCommand(&index_);
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001, 3006}));
  EXPECT_EQ(Network()->GetIsConnected(address, simulator.DataPort()), 0);
  EXPECT_TRUE(dispatch_fixture::Snapshot().HasConnectionChange(address, simulator.DataPort(), 0));
  EXPECT_EQ(PutThreadTicks(), -1);
}

TEST_F(QRNFileTransferTest, GetsDeliverTheFileOrLeaveNothing) {
  const std::string bytes = command_fixture::Pattern(70000);
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter();
  simulator.AddFile("model.korvo3", bytes);
  QRNFileTransferMetaData file{index_, folder_.Path("got.korvo3"), "model.korvo3", 0,
                               QRNFileTransferType{3445}, ""};
  Commands().ExecuteRequestFileGetSessionCommand(&file);
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001, 3011}));
  EXPECT_TRUE(command_fixture::ReadFile(file.filePath) == bytes);

  // Failures: a file over the size limit, a data connection refused.
  const std::uint64_t limit = ConnectivityCoreState().maxFileGetBytes.load();
  ConnectivityCoreState().maxFileGetBytes = 1000;
  file.filePath = folder_.Path("too-large.korvo3");
  Commands().ExecuteRequestFileGetSessionCommand(&file);
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001, 3011, 3001, 3012}));
  EXPECT_FALSE(std::filesystem::exists(file.filePath));
  ConnectivityCoreState().maxFileGetBytes = limit;

  printer_sim::SimulatorOptions refused = simulator_fixture::OnFreshAddress();
  refused.refuseData = true;
  printer_sim::PrinterSimulator& refusing = ConnectedPrinter(refused);
  refusing.AddFile("model.korvo3", bytes);
  file.deviceIndex = index_;
  file.filePath = folder_.Path("refused.korvo3");
  Commands().ExecuteRequestFileGetSessionCommand(&file);
  ASSERT_TRUE(WaitForCodes(index_, {10, 3012}));
  EXPECT_FALSE(std::filesystem::exists(file.filePath));
}

}  // namespace

}  // namespace qrn_file_transfer_test
