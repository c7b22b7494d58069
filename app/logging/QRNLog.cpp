/*
 * Sets up the application log and takes it down again: console, system log and rolling files
 * become sinks of the shared registry. configureWithPort() builds them under mutex_, and later
 * calls copy the pointers out under the same lock and work without it. uploadLogs() itself only
 * queues a roll of the log file on the logging thread.
 */
#include "app/logging/QRNLog.h"

#include <fstream>
#include <sstream>

#include "app/logging/ConsoleOutput.h"
#include "app/logging/LoggingState.h"
#include "app/logging/QRNLogFileUploader.h"
#include "app/logging/QRNLogging.h"
#include "platform/Foundation/ApplicationSupport.h"

QRNLog& QRNLog::instance() { return QRNLogging::State().log; }

void QRNLog::configureWithPort(std::uint16_t port, const std::string& host, const std::string& logsDirectory) {
  {
    std::lock_guard lock(mutex_);
    // fileLogger_ doubles as the configured flag, so a second call changes nothing, not even the
    // port, until reset() clears it.
    if (fileLogger_) return;  // configured already
    LogRegistry& registry = LogRegistry::shared();
    auto consoleFormatter = std::make_shared<QRNLogConsoleFormatter>();
    console_ = std::make_shared<ConsoleSink>();
    console_->setColorsEnabled(true);
    console_->setFormatter(consoleFormatter);
    registry.addSink(console_);
    syslog_ = std::make_shared<SyslogSink>();
    syslog_->setFormatter(consoleFormatter);
    registry.addSink(syslog_);

    logFileFormatter_ = std::make_shared<QRNLogFileFormatter>();
    const std::string folder = logsDirectory.empty() ? Foundation::ApplicationSupportPath("Logs") : logsDirectory;
    uploader_ = std::make_shared<QRNLogFileUploader>(folder, host, port);
    uploader_->setMaximumNumberOfLogFiles(kMaximumNumberOfLogFiles);
    fileLogger_ = std::make_shared<RollingFileSink>(uploader_);
    fileLogger_->setFormatter(logFileFormatter_);
    fileLogger_->setRollingFrequency(kRollingFrequency);
    fileLogger_->setMaximumFileSize(kMaximumFileSize);
    registry.addSink(fileLogger_);
  }
  // Outside the lock, because uploadLogs() takes mutex_ itself through fileLogger().
  QRNLogInfo("===== QRNLog starting up with port " + std::to_string(port) + " =====");
  uploadLogs();
}

void QRNLog::reset() {
  // This waits for the logging thread to write out the queue, so it runs before mutex_ is taken.
  LogRegistry::shared().removeAllSinks();
  std::lock_guard lock(mutex_);
  console_.reset();
  syslog_.reset();
  fileLogger_.reset();
  logFileFormatter_.reset();
  uploader_.reset();
}

void QRNLog::uploadLogs() {
  // The queued task holds its own reference, so the sink stays alive even if reset() runs before
  // the roll.
  std::shared_ptr<RollingFileSink> sink = fileLogger();
  if (!sink) return;
  // The roll runs on the logging thread, after the lines logged before it.
  LogRegistry::shared().runOnLoggingThread([sink] { sink->rollLogFile(); });
}

void QRNLog::dumpLogFilesToConsole() {
  std::shared_ptr<QRNLogFileUploader> manager = uploader();
  if (!manager) return;
  for (const LogFileInfo& info : manager->sortedLogFileInfos()) {
    std::ifstream in(info.filePath, std::ios::binary);
    if (!in) {
      QRNConsoleLine("error reading " + info.filePath + ": cannot open the file");
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file goes out in one call, so other QRNConsoleLine calls cannot land in the middle
    // of it; an empty file gives a blank line.
    QRNConsoleLine(text.str());
  }
}

std::shared_ptr<RollingFileSink> QRNLog::fileLogger() const {
  std::lock_guard lock(mutex_);
  return fileLogger_;
}
std::shared_ptr<QRNLogFileFormatter> QRNLog::logFileFormatter() const {
  std::lock_guard lock(mutex_);
  return logFileFormatter_;
}
std::shared_ptr<QRNLogFileUploader> QRNLog::uploader() const {
  std::lock_guard lock(mutex_);
  return uploader_;
}
