/*
 * Queues log messages and tasks from any thread and lets one thread work through them in order.
 * enqueue() numbers each entry and run() counts the finished ones, which is how a caller can wait
 * for its own entry. The mutex guards the queue, the counters and the sink list, but is released
 * while sinks and tasks run, so these may log themselves.
 */
#include "app/logging/LogRegistry.h"

#include <algorithm>

#include "app/logging/LoggingState.h"

LogRegistry& LogRegistry::shared() { return QRNLogging::State().registry; }

// The thread starts here and uses the other members at once, so thread_ must stay the last one
// declared.
LogRegistry::LogRegistry() : thread_([this] { run(); }) {}

LogRegistry::~LogRegistry() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LogRegistry::addSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
  sinkCount_.store(static_cast<int>(sinks_.size()), std::memory_order_release);
}

void LogRegistry::removeSink(const std::shared_ptr<LogSink>& sink) {
  flush();
  std::lock_guard lock(mutex_);
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
  sinkCount_.store(static_cast<int>(sinks_.size()), std::memory_order_release);
}

void LogRegistry::removeAllSinks() {
  flush();
  std::lock_guard lock(mutex_);
  sinks_.clear();
  sinkCount_.store(0, std::memory_order_release);
}

void LogRegistry::log(LogMessage message, bool synchronous) {
  if (!hasSinks()) return;
  enqueue(Entry{std::move(message), {}}, synchronous);
}

void LogRegistry::runOnLoggingThread(std::function<void()> task) { enqueue(Entry{{}, std::move(task)}, false); }

void LogRegistry::flush() {
  if (std::this_thread::get_id() == thread_.get_id()) return;  // a sink's own call
  enqueue(Entry{{},
                [this] {
                  // The list is copied so that a sink's flush() may log, which takes mutex_ again.
                  std::vector<std::shared_ptr<LogSink>> sinks;
                  {
                    std::lock_guard lock(mutex_);
                    sinks = sinks_;
                  }
                  for (auto& sink : sinks) sink->flush();
                }},
          true);
}

void LogRegistry::enqueue(Entry entry, bool wait) {
  // A sink that logs from the logging thread must not wait for itself.
  if (std::this_thread::get_id() == thread_.get_id()) wait = false;
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(entry));
  // With 7 entries queued before, the ticket is 8 and the wait ends once written_ reaches 8.
  const std::uint64_t ticket = ++queued_;
  wake_.notify_one();
  if (wait) done_.wait(lock, [&] { return written_ >= ticket; });
}

void LogRegistry::run() {
  std::deque<Entry> batch;
  std::vector<std::shared_ptr<LogSink>> sinks;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Stopping ends the loop only with an empty queue, so entries queued before it are still
      // written.
      if (queue_.empty() && stopping_) return;
      batch.swap(queue_);
      // A sink added during a batch gets messages from the next batch on.
      sinks = sinks_;
    }
    for (Entry& entry : batch) {
      if (entry.task) {
        entry.task();
      } else {
        for (auto& sink : sinks) sink->logMessage(entry.message);
      }
    }
    {
      std::lock_guard lock(mutex_);
      // Counted per batch: a waiter for entry 8 in a batch of 6 to 10 wakes after 10 is done.
      written_ += batch.size();
    }
    done_.notify_all();
    batch.clear();
  }
}

void QRNLogWrite(int flag, const char* file, const char* function, int line, std::string text) {
  LogRegistry& registry = LogRegistry::shared();
  if (!registry.hasSinks()) return;
  LogMessage message;
  message.flag = flag;
  message.timestamp = std::chrono::system_clock::now();
  message.text = std::move(text);
  message.file = file;
  message.function = function;
  message.line = line;
  registry.log(std::move(message), flag == QRNLogFlagError);
}
