// File transfers through the command manager against simulated printers:
// puts and gets deliver the file byte for byte, and every way a transfer
// can end raises the code the application waits for.
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNFileTransferSession.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNSubjects.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/recorded.h"
#include "tests/connectivity/Source/scoped_put_end_timeout.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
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
    QRNFileTransferMetaData file{index_,       folder_.Path(name),        name,
                                 bytes.size(), QRNFileTransferType{3445}, ""};
    Commands().ExecuteRequestFilePutSessionCommand(&file);
    return file;
  }
  static IQRNConnectivity* Network() {
    return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  }

  // Whether a put thread runs in the process.
  static bool PutThreadRuns() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == kQRNFilePutThreadName) return true;
    }
    return false;
  }

  temp_folder::TempFolder folder_;
  int index_ = -1;
};

// What an observer of the status codes sees of a printer's put while it is
// told of it: each end and progress code with the progress the printer
// answers for right then. The observer, attached once for the program, also
// aborts the transfer of the printer whose code it is asked to, from inside
// the notification (on the transfer's own thread when that thread raised
// it).
struct Heard {
  int code = 0;
  int index = -1;
  int status = -1;  // GetFileTransferStatus: -1 without a session
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};
struct Watched {
  std::vector<Heard> heard;
  int aborts = 0;
};
std::atomic<int> abortOnCode{0};

recorded::Recorded<Watched>& Watch() {
  static auto* const watched = new recorded::Recorded<Watched>();
  return *watched;
}

void OnTransferCode(void* payload) {
  const auto* event = static_cast<const QRNCmdIdentifier*>(payload);
  const int code = event->eventCode;
  if (code < 3001 || code > 3006) return;
  Heard heard{code, event->deviceIndex};
  if (auto printer = std::dynamic_pointer_cast<QRNPrinter>(
          QRNDeviceManager::GetInstance()->GetDeviceAt(event->deviceIndex))) {
    heard.status = printer->GetFileTransferStatus(heard.done, heard.total);
  }
  const bool abort = code == abortOnCode.load();
  if (abort) {
    int index = event->deviceIndex;
    QRNCommandManager::GetInstance()->ExecuteFileTransferAbortCommand(&index);
  }
  Watch().Record([&](Watched& w) {
    w.heard.push_back(heard);
    if (abort) ++w.aborts;
  });
}

void AttachWatch() {
  static QRNVitalParametersObserver* const observer = [] {
    auto* made = new QRNVitalParametersObserver();
    made->SetDelegateFunctionPointer(&OnTransferCode);
    QRNConnectivityManager::GetInstance()->GetSubjectChain()->AttachObserver(
        typeid(QRNVitalParametersSubject), made);
    return made;
  }();
  (void)observer;
}

bool IsEnd(int code) { return code == 3004 || code == 3005 || code == 3006; }

// The codes the watch heard for one printer from the `from`th on.
std::vector<Heard> HeardFor(int index, std::size_t from = 0) {
  std::vector<Heard> found;
  const std::vector<Heard> heard = Watch().Snapshot().heard;
  for (std::size_t i = from; i < heard.size(); ++i)
    if (heard[i].index == index) found.push_back(heard[i]);
  return found;
}

// Waits until the watch heard an end code for the printer from the
// `from`th event on.
bool WaitForEnd(int index, std::size_t from) {
  return Watch().WaitFor([&](const Watched& w) {
    for (std::size_t i = from; i < w.heard.size(); ++i)
      if (w.heard[i].index == index && IsEnd(w.heard[i].code)) return true;
    return false;
  });
}

// One put as the watch heard it: its start, its ends (one, for a sound
// put), and whether its last progress before the end showed every byte.
struct PutHeard {
  int starts = 0;
  std::vector<int> ends;
  bool fullBeforeEnd = false;
};
PutHeard Summarise(const std::vector<Heard>& heard) {
  PutHeard put;
  const Heard* lastProgress = nullptr;
  for (const Heard& h : heard) {
    if (h.code == 3001) ++put.starts;
    if (h.code == 3003) lastProgress = &h;
    if (IsEnd(h.code)) {
      if (put.ends.empty()) {
        put.fullBeforeEnd = lastProgress != nullptr && lastProgress->status == 0 &&
                            lastProgress->done == lastProgress->total;
      }
      put.ends.push_back(h.code);
    }
  }
  return put;
}

using scoped_put_end_timeout::ScopedPutEndTimeout;

