/*
 * Turns a level, a tag and a message into one finished line and gives it to the installed sink or
 * else to standard output. The on switch, the level and the sink are loaded separately from the
 * shared state, so a change made during a call may or may not affect that line.
 */
#include "viewer/QRNGraphicsLogger.h"

#include "viewer/QRNViewerState.h"

#include <cstdio>

void QRNGraphicsLogger::SetLogLevel(LogLevel level) { NimraLib::State().logLevel.store(level); }

LogLevel QRNGraphicsLogger::GetLogLevel() {
  return static_cast<LogLevel>(NimraLib::State().logLevel.load());
}

void QRNGraphicsLogger::DisableLogging(QRNBOOL flag) {
  NimraLib::State().canLog.store(flag == 1 ? 0 : 1);
}

const char* QRNGraphicsLogger::LevelName(int level) {
  // Indexed by the LogLevel value, so the order must match the enum.
  static const char* const kNames[] = {"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR"};
  if (level < QRN_LOG_VERBOSE || level > QRN_LOG_ERROR) return nullptr;
  return kNames[level];
}

void QRNGraphicsLogger::LogToConsole(int level, const std::string& tag,
                                     const std::string& message) {
  NimraLib::ViewerState& state = NimraLib::State();
  if (state.canLog.load() != 1 || level < state.logLevel.load()) return;
  const char* name = LevelName(level);
  if (!name) return;
  std::string line = name;
  // The 3 covers two spaces and the line end.
  line.reserve(line.size() + tag.size() + message.size() + 3);
  line += ' ';
  line += tag;
  line += ' ';
  line += message;
  line += '\n';
  if (Sink sink = state.logSink.load()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

QRNGraphicsLogger::Sink QRNGraphicsLogger::SetLogSink(Sink sink) {
  return NimraLib::State().logSink.exchange(sink);
}
