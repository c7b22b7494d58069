// How the Korvo 2's one connection is cut into messages and kept in order.
#include "connectivity/Source/QRNKorvo2MessageSplitter.h"
#include "connectivity/Source/QRNSharedLinkGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_korvo2_link_test {

namespace {

using VarEze::QRNKorvo2MessageSplitter;
using VarEze::QRNSharedLinkGate;
using namespace std::string_literals;

TEST(QRNKorvo2MessageSplitterTest, CutsChunksIntoMessages) {
  const std::string a = R"({"H":{"MT":2,"MM":15},"P":{}})";
  const std::string b = R"({"H":{"MT":2,"MM":16},"P":{}})";
  // The chunks are fed in order to one splitter, as separate reads from the connection would be;
  // messages lists everything that must come out over all of them.
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> messages;
  };
  // A message ends at its NUL, or without one as soon as the text received so far is complete. Cut
  // after nine bytes, the first piece is still open and has to wait. Braces inside strings don't
  // count, not even after an escaped quote. The last case closes as many brackets as it opens but
  // isn't valid JSON, so it waits for the NUL and comes out joined to the text that followed.
  const std::vector<Case> cases = {
      {"the greeting alone", {"*HELLO*"}, {}},
      {"greeting and message", {"*HELLO*" + a + '\0'}, {a}},
      {"two messages, each with its NUL", {a + '\0' + b + '\0'}, {a, b}},
      {"a message without a NUL", {a}, {a}},
      {"a message without a NUL, cut in two", {a.substr(0, 9), a.substr(9)}, {a}},
      {"a terminated message cut before its NUL",
       {a.substr(0, 9), a.substr(9) + '\0' + b.substr(0, 4), b.substr(4) + '\0'},
       {a, b}},
      {"a second greeting is taken as text", {"*HELLO*" + a + '\0', "*HELLO*" + b}, {a, b}},
      {"braces inside texts",
       {R"({"H":{"MT":2,"EM":"} ]\" {"},)", R"("P":{}})"},
       {R"({"H":{"MT":2,"EM":"} ]\" {"},"P":{}})"}},
      {"blanks after a message", {a + " \r\n"}, {a + " \r\n"}},
      {"a piece that only looks closed waits for its NUL", {"{]", "x}", b + '\0'}, {"{]x}" + b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNKorvo2MessageSplitter splitter;
    std::vector<std::string> messages;
    for (const std::string& chunk : c.chunks) {
      // The loop binds to a data member of the returned temporary, which keeps the whole result
      // alive until the loop ends.
      for (std::string& message : splitter.Feed(chunk).messages) messages.push_back(message);
    }
    EXPECT_EQ(messages, c.messages);
  }
}

TEST(QRNKorvo2MessageSplitterTest, GreetingIsReportedAndAnOverlongPieceDropped) {
  QRNKorvo2MessageSplitter splitter;
  const QRNKorvo2MessageSplitter::Result greeted = splitter.Feed("*HELLO*");
  EXPECT_TRUE(greeted.greeted);
  EXPECT_EQ(greeted.rest, "");

  // One byte more than the limit, and never closed, so it can only be dropped.
  const std::string garbage(QRNKorvo2MessageSplitter::kMaxOpenMessageBytes + 1, '{');
  EXPECT_TRUE(splitter.Feed(garbage).overflow);
  const std::string a = R"({"H":{"MT":2,"MM":15},"P":{}})";
  // Had any of the dropped braces been kept, this message would count as nested inside them and
  // would not come out.
  EXPECT_EQ(splitter.Feed(a).messages, std::vector<std::string>{a}) << "nothing of it stays";
}

// What any host answering on port 30308 can send: nesting deep enough to
// exhaust the stack of a recursive parser, whole or unfinished, and a piece
// that grows to the limit in small reads (scanned once, not parsed again at
// every read).
TEST(QRNKorvo2MessageSplitterTest, DeepOrSlowPiecesCostNoMoreThanTheirBytes) {
  const std::string run(300000, '[');
  {
    QRNKorvo2MessageSplitter splitter;
    // The same splitter gets a second run below, so the open piece is 600000 brackets deep without
    // ever being complete.
    EXPECT_TRUE(splitter.Feed("{\"P\":" + run).messages.empty());
    EXPECT_TRUE(splitter.Feed(run).messages.empty());
  }
  {
    QRNKorvo2MessageSplitter splitter;
    const std::string deep = "{\"P\":" + run + std::string(run.size(), ']') + "}";
    EXPECT_EQ(splitter.Feed(deep).messages, std::vector<std::string>{deep});
  }
  QRNKorvo2MessageSplitter splitter;
  EXPECT_TRUE(splitter.Feed("{").messages.empty());
  const std::string piece(64, '[');
  int overflows = 0;
  // Starts at 1 for the brace already fed. The loop ends with the read that takes the total past
  // the limit, so exactly one overflow is expected.
  std::size_t fed = 1;
  while (fed <= QRNKorvo2MessageSplitter::kMaxOpenMessageBytes) {
    const QRNKorvo2MessageSplitter::Result result = splitter.Feed(piece);
    fed += piece.size();
    EXPECT_TRUE(result.messages.empty());
    if (result.overflow) ++overflows;
  }
  EXPECT_EQ(overflows, 1);
}

// Gives the length as eight bytes, lowest first, which is how a file's size precedes its content.
// For 2048 the second byte is 8 and the others are 0.
std::string Length(std::uint64_t length) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  return bytes;
}

TEST(QRNSharedLinkGateTest, HoldsControlWhileAFileIsOwed) {
  struct Case {
    const char* what;
    std::vector<std::string> data;  // sent in this order
    bool busyAfter;
  };
  // The gate counts bytes and ignores how they are split into sends. A length of 2048 followed by
  // 1024 bytes leaves 1024 owed, so it is busy. Five bytes of a length keep it busy too, as the
  // size isn't known yet. In the last case the first file is complete, but the second has sent one
  // of its two bytes.
  const std::vector<Case> cases = {
      {"nothing sent", {}, false},
      {"length and every byte", {Length(5), "abcde"}, false},
      {"length, then part of the file", {Length(2048), std::string(1024, 'x')}, true},
      {"the length cut in two", {Length(3).substr(0, 5)}, true},
      {"length and file in one send", {Length(3) + "abc"}, false},
      {"an empty file", {Length(0)}, false},
      {"two files one after the other", {Length(1) + "a" + Length(2), "b"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNSharedLinkGate gate;
    for (const std::string& bytes : c.data) gate.DataSent(bytes);
    EXPECT_EQ(gate.Busy(), c.busyAfter);
  }

  QRNSharedLinkGate reserved;
  reserved.Reserve();
  EXPECT_TRUE(reserved.Busy()) << "a put about to start holds before its length";
  // The reservation ends with the file it was made for, and an empty file is complete once its
  // length is sent.
  reserved.DataSent(Length(0));
  EXPECT_FALSE(reserved.Busy());

  QRNSharedLinkGate gate;
  // Two of the four bytes are still owed, so both texts have to wait. The early TakeHeld returns
  // nothing but must not discard them: once "cd" completes the file, they come out in the order
  // they were held, and only once.
  gate.DataSent(Length(4) + "ab");
  gate.Hold("first");
  gate.Hold("second");
  EXPECT_TRUE(gate.TakeHeld().empty()) << "nothing leaves while bytes are owed";
  gate.DataSent("cd");
  EXPECT_EQ(gate.TakeHeld(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(gate.TakeHeld().empty());
}

}  // namespace

}  // namespace qrn_korvo2_link_test
