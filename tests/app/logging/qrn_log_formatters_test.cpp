/*
 * Checks how the two log formatters turn a message into text. The file formatter repeats its full
 * prefix for each line of the text and refuses verbose messages, while the console formatter
 * writes one prefix and leaves line breaks in place. Messages carry a fixed time so that the
 * output can be compared exactly, and the last test covers the device identifier.
 */
#include "app/logging/LogFormatters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

// 2024-03-05T07:08:09.123Z
LogMessage messageAt(int flag, std::string text) {
  LogMessage message;
  message.flag = flag;
  message.text = std::move(text);
  message.timestamp = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709622489123LL));
  return message;
}

TEST(QRNLogFileFormatterTest, EachTextLineBecomesOneSyslogLineWithTheFullPrefix) {
  QRNLogFileFormatter formatter("MAC_TEST");
  std::string out;
  ASSERT_TRUE(formatter.formatLogMessage(messageAt(QRNLogFlagInfo, "one\ntwo\nthree"), out));
  EXPECT_EQ(out,
            "<22>2024-03-05T07:08:09.123Z MAC_TEST: INFO one\n"
            "<22>2024-03-05T07:08:09.123Z MAC_TEST: INFO two\n"
            "<22>2024-03-05T07:08:09.123Z MAC_TEST: INFO three\n");
}

TEST(QRNLogFileFormatterTest, LevelWordsAndVerboseDropped) {
  struct Case {
    int flag;
    const char* word;  // null: dropped
  };
  // The flag 3 stands for none of the named levels: the file formatter words it UNKNOWN, the
  // console formatter DEBUG.
  const Case cases[] = {{QRNLogFlagError, "ERROR"}, {QRNLogFlagWarning, "WARN"},  {QRNLogFlagInfo, "INFO"},
                        {QRNLogFlagDebug, "DEBUG"}, {QRNLogFlagVerbose, nullptr}, {3, "UNKNOWN"}};
  QRNLogFileFormatter formatter("MAC_X");
  for (const Case& c : cases) {
    std::string out;
    const bool kept = formatter.formatLogMessage(messageAt(c.flag, "text"), out);
    if (!c.word) {
      // A refused message is reported by the false result alone; what out then holds is not
      // checked.
      EXPECT_FALSE(kept) << c.flag;
      continue;
    }
    ASSERT_TRUE(kept) << c.flag;
    EXPECT_NE(out.find(std::string("MAC_X: ") + c.word + " text\n"), std::string::npos) << out;
  }
}

TEST(QRNLogConsoleFormatterTest, LevelWordsAndWholeText) {
  struct Case {
    int flag;
    const char* word;
  };
  const Case cases[] = {{QRNLogFlagError, "ERROR"}, {QRNLogFlagWarning, "WARN"},    {QRNLogFlagInfo, "INFO"},
                        {QRNLogFlagDebug, "DEBUG"}, {QRNLogFlagVerbose, "VERBOSE"}, {3, "DEBUG"}};
  QRNLogConsoleFormatter formatter;
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(formatter.formatLogMessage(messageAt(c.flag, "a\nb"), out));
    // Only the milliseconds are pinned, so the pattern does not depend on the time zone used for
    // the date and hour.
    const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.123 %1: a\\nb$").arg(QLatin1String(c.word)));
    EXPECT_TRUE(form.match(QString::fromStdString(out)).hasMatch()) << out;
  }
}

TEST(QRNLogFileFormatterTest, DeviceIdentifierIsStableAndDoesNotShowTheMachineId) {
  const std::string id = QRNLogFileFormatter::getDeviceIdentifier();
  EXPECT_EQ(id, QRNLogFileFormatter::getDeviceIdentifier());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(id.rfind("MAC_", 0), 0u);
  QFile machineId(QStringLiteral("/etc/machine-id"));
  // The stricter checks need the raw id to compare with, so they run only where this file can be
  // read.
  if (machineId.open(QIODevice::ReadOnly)) {
    const QByteArray raw = machineId.readAll().trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^MAC_[0-9A-F]{16}$")).match(QString::fromStdString(id)).hasMatch())
        << id;
    EXPECT_EQ(QString::fromStdString(id).indexOf(QString::fromLatin1(raw.left(8)), 0, Qt::CaseInsensitive), -1);
  }
}

}  // namespace
