// Test support: a sink that keeps every log message while it is installed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/logging/LogMessage.h"

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  // Messages so far (after the queue has been written).
  std::vector<LogMessage> messages() const;
  // Whether a message at the flag contains the text.
  bool contains(int flag, const std::string& text) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};
