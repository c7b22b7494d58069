/*
 * Puts a copy of the tool folder in place, stages a job for it and runs it as a child process
 * under a time limit. InstallKorvoit fills the tool folder, and StageJob copies the job with its
 * models into the hand-off folder and records the paths in a StagedJob. RunKorvoit is meant to
 * come after both, since it starts the installed program on the job file it is given. The first
 * two return false with a reason, while RunKorvoit reports through a KorvoitOutcome.
 */
#include "tools/print-sample/slicing_job.h"

#include "formats/JobXmlFormat.h"
#include "korvoit/job/VmXMLParams.h"
#include "platform/Foundation/ApplicationSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

extern char** environ;

namespace print_sample {

namespace fs = std::filesystem;

namespace {

// Both the program's file name in the tool folder and the name MessageOf looks for in a log line.
constexpr const char* kToolProgram = "korvoit";

// The job reader of korvoit, keeping the reason of a parse failure.
class JobReader final : public VmXMLParams {
 public:
  void parseErrorOccurred(const std::string& description, const std::string& reason) override {
    failure = description + (reason.empty() ? "" : " - " + reason);
  }
  std::string failure;
};

// A model name the copy can keep: relative, without "..", not empty.
bool KeepsInFolder(const fs::path& name) {
  if (name.empty() || name.is_absolute()) return false;
  // Compares whole path components, so "a..b.stl" passes while "parts/../x.stl" is refused.
  for (const fs::path& part : name)
    if (part == "..") return false;
  return true;
}

// The message of one korvoit log line: the text after "korvoit[pid] ".
std::string MessageOf(const std::string& line) {
  // The program's name must stand before the first "] ": "korvoit[12] no layers" gives "no
  // layers", while "[x] no layers" comes back whole.
  const std::size_t mark = line.find("] ");
  if (mark != std::string::npos && line.rfind(kToolProgram, mark) != std::string::npos)
    return line.substr(mark + 2);
  return line;
}

std::string LastLine(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last = line;
  }
  return last;
}

}  // namespace

SupportFolders SupportFolders::Resolve() {
  SupportFolders folders;
  folders.support = Foundation::ApplicationSupportDirectory();
  folders.korvoit = folders.support + "/korvoit";
  folders.printFiles = folders.support + "/KorvoFiles";
  folders.handOff = folders.printFiles + "/ZPBArchive";
  return folders;
}

bool InstallKorvoit(const std::string& source, const std::string& destination, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(source) / kToolProgram, ec)) {
    why = "no korvoit program in " + source;
    return false;
  }
  // Staged beside the destination so that the final rename normally stays within one file system;
  // the process id keeps two installers running at once from sharing a staging folder.
  const fs::path staging = destination + ".installing-" + std::to_string(::getpid());
  fs::remove_all(staging, ec);
  fs::create_directories(staging.parent_path(), ec);
  fs::copy(source, staging, fs::copy_options::recursive, ec);
  if (!ec) {
    // The old tool is removed once the copy is complete, so a failed copy leaves it as it was. It
    // has to go first because a rename does not replace a folder that has entries.
    fs::remove_all(destination, ec);
    if (!ec) fs::rename(staging, destination, ec);
  }
  if (ec) {
    why = "cannot install korvoit into " + destination + ": " + ec.message();
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return false;
  }
  return true;
}

