/*
 * Moves a server start into the background and keeps its log and pid file. The calls go in order:
 * pidFileFree(), then detach() while there is still one thread, then serving() once the server
 * listens. A pipe joins the two processes of a detached run: one byte from the child means that it
 * serves, and end of file without a byte means that it ended first.
 */
#include "tools/cloud-sim/background_run.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace cloud_sim {
namespace {

// The process id a pid file names; 0 when there is none.
long namedProcess(const std::string& pidFile) {
  std::ifstream file(pidFile);
  long pid = 0;
  if (!(file >> pid) || pid <= 0) return 0;
  return pid;
}

// A cloud-sim runs as that process: a pid file left by one that was killed
// may name another program by now.
bool cloudSimRuns(long pid) {
  // The file is missing when no such process exists; getline() then fails and the answer is false.
  std::ifstream name("/proc/" + std::to_string(pid) + "/comm");
  std::string command;
  return std::getline(name, command) && command == "cloud-sim";
}

// write() may take only part of the text, so it goes on from where the last call stopped. On
// failure errno is still that of the write, for the caller's message.
bool writeAll(int descriptor, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Points standard output and error at `descriptor` and closes it.
void redirectOutput(int descriptor) {
  // Flushed first, so that text already printed goes to the old output and not into the new one.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(descriptor, STDOUT_FILENO);
  dup2(descriptor, STDERR_FILENO);
  close(descriptor);
}

}  // namespace

BackgroundRun::BackgroundRun(std::string logFile, std::string pidFile)
    : logFile_(std::move(logFile)), pidFile_(std::move(pidFile)) {}

BackgroundRun::~BackgroundRun() {
  if (readyDescriptor_ >= 0) close(readyDescriptor_);
  // The starter's copy of this object never wrote the file, so its end leaves the child's file in
  // place.
  if (wrotePidFile_ && namedProcess(pidFile_) == static_cast<long>(getpid())) {
    unlink(pidFile_.c_str());
  }
}

bool BackgroundRun::pidFileFree(std::string& error) const {
  if (pidFile_.empty()) return true;
  const long pid = namedProcess(pidFile_);
  if (pid == 0 || !cloudSimRuns(pid)) return true;
  error = pidFile_ + " names cloud-sim " + std::to_string(pid) +
          ", which runs: stop it first (kill " + std::to_string(pid) + ")";
  return false;
}

std::optional<int> BackgroundRun::detach(const std::string& server) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "cloud-sim: cannot go to the background: %s\n", std::strerror(errno));
    return 1;
  }
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "cloud-sim: cannot go to the background: %s\n", std::strerror(errno));
    close(ready[0]);
    close(ready[1]);
    return 1;
  }
  if (child == 0) {
    close(ready[0]);
    readyDescriptor_ = ready[1];
    detached_ = true;
    // Neither the shell's Ctrl+C nor its end reaches it; it reads nothing.
    setsid();
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
      dup2(nothing, STDIN_FILENO);
      close(nothing);
    }
    return std::nullopt;
  }
  // While the starter held a write end of its own, read() would never see end of file and would
  // wait forever for a child that had died.
  close(ready[1]);
  char word = 0;
  ssize_t got;
  do {
    got = read(ready[0], &word, 1);
  } while (got < 0 && errno == EINTR);
  close(ready[0]);
  if (got == 1) return 0;
  // It ended without serving, having said why.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::fprintf(stderr, "cloud-sim: did not start on %s\n", server.c_str());
  return 1;
}

bool BackgroundRun::serving(const std::string& said, const std::string& now, std::string& error) {
  if (!pidFile_.empty()) {
    std::ofstream file(pidFile_, std::ios::trunc);
    file << getpid() << '\n';
    file.close();
    wrotePidFile_ = true;
    // Checked after close(), which flushes: a full disk may show only then.
    if (!file) {
      error = "cannot write " + pidFile_;
      return false;
    }
  }
  int log = -1;
  if (!logFile_.empty()) {
    log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // `said` was printed before the log existed and `now` goes to the old output below, so both
    // are written here by hand.
    if (log < 0 || !writeAll(log, said + now)) {
      error = "cannot write " + logFile_ + ": " + std::strerror(errno);
      if (log >= 0) close(log);
      return false;
    }
  } else if (detached_) {
    // The shell's output is not its own any more.
    log = open("/dev/null", O_WRONLY | O_CLOEXEC);
  }
  std::fputs(now.c_str(), stdout);
  if (log >= 0) redirectOutput(log);
  std::fflush(stdout);
  if (readyDescriptor_ >= 0) {
    // Sent last, so when the starter returns 0 the files are written and the output is redirected.
    writeAll(readyDescriptor_, "r");
    close(readyDescriptor_);
    readyDescriptor_ = -1;
  }
  return true;
}

}  // namespace cloud_sim
