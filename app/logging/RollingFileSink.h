// The file logger: writes formatted lines to the manager's current log file
// and rolls to a new one when the file reaches its size limit or age. Used on
// the logging thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/logging/LogFileManager.h"
#include "app/logging/LogMessage.h"

class RollingFileSink : public LogSink {
 public:
  explicit RollingFileSink(std::shared_ptr<LogFileManager> manager);
  ~RollingFileSink() override;

  void setFormatter(std::shared_ptr<LogFormatter> formatter) { formatter_ = std::move(formatter); }
  void setMaximumFileSize(std::uint64_t bytes) { maximumFileSize_ = bytes; }
  void setRollingFrequency(std::chrono::seconds seconds) { rollingFrequency_ = seconds; }
  LogFileManager& logFileManager() { return *manager_; }
  const std::string& currentLogFilePath() const { return path_; }

  void logMessage(const LogMessage& message) override;
  void flush() override;
  // Closes the current file (the manager then treats it as archived); the
  // next message opens a new one. Nothing happens when no file is open.
  void rollLogFile();

 private:
  bool openFile();

  std::shared_ptr<LogFileManager> manager_;
  std::shared_ptr<LogFormatter> formatter_;
  std::uint64_t maximumFileSize_ = 1024 * 1024;
  std::chrono::seconds rollingFrequency_{24 * 60 * 60};
  std::FILE* file_ = nullptr;
  std::string path_;
  std::uint64_t size_ = 0;
  std::chrono::steady_clock::time_point opened_;
  std::string line_;
};
