// The connectivity library's console log. Every class of the library logs
// through it under its own tag (its class name). The log starts disabled and
// nothing in the library enables it, so in normal operation it writes nothing;
// a line, once enabled, is "<LEVEL> <tag> <text>\n" on standard output.
//
// Thread safety: the threshold and the switch are read by every library
// thread and may be set from any; each line is written in one call, but lines
// of different threads may interleave with other output.
#pragma once

#include "connectivity/Source/Utils/QRNTypes.h"

#include <atomic>
#include <string>
#include <utility>

namespace VarEze {

// Log levels; the word of each is the first field of its lines.
enum class LogLevel : int { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

// Receives one finished line, line end included.
using QRNLogSink = void (*)(const std::string& line);

// The logger's process-wide state.
struct QRNLoggerState {
  std::atomic<int> threshold{static_cast<int>(LogLevel::Verbose)};
  std::atomic<int> enabled{0};
  std::atomic<QRNLogSink> sink{nullptr};  // null: standard output
};

class QRNLogger {
 public:
  QRNLogger() = delete;

  static void SetLogLevel(const LogLevel& level);
  static LogLevel GetLogLevel();

  // Logging is on after any call with a value other than 1, off after 1.
  static void DisableLogging(QRNBOOL disable);

  // Writes the line when logging is on, `level` is one of the five levels and
  // not below the threshold.
  static void LogToConsole(int level, std::string tag, std::string text);
  static void LogToConsole(LogLevel level, std::string tag, std::string text) {
    LogToConsole(static_cast<int>(level), std::move(tag), std::move(text));
  }

  // Sends finished lines to `sink` instead of standard output (tests, tools);
  // null restores standard output. Returns the previous sink.
  static QRNLogSink SetLogSink(QRNLogSink sink);

  // The level's word ("VERBOSE" .. "ERROR"); empty for any other number.
  static const char* LevelWord(int level);

 private:
  static QRNLoggerState& State();
};

}  // namespace VarEze
