/*
 * Tests that log messages reach a sink completely and in order, first through a registry with a
 * deliberately slow sink, then through the logging calls of four threads at once.
 */
#include "app/Source/Common/Logging/QRNLogRegistry.h"

#include <gtest/gtest.h>

#include <thread>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "tests/app/log_capture.h"

namespace {

TEST(QRNLogRegistryTest, ErrorCallReturnsOnlyAfterEveryEarlierMessageIsWritten) {
  struct SlowSink : QRNLogSink {
    void logMessage(const QRNLogMessage& message) override {
      // Makes writing slower than handing messages over, so a call that did not wait would return
      // with messages still missing.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::lock_guard lock(mutex);
      texts.push_back(message.text);
    }
    std::mutex mutex;
    std::vector<std::string> texts;
  };
  auto sink = std::make_shared<SlowSink>();
  QRNLogRegistry registry;
  registry.addSink(sink);
  for (int i = 0; i < 20; ++i) {
    QRNLogMessage message;
    message.flag = QRNLogFlagInfo;
    message.text = "info " + std::to_string(i);
    registry.log(message, false);
  }
  QRNLogMessage error;
  error.flag = QRNLogFlagError;
  error.text = "error";
  // The sink is read right after this call with no other wait, so the call itself has to do the
  // waiting.
  registry.log(error, true);
  std::lock_guard lock(sink->mutex);
  ASSERT_EQ(sink->texts.size(), 21u);
  EXPECT_EQ(sink->texts.front(), "info 0");
  EXPECT_EQ(sink->texts.back(), "error");
}

TEST(QRNLogRegistryTest, CallsFromManyThreadsKeepEachThreadsOrder) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) QRNLogInfo("t" + std::to_string(t) + " " + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  // The next number expected from each thread; threads may interleave freely, but each one's own
  // must run from 0 to 99.
  int next[4] = {0, 0, 0, 0};
  int seen = 0;
  for (const QRNLogMessage& message : capture.messages()) {
    if (message.text[0] != 't') continue;
    const int t = message.text[1] - '0';
    EXPECT_EQ(message.text, "t" + std::to_string(t) + " " + std::to_string(next[t]));
    ++next[t];
    ++seen;
  }
  // 4 threads times 100 messages, so none is lost.
  EXPECT_EQ(seen, 400);
}

}  // namespace
