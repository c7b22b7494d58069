#include "app/logging/QRNLogFileUploader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QUdpSocket>

#include "app/logging/LogRegistry.h"
#include "app/logging/QRNLog.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"

namespace {

// A log service on loopback: collects the datagrams it gets.
class LoopbackLogService {
 public:
  // A port of its own: no other socket may share it (Qt's default lets one
  // that asks for sharing in).
  LoopbackLogService() { EXPECT_TRUE(socket_.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress)); }
  std::uint16_t port() const { return socket_.localPort(); }
  // Waits (bounded) until at least count datagrams came in.
  QList<QByteArray> receive(int count, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (received_.size() < count && timer.elapsed() < timeoutMs) {
      socket_.waitForReadyRead(50);
      while (socket_.hasPendingDatagrams()) {
        QByteArray datagram(static_cast<int>(socket_.pendingDatagramSize()), '\0');
        socket_.readDatagram(datagram.data(), datagram.size());
        received_.append(datagram);
      }
    }
    return received_;
  }

 private:
  QUdpSocket socket_;
  QList<QByteArray> received_;
};

std::string writeLogFile(const TempFolder& folder, const char* name, const QByteArray& text) {
  const QString path = folder.file(QString::fromLatin1(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path.toStdString();
}

TEST(QRNLogFileUploaderTest, SendsOneDatagramPerLineOnceAndMarksTheFile) {
  LoopbackLogService service;
  TempFolder folder;
  writeLogFile(folder, "velmora-print 2024-01-01T00-00-00.000Z.log", "alpha\nbeta\ngamma\n");
  QRNLogFileUploader uploader(folder.path().toStdString(), "127.0.0.1", service.port());
  ASSERT_TRUE(uploader.waitForReachabilityCheck());

  uploader.uploadLogs();
  uploader.waitUntilIdle();
  // Three lines and the empty piece after the last line break.
  const QList<QByteArray> got = service.receive(4);
  EXPECT_EQ(got, (QList<QByteArray>{"alpha", "beta", "gamma", ""}));
  const std::vector<LogFileInfo> files = uploader.sortedLogFileInfos();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(QRNLogFileUploader::isLogFileUploaded(files[0]));

  uploader.uploadLogs();  // already sent: nothing goes out again
  uploader.waitUntilIdle();
  EXPECT_EQ(service.receive(5, 300).size(), 4);

  QRNLogFileUploader::setLogFileUploaded(files[0], false);
  EXPECT_FALSE(QRNLogFileUploader::isLogFileUploaded(files[0]));
}

TEST(QRNLogFileUploaderTest, WithoutAReachableHostNothingIsSent) {
  LogCapture capture;
  TempFolder folder;
  writeLogFile(folder, "velmora-print 2024-01-01T00-00-00.000Z.log", "secret-free line\n");
  QRNLogFileUploader uploader(folder.path().toStdString(), "", 9);
  EXPECT_FALSE(uploader.waitForReachabilityCheck());
  uploader.uploadLogs();
  EXPECT_FALSE(uploader.isUploading());
  EXPECT_TRUE(capture.contains(QRNLogFlagInfo, "log uploader not uploading logs because cannot reach"));
  EXPECT_FALSE(QRNLogFileUploader::isLogFileUploaded(uploader.sortedLogFileInfos().at(0)));
}

TEST(QRNLogTest, ConfiguredLogRollsItsFileAndTheServiceGetsTheStartLine) {
  LoopbackLogService service;
  TempFolder folder;
  QRNLog& log = QRNLog::instance();
  log.configureWithPort(service.port(), "127.0.0.1", folder.path().toStdString());
  ASSERT_TRUE(log.uploader()->waitForReachabilityCheck());
  // The start-up roll may have reached the uploader before the host was
  // resolved: ask again, as the next archive notification would.
  LogRegistry::shared().flush();
  log.uploader()->uploadLogs();
  log.uploader()->waitUntilIdle();
  const QList<QByteArray> got = service.receive(2);
  bool startLine = false;
  for (const QByteArray& datagram : got) {
    startLine =
        startLine || (datagram.startsWith("<22>") && datagram.contains(": INFO ===== QRNLog starting up with port " +
                                                                       QByteArray::number(service.port()) + " ====="));
  }
  EXPECT_TRUE(startLine);
  EXPECT_EQ(log.fileLogger()->logFileManager().maximumNumberOfLogFiles(), 100u);
  log.reset();
}

}  // namespace
