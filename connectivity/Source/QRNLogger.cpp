/*
 * Filters log lines by switch, level and threshold, then builds each one and hands it to the sink
 * or to standard output. The settings are atomics in one shared state, so they can change while
 * other threads log.
 */
#include "connectivity/Source/QRNLogger.h"

#include <cstdio>

namespace VarEze {

QRNLoggerState& QRNLogger::State() {
  // Built on first use, so static initialisers of other files can already log.
  static QRNLoggerState state;
  return state;
}

void QRNLogger::SetLogLevel(const LogLevel& level) {
  State().threshold.store(static_cast<int>(level));
}

LogLevel QRNLogger::GetLogLevel() { return static_cast<LogLevel>(State().threshold.load()); }

void QRNLogger::DisableLogging(QRNBOOL disable) { State().enabled.store(disable != 1 ? 1 : 0); }

const char* QRNLogger::LevelWord(int level) {
  static const char* const kWords[] = {"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR"};
  if (level < 0 || level > static_cast<int>(LogLevel::Error)) return "";
  return kWords[level];
}

void QRNLogger::LogToConsole(int level, std::string tag, std::string text) {
  QRNLoggerState& state = State();
  if (state.enabled.load() != 1) return;
  if (level < 0 || level > static_cast<int>(LogLevel::Error)) return;
  if (level < state.threshold.load()) return;

  std::string line = LevelWord(level);
  // The 3 covers the two blanks and the line end.
  line.reserve(line.size() + tag.size() + text.size() + 3);
  line += ' ';
  line += tag;
  line += ' ';
  line += text;
  line += '\n';
  // Loaded once, so the sink tested is the one called.
  if (QRNLogSink sink = state.sink.load()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

QRNLogSink QRNLogger::SetLogSink(QRNLogSink sink) { return State().sink.exchange(sink); }

}  // namespace VarEze
