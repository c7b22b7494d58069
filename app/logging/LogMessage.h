// One log call as the sinks see it: its level flag, when it was made, its
// text and where in the source it was made.
#pragma once

#include <chrono>
#include <string>

// Level flags of a log call; a sink's formatter decides the level word.
enum QRNLogFlag : int {
  QRNLogFlagError = 1,
  QRNLogFlagWarning = 2,
  QRNLogFlagInfo = 4,
  QRNLogFlagDebug = 8,
  QRNLogFlagVerbose = 16,
};

struct LogMessage {
  int flag = QRNLogFlagInfo;
  std::chrono::system_clock::time_point timestamp;
  std::string text;
  const char* file = "";
  const char* function = "";
  int line = 0;
};

// Formats one message for a sink; nothing means the sink drops the message.
class LogFormatter {
 public:
  virtual ~LogFormatter() = default;
  virtual bool formatLogMessage(const LogMessage& message, std::string& out) = 0;
};

// A destination of log messages. The registry calls a sink from its logging
// thread only, one message at a time.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void logMessage(const LogMessage& message) = 0;
  virtual void flush() {}
};
