/*
 * Checks when QRNLogger writes a line and how the line is built from level word, tag and text. The
 * logger is used through static calls, so its on/off switch and threshold are shared by the tests
 * and each sets what it depends on. Lines are read back through a LogCapture, or from standard
 * output in the last test.
 */
#include "connectivity/Source/QRNLogger.h"

#include "tests/connectivity/Source/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_logger_test {

namespace {

using VarEze::LogLevel;
using VarEze::QRNLogger;

TEST(QRNLoggerTest, WritesNothingUntilEnabled) {
  log_capture::LogCapture capture;
  QRNLogger::DisableLogging(1);
  for (int level = 0; level <= 4; ++level) QRNLogger::LogToConsole(level, "Tag", "text");
  EXPECT_TRUE(capture.Lines().empty());

  // Any value but 1 turns the log on.
  QRNLogger::DisableLogging(2);
  QRNLogger::LogToConsole(2, "Tag", "text");
  // Exactly one line also shows that the five texts logged while the log was off were dropped, not
  // held back.
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(QRNLoggerTest, WritesLevelWordTagAndTextAtOrAboveThreshold) {
  struct Case {
    LogLevel threshold;
    int level;
    std::vector<std::string> expected;
  };
  // A level equal to the threshold is written, one below it is not. Levels 7 and -1 have no word
  // and are dropped even at the lowest threshold.
  const Case cases[] = {
      {LogLevel::Verbose, 0, {"VERBOSE QRNTag some text\n"}},
      {LogLevel::Verbose, 1, {"DEBUG QRNTag some text\n"}},
      {LogLevel::Verbose, 2, {"INFO QRNTag some text\n"}},
      {LogLevel::Verbose, 3, {"WARNING QRNTag some text\n"}},
      {LogLevel::Verbose, 4, {"ERROR QRNTag some text\n"}},
      {LogLevel::Warning, 2, {}},
      {LogLevel::Warning, 3, {"WARNING QRNTag some text\n"}},
      {LogLevel::Error, 3, {}},
      {LogLevel::Verbose, 7, {}},
      {LogLevel::Verbose, -1, {}},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture capture(c.threshold);
    QRNLogger::LogToConsole(c.level, "QRNTag", "some text");
    EXPECT_EQ(capture.Lines(), c.expected)
        << "threshold " << static_cast<int>(c.threshold) << ", level " << c.level;
  }
}

TEST(QRNLoggerTest, WritesToStandardOutputByDefault) {
  // With the lowest threshold, the switch alone decides which of the three texts appears.
  QRNLogger::SetLogLevel(LogLevel::Verbose);
  testing::internal::CaptureStdout();
  QRNLogger::LogToConsole(2, "QRNTag", "before");
  QRNLogger::DisableLogging(0);
  QRNLogger::LogToConsole(2, "QRNTag", "on");
  QRNLogger::DisableLogging(1);
  QRNLogger::LogToConsole(2, "QRNTag", "after");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "INFO QRNTag on\n");
}

}  // namespace

}  // namespace qrn_logger_test
