// The one way out of the process for the exits the tools define: every named
// exit status goes through fatal_exit, so tests can observe it instead of
// losing the test process.
#pragma once

// Ends the process with the status through the installed hook (std::exit by
// default). A hook that returns makes fatal_exit throw FatalExit, so callers
// never continue past a fatal condition.
[[noreturn]] void fatal_exit(int status);

using FatalExitHook = void (*)(int status);

// Installs a hook (null restores std::exit); returns the previous one.
FatalExitHook SetFatalExitHook(FatalExitHook hook);

// Thrown by fatal_exit when the installed hook returns.
struct FatalExit {
  int status;
};
