// The library's segmentation-fault handler. It notes the crash on standard
// error, puts the default action back and raises the signal again, so the
// process ends as it would have without it (a handler that returned would
// run the faulting instruction again, forever). Only async-signal-safe calls.
#pragma once

void ExceptionSignalHandler(int signal);

namespace NimraLib {

// Makes ExceptionSignalHandler the handler of SIGSEGV when the process has
// none; a handler the host or a tool installed is left alone.
void InstallCrashSignalHandler();

}  // namespace NimraLib
