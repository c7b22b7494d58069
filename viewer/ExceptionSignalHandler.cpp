#include "viewer/ExceptionSignalHandler.h"

#include <unistd.h>
#include <csignal>

void ExceptionSignalHandler(int signal) {
  static constexpr char kLine[] = "ERROR ExceptionSignalHandler Exception Occcured:\n";
  ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)written;  // nothing more can be done about a failed write here
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Pending until the handler returns (the signal is blocked while it runs),
  // then it ends the process with the default action.
  raise(signal);
}

namespace NimraLib {

void InstallCrashSignalHandler() {
  struct sigaction current {};
  if (sigaction(SIGSEGV, nullptr, &current) != 0) return;
  const bool noHandler = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
  if (!noHandler) return;
  struct sigaction ours {};
  ours.sa_handler = ExceptionSignalHandler;
  sigemptyset(&ours.sa_mask);
  sigaction(SIGSEGV, &ours, nullptr);
}

}  // namespace NimraLib