TEST_F(QRNFileTransferTest, PutsDeliverTheFileExactly) {
  AttachWatch();
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter();
  std::vector<int> expected = {10};
  for (std::size_t size : {0u, 1u, 1024u, 2048u, 1048579u}) {
    SCOPED_TRACE(size);
    const std::string name = "put-" + std::to_string(size) + ".korvo3";
    const std::string bytes = command_fixture::Pattern(size);
    const std::size_t heardBefore = Watch().Snapshot().heard.size();
    Put(name, bytes);
    expected.push_back(3001);
    expected.push_back(3004);
    ASSERT_TRUE(WaitForCodes(index_, expected)) << testing::PrintToString(Codes(index_));
    const printer_sim::Observed seen = simulator.Snapshot();
    ASSERT_EQ(seen.files.count(name), 1u);
    EXPECT_EQ(seen.files.at(name).size(), size);
    EXPECT_TRUE(seen.files.at(name) == bytes);
    // The progress an observer reads reaches 100 % before the success.
    ASSERT_TRUE(WaitForEnd(index_, heardBefore));
    const PutHeard put = Summarise(HeardFor(index_, heardBefore));
    EXPECT_EQ(put.ends, std::vector<int>{3004});
    EXPECT_TRUE(put.fullBeforeEnd);
  }
}

// Sends everything the process writes to standard output into a file until
// it goes; then gives what was written.
class StandardOutputCapture {
 public:
  explicit StandardOutputCapture(std::string path) : path_(std::move(path)) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
  }
  ~StandardOutputCapture() { Release(); }
  std::vector<std::string> Release() {
    if (saved_ >= 0) {
      std::fflush(stdout);
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// With the logger off, a put writes exactly its two time stamps to standard
// output, a put that never opens its file none, and nothing else of the
// library writes there.
TEST_F(QRNFileTransferTest, PutsWriteOnlyTheirTwoTimeStampsToStandardOutput) {
  QRNLogger::DisableLogging(1);  // as it starts
  ConnectedPrinter();
  StandardOutputCapture output(folder_.Path("stdout.txt"));
  Put("stamped.korvo3", command_fixture::Pattern(5000));
  ASSERT_TRUE(WaitForLast(index_, 3004)) << testing::PrintToString(Codes(index_));
  Put("missing.korvo3", "", true);
  ASSERT_TRUE(WaitForLast(index_, 3005)) << testing::PrintToString(Codes(index_));
  const std::vector<std::string> lines = output.Release();

  const std::regex stamp("\\d{4}-[A-Z][a-z]{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}");
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  const std::string started = "Start File Transfer at: ";
  const std::string stopped = "Stopped File Transfer at: ";
  ASSERT_EQ(lines[0].rfind(started, 0), 0u) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[0].substr(started.size()), stamp)) << lines[0];
  ASSERT_EQ(lines[1].rfind(stopped, 0), 0u) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[1].substr(stopped.size()), stamp)) << lines[1];
}

TEST_F(QRNFileTransferTest, FailedPutsEndWithTheirCodeOnce) {
  struct Case {
    const char* what;
    printer_sim::SimulatorOptions options;
    std::size_t size;
    bool fileMissing;
    // The simulated printer reports the failure too, after the library's
    // own code: that report is not announced again.
    bool printerReports;
    // Every byte was written, and announced as 100 %, before the failure.
    bool wholeFileWritten = false;
  };
  printer_sim::SimulatorOptions refused = simulator_fixture::OnFreshAddress();
  refused.refuseData = true;
  printer_sim::SimulatorOptions dropped = simulator_fixture::OnFreshAddress();
  dropped.dropDataAfterBytes = 4096;
  printer_sim::SimulatorOptions cut = simulator_fixture::OnFreshAddress();
  cut.dropDataAfterBytes = 226304;
  printer_sim::SimulatorOptions silentReset = simulator_fixture::OnFreshAddress();
  silentReset.resetDataAfterLastByte = true;
  const std::vector<Case> cases = {
      {"data connection refused", refused, 4096, false, false},
      // Past what the sockets' buffers hold: the reset cuts the writes.
      {"data connection reset mid-transfer", dropped, 12u << 20, false, false},
      // Small enough for the sockets' buffers to take it whole: every write
      // may have completed before the reset, which still ends the put.
      {"data connection reset before the printer's word", cut, 386090, false, false},
      {"data connection reset after the last byte came", silentReset, 386090, false, false, true},
      {"file that cannot be read", simulator_fixture::OnFreshAddress(), 100, true, true},
  };
  // No put here waits for the printer's word to the end: each failure comes
  // from the transfer itself, long before this.
  const ScopedPutEndTimeout putEndTimeout(std::chrono::minutes(10));
  AttachWatch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_capture::LogCapture log;
    ConnectedPrinter(c.options);
    const std::size_t heardBefore = Watch().Snapshot().heard.size();
    Put(c.fileMissing ? "missing.korvo3" : "failing.korvo3", command_fixture::Pattern(c.size),
        c.fileMissing);
    ASSERT_TRUE(WaitForLast(index_, 3005)) << testing::PrintToString(Codes(index_));
    if (c.printerReports) {
      EXPECT_TRUE(log.WaitFor("(code 3005) is not announced", simulator_fixture::kPatience));
    }
    EXPECT_EQ(Count(index_, 3005), 1) << testing::PrintToString(Codes(index_));
    EXPECT_EQ(Count(index_, 3004), 0);
    if (c.wholeFileWritten) {
      ASSERT_TRUE(WaitForEnd(index_, heardBefore));
      EXPECT_TRUE(Summarise(HeardFor(index_, heardBefore)).fullBeforeEnd);
    }
  }
}

