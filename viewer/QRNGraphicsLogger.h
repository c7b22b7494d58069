// NimraLib's console log: one line "<LEVEL> <tag> <message>" on standard
// output when logging is on and the line's level is at least the set level.
// Logging starts off and nothing in the library turns it on, so in normal
// use it writes nothing. The settings live in the library's state record and
// may be read and set from any thread.
#pragma once

#include <string>

// The library's boolean: 0 false, 1 true.
using QRNBOOL = int;

enum LogLevel : int {
  QRN_LOG_VERBOSE = 0,
  QRN_LOG_DEBUG = 1,
  QRN_LOG_INFO = 2,
  QRN_LOG_WARNING = 3,
  QRN_LOG_ERROR = 4,
};

class QRNGraphicsLogger {
 public:
  QRNGraphicsLogger() = delete;

  static void SetLogLevel(LogLevel level);
  static LogLevel GetLogLevel();
  // Off after a call with 1, on after any other value.
  static void DisableLogging(QRNBOOL flag);
  // Writes the line when logging is on and level is one of the five levels
  // and not below the set level.
  static void LogToConsole(int level, const std::string& tag, const std::string& message);

  // Receives one finished line, line end included, in place of standard
  // output (tests). Null restores standard output; answers the previous one.
  using Sink = void (*)(const std::string& line);
  static Sink SetLogSink(Sink sink);

  // "VERBOSE" .. "ERROR"; null for any other level.
  static const char* LevelName(int level);
};
