// The process-wide registry of log sinks and the queue in front of them.
// Log calls come from any thread; one logging thread formats and writes them
// in call order. Error calls wait until their message is written, the others
// return at once. With no sink installed a log call does nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/logging/LogMessage.h"

class LogRegistry {
 public:
  static LogRegistry& shared();

  LogRegistry();
  ~LogRegistry();
  LogRegistry(const LogRegistry&) = delete;
  LogRegistry& operator=(const LogRegistry&) = delete;

  void addSink(std::shared_ptr<LogSink> sink);
  void removeSink(const std::shared_ptr<LogSink>& sink);
  // Writes what is queued, then forgets every sink.
  void removeAllSinks();
  bool hasSinks() const { return sinkCount_.load(std::memory_order_acquire) > 0; }

  void log(LogMessage message, bool synchronous);
  // Runs a task on the logging thread after everything queued before it.
  void runOnLoggingThread(std::function<void()> task);
  // Returns once everything queued so far is written and the sinks flushed.
  void flush();

 private:
  struct Entry {
    LogMessage message;
    std::function<void()> task;  // set for tasks, empty for messages
  };

  void enqueue(Entry entry, bool wait);
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Entry> queue_;
  std::uint64_t queued_ = 0;
  std::uint64_t written_ = 0;
  bool stopping_ = false;
  std::vector<std::shared_ptr<LogSink>> sinks_;  // guarded by mutex_
  std::atomic<int> sinkCount_{0};
  std::thread thread_;
};

// Builds a message from a call site and hands it to the shared registry.
void QRNLogWrite(int flag, const char* file, const char* function, int line, std::string text);