// The printer closes the data connection once the last byte came, and then
// reports the transfer, reports nothing, or reports nothing and leaves the
// connection open: every put ends with one code, a success only with its
// 100 % before it, and an abort ends a put that waits for a word that never
// comes. VELMORA_FAULT_REPEATS repeats the whole round (a load run asks for
// many).
TEST_F(QRNFileTransferTest, EveryPutEndsOnceWhateverFollowsItsLastByte) {
  AttachWatch();
  int repeats = 1;
  if (const char* text = std::getenv("VELMORA_FAULT_REPEATS"))
    repeats = std::max(1, std::atoi(text));
  enum class After { CloseThenReport, CloseSilently, StaySilent };
  struct Mode {
    const char* what;
    After after;
    int end;
  };
  const Mode modes[] = {
      {"closed, then reported", After::CloseThenReport, 3004},
      {"closed, never reported: aborted", After::CloseSilently, 3006},
      {"open, never reported: timed out", After::StaySilent, 3005},
  };
  const std::size_t sizes[] = {1u << 10, 256u << 10, 4u << 20, 32u << 20};
  std::vector<std::string> files;
  for (const std::size_t size : sizes) {
    files.push_back(folder_.Path("fault-" + std::to_string(size) + ".korvo3"));
    command_fixture::WriteFile(files.back(), command_fixture::Pattern(size));
  }
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    // Only the printer that stays silent is given up on soon; the others
    // keep the long default, so that no report is ever too late.
    std::optional<ScopedPutEndTimeout> timeout;
    if (mode.after == After::StaySilent) timeout.emplace(std::chrono::milliseconds(50));
    printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
    options.closeDataAfterLastByte = mode.after != After::StaySilent;
    options.withholdTransferStatus = mode.after != After::CloseThenReport;
    // The printer counts what came instead of keeping it, however many
    // rounds run, and names each file it got with its length.
    options.discardFiles = true;
    auto received = std::make_shared<recorded::Recorded<std::vector<std::string>>>();
    options.log = [received](const std::string& line) {
      received->Record([&](std::vector<std::string>& lines) { lines.push_back(line); });
    };
    ConnectedPrinter(options);
    std::vector<int> expected = {10};
    for (int round = 0; round < repeats; ++round) {
      for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << sizes[i] << " bytes");
        const std::string name = "fault-" + std::to_string(round) + "-" + std::to_string(i);
        const std::string got =
            "file " + name + ": " + std::to_string(sizes[i]) + " bytes, not kept";
        const auto printerGotIt = [&] {
          return received->WaitFor([&](const std::vector<std::string>& lines) {
            return std::find(lines.begin(), lines.end(), got) != lines.end();
          });
        };
        const std::size_t heardBefore = Watch().Snapshot().heard.size();
        QRNFileTransferMetaData file{index_, files[i], name, sizes[i], QRNFileTransferType{3445},
                                     ""};
        Commands().ExecuteRequestFilePutSessionCommand(&file);
        if (mode.after == After::CloseSilently) {
          // Waits for the last byte's progress and for the file at the
          // printer: the put now waits for the printer's word.
          ASSERT_TRUE(Watch().WaitFor([&](const Watched& w) {
            for (std::size_t j = heardBefore; j < w.heard.size(); ++j) {
              const Heard& h = w.heard[j];
              if (h.index != index_) continue;
              if (IsEnd(h.code) || (h.code == 3003 && h.status == 0 && h.done == h.total))
                return true;
            }
            return false;
          }));
          ASSERT_TRUE(printerGotIt());
          Commands().ExecuteFileTransferAbortCommand(&index_);
        }
        ASSERT_TRUE(WaitForEnd(index_, heardBefore));
        expected.push_back(3001);
        expected.push_back(mode.end);
        // The next put's start would show a second end of this one.
        ASSERT_TRUE(WaitForCodes(index_, expected)) << testing::PrintToString(Codes(index_));
        const PutHeard put = Summarise(HeardFor(index_, heardBefore));
        EXPECT_EQ(put.starts, 1);
        EXPECT_EQ(put.ends, std::vector<int>{mode.end});
        if (mode.end == 3004) {
          EXPECT_TRUE(put.fullBeforeEnd);
        }
        EXPECT_TRUE(printerGotIt());
      }
    }
  }
}

