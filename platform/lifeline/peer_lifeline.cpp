#include "platform/lifeline/peer_lifeline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace peer_lifeline {

bool holdForChildren() {
  static std::once_flag once;
  static bool held = false;
  std::call_once(once, [] {
    int ends[2];
    // Both ends close on exec; the read end is then handed on, so that no
    // program started holds the write end and keeps the pipe open.
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    if (fcntl(ends[0], F_SETFD, 0) != 0) {
      close(ends[0]);
      close(ends[1]);
      return;
    }
    // Both ends stay open until this process ends.
    held = setenv(kVariable, std::to_string(ends[0]).c_str(), 1) == 0;
  });
  return held;
}

void stopWhenStarterEnds() {
  const char* variable = std::getenv(kVariable);
  if (variable == nullptr) return;
  const std::string named = variable;
  // Not handed on to what this program might start.
  unsetenv(kVariable);
  char* end = nullptr;
  const long descriptor = std::strtol(named.c_str(), &end, 10);
  struct stat status {};
  // Only a pipe: a stale variable naming another descriptor is no lifeline.
  if (named.empty() || *end != '\0' || descriptor < 0 || descriptor > INT_MAX ||
      fstat(static_cast<int>(descriptor), &status) != 0 || !S_ISFIFO(status.st_mode)) {
    return;
  }
  std::thread([descriptor = static_cast<int>(descriptor)] {
    char buffer[64];
    // Nobody writes: the pipe reads as ended once every write end is
    // closed. A descriptor that cannot be waited on is no lifeline.
    for (;;) {
      pollfd watched{descriptor, POLLIN, 0};
      if (poll(&watched, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const ssize_t got = read(descriptor, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0 && errno != EINTR && errno != EAGAIN) return;
    }
    kill(getpid(), SIGTERM);
  }).detach();
}

}  // namespace peer_lifeline
