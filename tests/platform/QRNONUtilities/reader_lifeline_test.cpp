// A reader program outlives no application: a process that stands for the
// application starts a read that would go on for minutes and is killed once
// the reader program runs; the program then ends within seconds, whichever
// of the two programs it is.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNUniqueFd.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the machine may be busy; each wait ends once its state comes.
constexpr auto kPatience = std::chrono::seconds(30);
// A reader program's end once the application is gone: at once (within its
// start, if it had not started yet), against minutes without a lifeline.
constexpr auto kEndAfterTheApplication = std::chrono::seconds(10);

// The parent's process number in /proc/<pid>/stat, or 0.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 4 > line.size()) return 0;
  // ") S 1234 ...": the state, then the parent.
  return static_cast<pid_t>(std::atol(line.c_str() + name_end + 4));
}

// A process whose parent is `parent`, once there is one; 0 if none came
// before the deadline.
pid_t ChildOf(pid_t parent, Clock::time_point deadline) {
  for (;;) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const auto pid = static_cast<pid_t>(std::atol(name.c_str()));
      if (ParentOf(pid) == parent) return pid;
    }
    if (Clock::now() >= deadline) return 0;
    ::poll(nullptr, 0, 5);  // a look every few milliseconds
  }
}

// Whether the process behind the descriptor ended before the deadline.
bool EndsBy(int process, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ended{process, POLLIN, 0};
    const int polled = ::poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (polled > 0) return true;
    if (polled == 0 || errno != EINTR) return false;
  }
}

// Starts `read` in a process of its own (the application), kills it once it
// has started its reader program, and answers whether that program ended by
// the deadline. A program that did not is killed.
void ExpectReaderEndsWithTheApplication(const std::function<void()>& read) {
  const pid_t application = ::fork();
  ASSERT_GE(application, 0);
  if (application == 0) {
    read();
    _exit(0);
  }
  const Clock::time_point deadline = Clock::now() + kPatience;
  const pid_t reader = ChildOf(application, deadline);
  const QRNUniqueFd process(reader > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, reader, 0))
                                       : -1);
  ::kill(application, SIGKILL);
  while (::waitpid(application, nullptr, 0) < 0 && errno == EINTR) {
  }
  ASSERT_GT(reader, 0) << "the application started no reader program";
  ASSERT_GE(process.get(), 0);
  const bool ended = EndsBy(process.get(), Clock::now() + kEndAfterTheApplication);
  if (!ended) ::syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0);
  EXPECT_TRUE(ended) << "the reader program outlived the application";
}

TEST(ReaderLifeline, TheModelReaderEndsWithTheApplication) {
  // The stand-in reader (the program's own main, over a read that hangs
  // without using the processor): only the application's wall time would
  // have ended it.
  ExpectReaderEndsWithTheApplication([] {
    SetModelReaderProgram(FAKE_MODEL_READER);
    const std::string hang = "v hang\n";
    ReadModelBuffer({reinterpret_cast<const std::uint8_t*>(hang.data()), hang.size()}, "obj", {});
  });
}

TEST(ReaderLifeline, The3dmReaderEndsWithTheApplication) {
  // The library spins on the file for half a minute and more, here with ten
  // minutes of processor time to do so.
  ExpectReaderEndsWithTheApplication([] {
    SetModel3dmReaderProgram(MODEL_3DM_READER);
    QRNModelReadOptions options;
    options.limits.readerMilliseconds = 600'000;
    options.limits.reader3dmProcessorMilliseconds = 600'000;
    ReadModelFile(std::string(MODEL_3DM_FILES) + "/damaged_mesh_length.3dm", options);
  });
}

}  // namespace
