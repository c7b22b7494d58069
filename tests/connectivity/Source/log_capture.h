// Turns the connectivity library's log on for the life of one object and keeps
// every line it writes, so tests can check what was logged.
#pragma once

#include "connectivity/Source/QRNLogger.h"

#include <string>
#include <vector>

namespace log_capture {

class LogCapture {
 public:
  explicit LogCapture(VarEze::LogLevel threshold = VarEze::LogLevel::Verbose);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line as written, line end included.
  const std::vector<std::string>& Lines() const { return lines_; }

  // The texts of the lines of one level, without the level word, the tag and
  // the line end.
  std::vector<std::string> Texts(VarEze::LogLevel level) const;

  // The texts of the WARNING and ERROR lines, in the order they came.
  std::vector<std::string> Problems() const;

  void Clear() { lines_.clear(); }

 private:
  static void Keep(const std::string& line);

  std::vector<std::string> lines_;
  VarEze::LogLevel previousThreshold_;
  VarEze::QRNLogSink previousSink_;
};

}  // namespace log_capture
