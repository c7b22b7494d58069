/*
 * Checks the form of the log's lines and the masking of secrets in them. A LogCapture set up
 * before the calls collects what KorvoitLogf and KorvoitLog emit, and the tests then look at the
 * collected lines. MessageOf strips the date, program and process number, so that a comparison
 * needs no clock or pid.
 */
#include "korvoit/base/KeyText.h"
#include "korvoit/job/KorvoitLog.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using reader_fixture::LogCapture;

// The message of a line "yyyy-mm-dd hh:mm:ss.mmm program[pid] message\n";
// empty when the line has another form.
std::string MessageOf(const std::string& line) {
  // In this pattern a 'd' stands for one digit and other characters for themselves, the closing
  // space included.
  const std::string stamp = "dddd-dd-dd dd:dd:dd.ddd ";
  if (line.size() <= stamp.size() || line.back() != '\n') return {};
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (stamp[i] == 'd' ? !digit : line[i] != stamp[i]) return {};
  }
  // With no '[' the second search starts at npos and finds nothing, so both results can be tested
  // together.
  const std::size_t open = line.find('[', stamp.size());
  const std::size_t close = line.find("] ", open);
  if (open == std::string::npos || open == stamp.size() || close == std::string::npos ||
      close == open + 1)
    return {};
  for (std::size_t i = open + 1; i < close; ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return {};
  // The 3 taken off are "] " and the final newline.
  return line.substr(close + 2, line.size() - close - 3);
}

TEST(KorvoitLog, OneDatedLinePerMessage) {
  LogCapture log;
  KorvoitLogf("importing configuration from %s", "/a/b.xml");
  KorvoitLog("first\nsecond\r\n");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(MessageOf(log.lines()[0]), "importing configuration from /a/b.xml") << log.lines()[0];
  EXPECT_EQ(MessageOf(log.lines()[1]), "first second") << log.lines()[1];
}

TEST(KorvoitLog, NeverShowsKeyMaterial) {
  LogCapture log;
  const std::string keyText = KorvoitKeyText();
  const std::string key = KorvoitCipherKey();
  KorvoitLog("text " + keyText + " key " + key + " again " + keyText);
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_EQ(line.find(keyText), std::string::npos) << line;
  EXPECT_EQ(line.find(key), std::string::npos) << line;
  EXPECT_NE(line.find("text ******** key ******** again ********"), std::string::npos) << line;
}

}  // namespace
