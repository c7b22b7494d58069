// Sinks for the console (standard error, optionally coloured by level) and
// for the system log (syslog(3)).
#pragma once

#include <cstdio>
#include <memory>

#include "app/Source/Common/Logging/QRNLogMessage.h"

class QRNConsoleSink : public QRNLogSink {
 public:
  explicit QRNConsoleSink(std::FILE* stream = stderr);
  void setFormatter(std::shared_ptr<QRNLogFormatter> formatter) { formatter_ = std::move(formatter); }
  // Colours apply only when the stream is a terminal.
  void setColorsEnabled(bool enabled);
  void logMessage(const QRNLogMessage& message) override;
  void flush() override;

 private:
  std::FILE* stream_;
  std::shared_ptr<QRNLogFormatter> formatter_;
  bool colors_ = false;
  std::string line_;
};

class QRNSyslogSink : public QRNLogSink {
 public:
  QRNSyslogSink();
  ~QRNSyslogSink() override;
  void setFormatter(std::shared_ptr<QRNLogFormatter> formatter) { formatter_ = std::move(formatter); }
  void logMessage(const QRNLogMessage& message) override;

 private:
  std::shared_ptr<QRNLogFormatter> formatter_;
  std::string line_;
};
