// Message output and the fatal error path of the layer slicer, plus the
// elapsed-time text of its progress lines and two small text helpers.
// An error ends the current slicer run, not the process: errexit prints the
// message and the abort line, closes and deletes the run's partial outputs and
// throws SliceAbort, which the run's entry point turns into the status -1.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <string>
#include <utility>

// The non-local exit of a failed slicer run. Deliberately not derived from
// std::exception, so that a generic handler between errexit and the run's
// entry point cannot swallow it by accident.
struct SliceAbort {
  std::string message;  // the text errexit printed (may be empty)
};

// Formats a progress or report line like printf and sends it to the run's
// output (USERINFO::gdump). Does nothing when there is no run record, or when
// the run has none of the support-mesh, slice and message files open.
void dump(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fatal error of the current run: prints the message and
// "\nSLICE ABORTED AT %s!\n", closes the run's files, deletes its slice file
// and throws SliceAbort. Without a run record it prints both lines on
// standard output and ends the process with status 1 through fatal_exit.
[[noreturn]] void errexit(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs one slicer activity (a run, a raft write, a line-width request) and
// turns the abort path into the result -1; any other result is passed on.
template <class Body>
int RunUntilSliceAbort(Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const SliceAbort&) {
    return -1;
  }
}

// get_time(nullptr) stores the current wall-clock second as the elapsed-time
// origin (done at the start of every slicer run); get_time() gives the time
// since the origin as "hh:mm:ss".
void get_time(std::nullptr_t);
std::string get_time();

// "%02ld:%02ld:%02ld" of a number of seconds (hours, minutes, seconds); hours
// simply grow past 99.
std::string format_elapsed_time(long seconds);

// 1 when the two texts are equal ignoring letter case, else 0.
int strieq(const char* a, const char* b);

// Companion file name: the text with everything from the first occurrence of
// the character in its last path component replaced by the suffix; without
// that character the suffix is appended. Dots in folder names never move the
// cut, so a companion file lands in the same folder as its source.
std::string strtailZ(const std::string& text, char c, const std::string& suffix);