bool StageJob(const std::string& jobPath, const std::string& handOff, StagedJob& staged,
              std::string& why) {
  std::ifstream in(jobPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open has its fail bit set and is caught here; an empty file passes and is
  // refused below.
  if (!in.good() && !in.eof()) {
    why = "cannot read the job file " + jobPath;
    return false;
  }
  JobReader reader;
  VmXMLParser parser(korvoit::formats::XC_KORVO_CREATION);
  if (text.empty() || !parser.parse(text.data(), text.size(), reader)) {
    why = "cannot read the job file " + jobPath +
          (reader.failure.empty() ? "" : ": " + reader.failure);
    return false;
  }
  if (reader.ExtruderInfoList.empty()) {
    why = "the job file " + jobPath + " names no model";
    return false;
  }

  const fs::path job(jobPath);
  staged.modelName = job.stem().string();
  std::error_code ec;
  fs::create_directories(handOff, ec);
  if (!fs::is_directory(handOff, ec)) {
    why = "cannot make the hand-off folder " + handOff;
    return false;
  }
  // For the job "/jobs/cube.xml" the names are cube.xml, cube.korvo3 and cube_summary.xml.
  staged.jobFile = handOff + "/" + staged.modelName + ".xml";
  staged.buildFile = handOff + "/" + staged.modelName + ".korvo3";
  staged.summaryFile = handOff + "/" + staged.modelName + "_summary.xml";
  for (const VmXMLExtruder& extruder : reader.ExtruderInfoList) {
    if (extruder.name.empty()) continue;
    const fs::path name(extruder.name);
    if (!KeepsInFolder(name)) {
      why = "the job names the model \"" + extruder.name +
            "\"; models must be named relative to the job file's folder";
      return false;
    }
    // A name with folders keeps them: "parts/a.stl" lands in parts/ below the hand-off folder,
    // where the unchanged job text expects it.
    const fs::path target = fs::path(handOff) / name;
    fs::create_directories(target.parent_path(), ec);
    fs::copy_file(job.parent_path() / name, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      why = "cannot copy the model " + (job.parent_path() / name).string() + ": " + ec.message();
      return false;
    }
    // Added after its copy succeeded, so the list names just what was copied, even when a later
    // model fails.
    staged.models.push_back(target.string());
  }
  fs::copy_file(job, staged.jobFile, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    why = "cannot copy the job file: " + ec.message();
    return false;
  }
  return true;
}

// Starts the program with both output streams on pipes, drains them in a poll loop that also keeps
// the deadlines, then collects the exit status. Both paths should be absolute, because the child
// changes its folder before they are resolved.
KorvoitOutcome RunKorvoit(const std::string& korvoitFolder, const std::string& jobFile,
                          std::chrono::seconds limit) {
  KorvoitOutcome outcome;
  const std::string tool = korvoitFolder + "/" + kToolProgram;
  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  // Close-on-exec keeps these descriptors out of the child; the copies made by dup2 lack the flag
  // and stay open as its streams 1 and 2.
  if (::pipe2(out.data(), O_CLOEXEC) != 0 || ::pipe2(err.data(), O_CLOEXEC) != 0) {
    outcome.lastError = std::string("cannot make a pipe: ") + std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, korvoitFolder.c_str());
  std::vector<char*> argv{const_cast<char*>(tool.c_str()), const_cast<char*>(jobFile.c_str()),
                          const_cast<char*>(tool.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent gives up its write ends right after this; while it held them, the reads below would
  // never come to end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    outcome.lastError = "cannot start " + tool + ": " + std::strerror(spawned);
    return outcome;
  }
  outcome.started = true;

  // Both streams are read to their end, so korvoit never blocks on a full
  // pipe; past the limit it is asked to stop, then made to.
  using Clock = std::chrono::steady_clock;
  // With a limit of 60 seconds, SIGTERM is sent at 60, SIGKILL at 65, and reading is abandoned at
  // 70.
  const Clock::time_point termAt = Clock::now() + limit;
  const Clock::time_point killAt = termAt + std::chrono::seconds(5);
  const Clock::time_point giveUpAt = killAt + std::chrono::seconds(5);
  std::array<pollfd, 2> streams{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  int open = 2;
  int stage = 0;  // 0 running, 1 asked to stop, 2 made to stop
  std::string output;
  while (open > 0) {
    const Clock::time_point now = Clock::now();
    if (stage == 0 && now >= termAt) {
      ::kill(pid, SIGTERM);
      outcome.timedOut = true;
      stage = 1;
    }
    if (stage == 1 && now >= killAt) {
      ::kill(pid, SIGKILL);
      stage = 2;
    }
    // A process started by korvoit can still hold the pipes after korvoit is killed, so the end of
    // file may not come.
    if (stage == 2 && now >= giveUpAt) break;
    const Clock::time_point next = stage == 0 ? termAt : stage == 1 ? killAt : giveUpAt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    // At least 1 ms, since a remainder below a millisecond rounds to 0 and would make the loop
    // spin; 40000 ms left becomes 1000.
    const int timeout = static_cast<int>(std::clamp<long long>(left, 1, 1000));
    const int ready = ::poll(streams.data(), streams.size(), timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (pollfd& stream : streams) {
      // poll skips a negative descriptor, so a stream set to -1 below stays out. A hang-up is
      // still read, because the pipe may hold unread bytes.
      if (stream.fd < 0 || (stream.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(stream.fd, chunk, sizeof chunk);
      if (got > 0) {
        (&stream == &streams[0] ? output : outcome.errors)
            .append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(stream.fd);
        stream.fd = -1;
        --open;
      }
    }
  }
  for (pollfd& stream : streams)
    if (stream.fd >= 0) ::close(stream.fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // exitStatus keeps -1 when a signal ended the child. A child that catches SIGTERM and exits by
  // itself has an exit status together with timedOut.
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.lastError = MessageOf(LastLine(outcome.errors));
  return outcome;
}

void RemoveFiles(const std::vector<std::string>& paths) {
  std::error_code ignored;
  for (const std::string& path : paths)
    if (!path.empty()) fs::remove(path, ignored);
}

void CleanUpDirectory(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec) return;
  // Each entry has its own error code, so one that cannot be deleted does not stop the rest.
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace print_sample
