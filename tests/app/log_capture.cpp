#include "tests/app/log_capture.h"

#include "app/Source/Common/Logging/QRNLogRegistry.h"

class LogCapture::Sink : public QRNLogSink {
 public:
  void logMessage(const QRNLogMessage& message) override {
    std::lock_guard lock(mutex);
    messages.push_back(message);
  }
  mutable std::mutex mutex;
  std::vector<QRNLogMessage> messages;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  QRNLogRegistry::shared().addSink(sink_);
}

LogCapture::~LogCapture() { QRNLogRegistry::shared().removeSink(sink_); }

std::vector<QRNLogMessage> LogCapture::messages() const {
  QRNLogRegistry::shared().flush();
  std::lock_guard lock(sink_->mutex);
  return sink_->messages;
}

bool LogCapture::contains(int flag, const std::string& text) const {
  for (const QRNLogMessage& message : messages()) {
    if (message.flag == flag && message.text.find(text) != std::string::npos) return true;
  }
  return false;
}
