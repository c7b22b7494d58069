/*
 * Both sinks let their formatter turn a message into a line, then write it to a stdio stream or to
 * syslog. Without a formatter, or when it drops the message, nothing is written. line_ is reused
 * without a lock, since one thread makes the calls.
 */
#include "app/logging/LogSinks.h"

#include <syslog.h>
#include <unistd.h>

ConsoleSink::ConsoleSink(std::FILE* stream) : stream_(stream) {}

// isatty keeps escape codes out of output redirected to a file or pipe.
void ConsoleSink::setColorsEnabled(bool enabled) { colors_ = enabled && isatty(fileno(stream_)); }

void ConsoleSink::logMessage(const LogMessage& message) {
  if (!formatter_ || !formatter_->formatLogMessage(message, line_)) return;
  const char* color = nullptr;
  if (colors_) {
    switch (message.flag) {
      case QRNLogFlagError:
        color = "\x1b[31m";
        break;
      case QRNLogFlagWarning:
        color = "\x1b[33m";
        break;
      default:
        break;
    }
  }
  if (color) std::fputs(color, stream_);
  std::fwrite(line_.data(), 1, line_.size(), stream_);
  if (color) std::fputs("\x1b[0m", stream_);
  std::fputc('\n', stream_);
}

void ConsoleSink::flush() { std::fflush(stream_); }

SyslogSink::SyslogSink() { openlog("velmora-print", LOG_PID, LOG_USER); }

SyslogSink::~SyslogSink() { closelog(); }

void SyslogSink::logMessage(const LogMessage& message) {
  if (!formatter_ || !formatter_->formatLogMessage(message, line_)) return;
  int priority = LOG_DEBUG;
  switch (message.flag) {
    case QRNLogFlagError:
      priority = LOG_ERR;
      break;
    case QRNLogFlagWarning:
      priority = LOG_WARNING;
      break;
    case QRNLogFlagInfo:
      priority = LOG_INFO;
      break;
    default:
      break;
  }
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  syslog(priority, "%s", line_.c_str());
}