TEST_F(QRNFileTransferTest, AbortEndsAWaitingPutAndClosesItsConnection) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.holdData = true;
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter(options);
  const std::string address = options.address;
  Put("held.korvo3", command_fixture::Pattern(12u << 20));
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001}));

  // The printer reads nothing: the put waits for its writes until aborted.
  Commands().ExecuteFileTransferAbortCommand(&index_);
  ASSERT_TRUE(WaitForCodes(index_, {10, 3001, 3006}));
  EXPECT_EQ(Network()->GetIsConnected(address, simulator.DataPort()), 0);
  EXPECT_TRUE(dispatch_fixture::Snapshot().HasConnectionChange(address, simulator.DataPort(), 0));
  EXPECT_FALSE(PutThreadRuns()) << "the abort waits for the put's thread";
}

TEST_F(QRNFileTransferTest, TransferEndedFromItsOwnNotification) {
  AttachWatch();
  log_capture::LogCapture log;
  ConnectedPrinter();
  const int before = Watch().Snapshot().aborts;
  abortOnCode = 3005;
  Put("gone.korvo3", "bytes", true);
  ASSERT_TRUE(WaitForLast(index_, 3005));
  // Our observer runs after the recorder's: it has had its turn once it
  // recorded the abort.
  EXPECT_TRUE(Watch().WaitFor([before](const Watched& w) { return w.aborts > before; }));
  abortOnCode = 0;
  // The printer reports the failed transfer too: not announced again.
  EXPECT_TRUE(log.WaitFor("is not announced", simulator_fixture::kPatience));
  EXPECT_EQ(Count(index_, 3005), 1);
  // The session is gone and nothing was left waiting: the next put works.
  Put("next.korvo3", "more bytes");
  ASSERT_TRUE(WaitForLast(index_, 3004)) << testing::PrintToString(Codes(index_));
}

// Aborted the moment its start is announced, before its thread runs: the
// put still ends with its abort, once, and the next put works.
TEST_F(QRNFileTransferTest, PutAbortedAsItsStartIsAnnouncedEndsAborted) {
  AttachWatch();
  log_capture::LogCapture log;
  const printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter(options);
  abortOnCode = 3001;
  Put("aborted.korvo3", command_fixture::Pattern(4096));
  ASSERT_TRUE(WaitForLast(index_, 3006)) << testing::PrintToString(Codes(index_));
  abortOnCode = 0;
  EXPECT_EQ(Network()->GetIsConnected(options.address, simulator.DataPort()), 0);
  // The printer reports the file it never got: that transfer has ended.
  EXPECT_TRUE(log.WaitFor("while none runs", simulator_fixture::kPatience));
  EXPECT_EQ(Codes(index_), (std::vector<int>{10, 3001, 3006}));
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
                                   QRNFileTransferOperation::FILE_PUT, QRNFileTransferType{3445}, 0,
                                   std::chrono::seconds(1));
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
      {0, 0, true},                              // the length's write
      {500, 1, false},                           // within the same percent, soon after
      {999, 2, false},     {1000, 3, true},      // 1 %
      {1500, 150, false},  {1600, 204, true},    // 200 ms after the last event
      {1700, 300, false},  {99000, 301, true},   // 99 %
      {99999, 302, false}, {200000, 303, true},  // past the total counts as 100 %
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

TEST_F(QRNFileTransferTest, GetsDeliverTheFileOrLeaveNothing) {
  const std::string bytes = command_fixture::Pattern(70000);
  printer_sim::PrinterSimulator& simulator = ConnectedPrinter();
  simulator.AddFile("model.korvo3", bytes);
  QRNFileTransferMetaData file{index_, folder_.Path("got.korvo3"), "model.korvo3",
                               0,      QRNFileTransferType{3445},  ""};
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
