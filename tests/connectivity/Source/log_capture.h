// Turns the connectivity library's log on for the life of one object and keeps
// every line it writes, so tests can check what was logged. Lines may come
// from any of the library's threads: make the capture before the library
// objects it listens to, so that it outlives their threads.
#pragma once

#include "connectivity/Source/QRNLogger.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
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
  std::vector<std::string> Lines() const;

  // The texts of the lines of one level, without the level word, the tag and
  // the line end.
  std::vector<std::string> Texts(VarEze::LogLevel level) const;

  // The texts of the WARNING and ERROR lines, in the order they came.
  std::vector<std::string> Problems() const;

  // Whether some line's text contains `text`.
  bool Contains(const std::string& text) const;
  // Waits until some line's text contains `text`, or the timeout passes.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout) const;

  void Clear();

 private:
  static void Keep(const std::string& line);
  bool ContainsLocked(const std::string& text) const;

  mutable std::mutex lock_;
  mutable std::condition_variable added_;
  std::vector<std::string> lines_;
  VarEze::LogLevel previousThreshold_;
  VarEze::QRNLogSink previousSink_;
};

}  // namespace log_capture
