// The application log's set-up: console, system log and a rolling file log
// whose archived files go to the hosted log service. Nothing installs these
// sinks at launch; configureWithPort is there for a build that wants them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "app/logging/LogFormatters.h"
#include "app/logging/LogSinks.h"
#include "app/logging/RollingFileSink.h"

class QRNLogFileUploader;
namespace QRNLogging {
struct LoggingState;
}

class QRNLog {
 public:
  // The log service's host. None is configured, so the uploader stays off.
  static constexpr const char* kDefaultServiceHost = "";
  // A new file every 24 hours or 1 MiB, at most 100 files kept.
  static constexpr std::uint64_t kMaximumFileSize = 1024 * 1024;
  static constexpr std::chrono::seconds kRollingFrequency{24 * 60 * 60};
  static constexpr std::size_t kMaximumNumberOfLogFiles = 100;

  static QRNLog& instance();

  // Installs the sinks (once) and starts an upload. The log files lie in
  // logsDirectory (AS/Logs when empty).
  void configureWithPort(std::uint16_t port, const std::string& host = kDefaultServiceHost,
                         const std::string& logsDirectory = std::string());
  // Removes the sinks again (tests, and a clean end).
  void reset();

  // Asks the file logger to roll its current file; the archived file then
  // reaches the uploader.
  void uploadLogs();
  void dumpLogFilesToConsole();

  std::shared_ptr<RollingFileSink> fileLogger() const;
  std::shared_ptr<QRNLogFileFormatter> logFileFormatter() const;
  std::shared_ptr<QRNLogFileUploader> uploader() const;

 private:
  friend struct QRNLogging::LoggingState;  // the one instance lives there
  QRNLog() = default;

  mutable std::mutex mutex_;
  std::shared_ptr<ConsoleSink> console_;
  std::shared_ptr<SyslogSink> syslog_;
  std::shared_ptr<RollingFileSink> fileLogger_;
  std::shared_ptr<QRNLogFileFormatter> logFileFormatter_;
  std::shared_ptr<QRNLogFileUploader> uploader_;
};
