// The viewer benchmarks' figures go to the standard output they started
// with; the manager's own traces go nowhere.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

// Sends standard output (and standard error when asked) to /dev/null and
// answers a descriptor of the original standard output for the figures.
inline int SilenceTraces(bool errorsToo) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int report = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  if (errorsToo) dup2(null, STDERR_FILENO);
  close(null);
  return report;
}

}  // namespace bench
