/*
 * Keeps the hook in an atomic that holds DefaultExit from the start and in place of null, so
 * fatal_exit needs no null check.
 */
#include "platform/Foundation/ProcessExit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void DefaultExit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

std::atomic<FatalExitHook> g_hook{&DefaultExit};

}  // namespace

FatalExitHook SetFatalExitHook(FatalExitHook hook) {
  return g_hook.exchange(hook ? hook : &DefaultExit);
}

void fatal_exit(int status) {
  g_hook.load()(status);
  throw FatalExit{status};
}
