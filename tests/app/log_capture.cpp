/*
 * Gathers log messages for tests through a sink that is registered with the shared registry for as
 * long as a LogCapture lives.
 */
#include "tests/app/log_capture.h"

#include "app/logging/LogRegistry.h"

class LogCapture::Sink : public LogSink {
 public:
  void logMessage(const LogMessage& message) override {
    std::lock_guard lock(mutex);
    messages.push_back(message);
  }
  mutable std::mutex mutex;
  std::vector<LogMessage> messages;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { LogRegistry::shared().addSink(sink_); }

LogCapture::~LogCapture() { LogRegistry::shared().removeSink(sink_); }

std::vector<LogMessage> LogCapture::messages() const {
  // Flush before locking: writing queued messages takes the same mutex in logMessage, so waiting
  // here with it held could deadlock.
  LogRegistry::shared().flush();
  std::lock_guard lock(sink_->mutex);
  return sink_->messages;
}

bool LogCapture::contains(int flag, const std::string& text) const {
  for (const LogMessage& message : messages()) {
    if (message.flag == flag && message.text.find(text) != std::string::npos) return true;
  }
  return false;
}
