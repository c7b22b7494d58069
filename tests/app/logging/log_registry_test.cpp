/*
 * Checks the order in which the log registry delivers messages: a call that asks to wait returns
 * only once the queue is written, and each thread's messages keep their order when several threads
 * log at once.
 */
#include "app/logging/LogRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/logging/QRNLogging.h"
#include "tests/app/log_capture.h"

namespace {

TEST(LogRegistryTest, ErrorCallReturnsOnlyAfterEveryEarlierMessageIsWritten) {
  struct SlowSink : LogSink {
    void logMessage(const LogMessage& message) override {
      // Slows the writing so that a queue builds up: 20 messages need at least 40 ms, and a call
      // that returned early would leave fewer than 21 texts.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(mutex);
      texts.push_back(message.text);
    }
    std::mutex mutex;
    std::vector<std::string> texts;
  };
  auto sink = std::make_shared<SlowSink>();
  LogRegistry registry;
  registry.addSink(sink);
  for (int i = 0; i < 20; ++i) {
    LogMessage message;
    message.flag = QRNLogFlagInfo;
    message.text = "info " + std::to_string(i);
    registry.log(message, false);
  }
  LogMessage error;
  error.flag = QRNLogFlagError;
  error.text = "error";
  registry.log(error, true);
  std::lock_guard lock(sink->mutex);
  ASSERT_EQ(sink->texts.size(), 21u);
  EXPECT_EQ(sink->texts.front(), "info 0");
  EXPECT_EQ(sink->texts.back(), "error");
}

// "t<thread> <count>", appended piece by piece: GCC 12 at -O3 warns falsely of
// an overlapping copy in "t" + std::to_string(thread).
std::string ThreadLine(int thread, int count) {
  std::string text = "t";
  text += std::to_string(thread);
  text += ' ';
  text += std::to_string(count);
  return text;
}

TEST(LogRegistryTest, CallsFromManyThreadsKeepEachThreadsOrder) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) QRNLogInfo(ThreadLine(t, i));
    });
  }
  for (auto& thread : threads) thread.join();
  int next[4] = {0, 0, 0, 0};
  int seen = 0;
  for (const LogMessage& message : capture.messages()) {
    // The shared registry may carry other lines, so only those starting with t count. The thread
    // number is one digit, which is why index 1 is enough.
    if (message.text[0] != 't') continue;
    const int t = message.text[1] - '0';
    // next[t] is the count due from thread t: after "t2 4" it is 5, so "t2 5" must follow.
    EXPECT_EQ(message.text, ThreadLine(t, next[t]));
    ++next[t];
    ++seen;
  }
  EXPECT_EQ(seen, 400);
}

}  // namespace
