// Sinks for the console (standard error, optionally coloured by level) and
// for the system log (syslog(3)).
#pragma once

#include <cstdio>
#include <memory>

#include "app/logging/LogMessage.h"

class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* stream = stderr);
  void setFormatter(std::shared_ptr<LogFormatter> formatter) { formatter_ = std::move(formatter); }
  // Colours apply only when the stream is a terminal.
  void setColorsEnabled(bool enabled);
  void logMessage(const LogMessage& message) override;
  void flush() override;

 private:
  std::FILE* stream_;
  std::shared_ptr<LogFormatter> formatter_;
  bool colors_ = false;
  std::string line_;
};

class SyslogSink : public LogSink {
 public:
  SyslogSink();
  ~SyslogSink() override;
  void setFormatter(std::shared_ptr<LogFormatter> formatter) { formatter_ = std::move(formatter); }
  void logMessage(const LogMessage& message) override;

 private:
  std::shared_ptr<LogFormatter> formatter_;
  std::string line_;
};
