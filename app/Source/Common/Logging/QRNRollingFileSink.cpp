/*
 * Formats messages and appends them to a log file that is opened on first need and closed once it
 * is too old or too big. Rolling leaves the handle null, so the next message opens a new file from
 * the manager.
 */
#include "app/Source/Common/Logging/QRNRollingFileSink.h"

#include "app/Source/Common/Logging/QRNConsole.h"

QRNRollingFileSink::QRNRollingFileSink(std::shared_ptr<QRNLogFileManager> manager)
    : manager_(std::move(manager)) {}

QRNRollingFileSink::~QRNRollingFileSink() {
  if (file_) std::fclose(file_);
}

bool QRNRollingFileSink::openFile() {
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

void QRNRollingFileSink::logMessage(const QRNLogMessage& message) {
  if (!formatter_ || !formatter_->formatLogMessage(message, line_)) return;
  if (file_ && std::chrono::steady_clock::now() - opened_ >= rollingFrequency_) rollLogFile();
  if (!file_ && !openFile()) return;
  if (line_.empty() || line_.back() != '\n') line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
    QRNConsoleLine("cannot write log file " + path_);
  }
  size_ += line_.size();
  // The size is checked after the write, so a line is never split: with a maximum of 100 bytes, 90
  // written and a line of 20, the file reaches 110 and then rolls.
  if (size_ >= maximumFileSize_) rollLogFile();
}

void QRNRollingFileSink::flush() {
  if (file_) std::fflush(file_);
}

void QRNRollingFileSink::rollLogFile() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  const std::string rolled = path_;
  path_.clear();
  manager_->logFileRolled(rolled);
}
