/*
 * These tests check how a byte stream is cut into messages that end in a NUL byte. Each feed
 * reports the state of the stream's tail: complete, still open, or overflowed. Finished messages
 * collect inside the framer until they are taken out, which also empties the collection, while an
 * open tail stays behind for the next feed.
 */
#include "connectivity/Source/QRNControlMessageFramer.h"

#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_control_message_framer_test {

namespace {

using VarEze::QRNControlMessageFramer;
using namespace std::string_literals;

constexpr int kOpen = QRNControlMessageFramer::kOpen;
constexpr int kComplete = QRNControlMessageFramer::kComplete;

// Chunks fed one after the other; after each, the result of the feed and
// the messages taken out right then.
struct Step {
  std::string chunk;
  // Describes the tail only, not whether messages are ready: "C\0D" gives kOpen because of the D,
  // although "ABC" can already be taken.
  int result;
  std::vector<std::string> taken;
};

TEST(QRNControlMessageFramerTest, CutsTheStreamAtNulBytes) {
  // The s suffix keeps the NUL bytes, where a plain literal would end at the first one. Empty
  // messages survive only between others: "A\0\0B\0" gives A, an empty message and B, while
  // "A\0\0" gives just A and a lone NUL gives nothing.
  const std::vector<std::vector<Step>> cases = {
      {{"A\0B\0"s, kComplete, {"A", "B"}}},
      // A message cut in two by TCP, and one cut in three.
      {{"AB"s, kOpen, {}}, {"C\0D"s, kOpen, {"ABC"}}, {"\0"s, kComplete, {"D"}}},
      {{"\0"s, kComplete, {}}},
      {{"A\0\0B\0"s, kComplete, {"A", "", "B"}}},
      {{"A\0\0"s, kComplete, {"A"}}},
      {{"{\"a\":1"s, kOpen, {}},
       {"}"s, kOpen, {}},
       {"\0{"s, kOpen, {"{\"a\":1}"}},
       {"}\0"s, kComplete, {"{}"}}},
  };
  for (const std::vector<Step>& steps : cases) {
    // Each case needs its own framer, since an open tail would run on into the next case.
    QRNControlMessageFramer framer("Test", "Handed over: ");
    for (const Step& step : steps) {
      EXPECT_EQ(framer.UpdateRecvDataAndVerifyCompletion(step.chunk), step.result)
          << testing::PrintToString(step.chunk);
      EXPECT_EQ(framer.GetReceivedDataBuffer(), step.taken) << testing::PrintToString(step.chunk);
    }
  }
}

TEST(QRNControlMessageFramerTest, KeepsCompleteMessagesUntilAskedAndLogsTheHandOver) {
  log_capture::LogCapture capture;
  QRNControlMessageFramer framer("Test", "Handed over: ");
  EXPECT_EQ(framer.UpdateRecvDataAndVerifyCompletion("A\0B\0C"s), kOpen);
  EXPECT_EQ(framer.UpdateRecvDataAndVerifyCompletion("D"s), kOpen);
  EXPECT_EQ(framer.GetReceivedDataBuffer(), (std::vector<std::string>{"A", "B"}));
  // Only messages that were handed over are logged, each behind the prefix given to the
  // constructor; the open "CD" is absent.
  EXPECT_EQ(capture.Texts(VarEze::LogLevel::Info),
            (std::vector<std::string>{"Handed over: A", "Handed over: B"}));
  EXPECT_EQ(framer.UpdateRecvDataAndVerifyCompletion("\0"s), kComplete);
  EXPECT_EQ(framer.GetReceivedDataBuffer(), (std::vector<std::string>{"CD"}));
}

TEST(QRNControlMessageFramerTest, DropsAnUnterminatedMessagePastOneMebibyte) {
  log_capture::LogCapture capture;
  QRNControlMessageFramer framer("Test", "");
  const std::string block(64 * 1024, 'x');
  int result = kOpen;
  std::size_t fed = 0;
  // Sixteen blocks of 65536 bytes make exactly one mebibyte, which is still allowed, and the
  // seventeenth overflows. The <= lets that last block be fed, and it also ends the loop if no
  // overflow is ever reported.
  while (result == kOpen && fed <= QRNControlMessageFramer::kMaxOpenMessageBytes) {
    result = framer.UpdateRecvDataAndVerifyCompletion(block);
    fed += block.size();
  }
  EXPECT_EQ(result, QRNControlMessageFramer::kOverflow);
  EXPECT_EQ(fed, QRNControlMessageFramer::kMaxOpenMessageBytes + block.size());
  EXPECT_EQ(capture.Problems().size(), 1u);

  // The framer starts afresh: the next message is whole on its own.
  EXPECT_EQ(framer.UpdateRecvDataAndVerifyCompletion("tail\0{}\0"s), kComplete);
  EXPECT_EQ(framer.GetReceivedDataBuffer(), (std::vector<std::string>{"tail", "{}"}));
}

}  // namespace

}  // namespace qrn_control_message_framer_test
