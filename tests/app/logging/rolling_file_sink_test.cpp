/*
 * Checks the rolling file sink against real files in a temporary folder: which lines are written,
 * when a new file is started and which old files are kept. The manager double notes the path of
 * each archived file, so a test can compare the sink's rolls with what lies on disk.
 */
#include "app/logging/RollingFileSink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/logging/LogFormatters.h"
#include "tests/app/temp_folder.h"

namespace {

class RecordingManager : public LogFileManager {
 public:
  using LogFileManager::LogFileManager;
  void didRollAndArchiveLogFile(const std::string& path) override { rolled.push_back(path); }
  std::vector<std::string> rolled;
};

LogMessage line(int flag, const std::string& text) {
  LogMessage message;
  message.flag = flag;
  message.text = text;
  message.timestamp = std::chrono::system_clock::now();
  return message;
}

QByteArray contentOf(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // A file that cannot be opened reads as empty, so a check for expected text fails instead of
  // stopping the program.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RollingFileSinkTest, WritesFileLinesAndDropsVerbose) {
  TempFolder folder;
  auto manager = std::make_shared<RecordingManager>(folder.path().toStdString());
  RollingFileSink sink(manager);
  sink.setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_T"));
  sink.logMessage(line(QRNLogFlagInfo, "first\nsecond"));
  sink.logMessage(line(QRNLogFlagVerbose, "never written"));
  sink.logMessage(line(QRNLogFlagError, "third"));
  sink.flush();
  const QByteArray text = contentOf(sink.currentLogFilePath());
  // The two-line message gives two prefixes and the error one more, which makes 3; the verbose
  // message adds none.
  EXPECT_EQ(text.count("<22>"), 3) << text.constData();
  EXPECT_TRUE(text.contains("MAC_T: INFO second\n"));
  EXPECT_TRUE(text.contains("MAC_T: ERROR third\n"));
  EXPECT_FALSE(text.contains("never written"));
}

TEST(RollingFileSinkTest, RollsAtTheSizeLimitAndKeepsOnlyTheNewestFiles) {
  TempFolder folder;
  auto manager = std::make_shared<RecordingManager>(folder.path().toStdString());
  manager->setMaximumNumberOfLogFiles(3);
  RollingFileSink sink(manager);
  sink.setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_T"));
  sink.setMaximumFileSize(200);  // about three lines per file
  for (int i = 0; i < 30; ++i) sink.logMessage(line(QRNLogFlagInfo, "message number " + std::to_string(i)));
  sink.flush();

  // A line here is 58 or 59 bytes, so a file takes three or four of them around the 200 limit.
  // Thirty lines then need at least eight files, well above the five rolls asked for.
  EXPECT_GE(manager->rolled.size(), 5u);
  const std::vector<LogFileInfo> files = manager->sortedLogFileInfos();
  ASSERT_EQ(files.size(), 3u);
  // Newest first: the current file holds the last message, and only it is
  // not archived.
  EXPECT_EQ(files[0].filePath, sink.currentLogFilePath());
  EXPECT_FALSE(files[0].isArchived);
  EXPECT_TRUE(files[1].isArchived);
  EXPECT_TRUE(contentOf(files[0].filePath).contains("message number 29\n"));
  // The extra 80 bytes leave room for one whole line past the limit, for example 236 bytes after
  // four lines of 59.
  for (const LogFileInfo& info : files) EXPECT_LE(contentOf(info.filePath).size(), 200 + 80);
}

TEST(RollingFileSinkTest, RollingArchivesTheCurrentFileAndTheNextLineStartsANewOne) {
  TempFolder folder;
  auto manager = std::make_shared<RecordingManager>(folder.path().toStdString());
  RollingFileSink sink(manager);
  sink.setFormatter(std::make_shared<QRNLogFileFormatter>("MAC_T"));
  sink.rollLogFile();  // nothing open yet: nothing to archive
  EXPECT_TRUE(manager->rolled.empty());
  sink.logMessage(line(QRNLogFlagInfo, "before"));
  // Taken while the file is still current, to be compared with the archived path and with the file
  // that follows.
  const std::string first = sink.currentLogFilePath();
  sink.rollLogFile();
  ASSERT_EQ(manager->rolled, std::vector<std::string>{first});
  // Read without a flush, so rolling itself must have put the line on disk.
  EXPECT_TRUE(contentOf(first).contains("INFO before\n"));
  sink.logMessage(line(QRNLogFlagInfo, "after"));
  EXPECT_NE(sink.currentLogFilePath(), first);
  EXPECT_EQ(manager->sortedLogFileInfos().size(), 2u);
}

}  // namespace
