/*
 * Formats each message into line_ and appends it to the current file, which is opened on the first
 * message that needs one. Age is checked before a write and size after it, and either can roll the
 * file and report it to the manager.
 */
#include "app/logging/RollingFileSink.h"

#include "app/logging/ConsoleOutput.h"

RollingFileSink::RollingFileSink(std::shared_ptr<LogFileManager> manager) : manager_(std::move(manager)) {}

RollingFileSink::~RollingFileSink() {
  if (file_) std::fclose(file_);
}

bool RollingFileSink::openFile() {
  path_ = manager_->createNewLogFile();
  if (path_.empty()) return false;
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    QRNConsoleLine("cannot open log file " + path_);
    path_.clear();
    return false;
  }
  size_ = 0;
  opened_ = std::chrono::steady_clock::now();
  return true;
}

void RollingFileSink::logMessage(const LogMessage& message) {
  if (!formatter_ || !formatter_->formatLogMessage(message, line_)) return;
  if (file_ && std::chrono::steady_clock::now() - opened_ >= rollingFrequency_) rollLogFile();
  if (!file_ && !openFile()) return;
  if (line_.empty() || line_.back() != '\n') line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
    QRNConsoleLine("cannot write log file " + path_);
  }
  size_ += line_.size();
  // A line is never split: with a limit of 100, 90 bytes plus a 20-byte line make 110, then the
  // file rolls.
  if (size_ >= maximumFileSize_) rollLogFile();
}

void RollingFileSink::flush() {
  if (file_) std::fflush(file_);
}

void RollingFileSink::rollLogFile() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  // The state is cleared before the manager is called, so it finds no file open here.
  const std::string rolled = path_;
  path_.clear();
  manager_->logFileRolled(rolled);
}
