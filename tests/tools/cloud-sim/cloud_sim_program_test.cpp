// cloud-sim as a program: a second one on an address and port another
// holds exits at once instead of sharing the port (started in the
// background, it says it did not start and writes no log and no pid file),
// and one whose starter is gone stops by itself. However it ends, the folder
// of the certificate it made is gone.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "platform/lifeline/peer_lifeline.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/cloud_server.h"

namespace {

constexpr int kPatienceMs = 30000;

QStringList on(const std::string& address, int port) {
  return {QStringLiteral("--address"), QString::fromStdString(address), QStringLiteral("--port"),
          QString::number(port)};
}

// The folder of the certificate the program made, from its "certificate
// PATH" line.
QString certificateFolder(const QString& output) {
  for (const QString& line : output.split(u'\n')) {
    if (line.startsWith(QStringLiteral("certificate "))) {
      return QFileInfo(line.mid(QStringLiteral("certificate ").size())).absolutePath();
    }
  }
  return {};
}

// Reads the program's output until it says "ready" or ends; the port it
// listens on, or 0.
int readyPort(QProcess& program, QString& output) {
  while (!output.contains(QStringLiteral("ready\n")) && program.state() != QProcess::NotRunning) {
    if (!program.waitForReadyRead(kPatienceMs)) break;
    output += QString::fromUtf8(program.readAllStandardOutput());
  }
  for (const QString& line : output.split(u'\n')) {
    if (line.startsWith(QStringLiteral("listening "))) {
      return line.section(u':', -1).section(u'/', 0, 0).toInt();
    }
  }
  return 0;
}

TEST(CloudSimProgramTest, ASecondServerOnATakenAddressExitsSayingAddressInUse) {
  ASSERT_TRUE(peer_lifeline::holdForChildren());
  const std::string address = loopback_address::Unique();
  QProcess first;
  first.start(QStringLiteral(CLOUD_SIM_PATH), on(address, 0));
  QString output;
  const int port = readyPort(first, output);
  ASSERT_GT(port, 0) << output.toStdString();
  const QString firstFolder = certificateFolder(output);
  ASSERT_FALSE(firstFolder.isEmpty()) << output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(firstFolder + QStringLiteral("/cloud-sim.key")));

  // In the background, with the files it would write once ready.
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  QProcess second;
  second.setWorkingDirectory(files.path());
  second.start(
      QStringLiteral(CLOUD_SIM_PATH),
      on(address, port) + QStringList{QStringLiteral("--background"), QStringLiteral("--log"),
                                      QStringLiteral("second.log"), QStringLiteral("--pid-file"),
                                      QStringLiteral("second.pid")});
  ASSERT_TRUE(second.waitForFinished(kPatienceMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  const std::string error = second.readAllStandardError().toStdString();
  EXPECT_NE(error.find("address in use"), std::string::npos) << error;
  EXPECT_NE(error.find("did not start"), std::string::npos) << error;
  const QString secondOutput = QString::fromUtf8(second.readAllStandardOutput());
  EXPECT_FALSE(secondOutput.contains(QStringLiteral("ready")));
  EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{});
  const QString secondFolder = certificateFolder(secondOutput);
  EXPECT_FALSE(secondFolder.isEmpty()) << secondOutput.toStdString();
  EXPECT_FALSE(QFileInfo::exists(secondFolder)) << secondFolder.toStdString();

  // The same for a server a test starts in its own process.
  cloud_sim::CloudServer inProcess(cloud_sim::ServerOptions{address, port, {}, {}});
  std::string refused;
  EXPECT_FALSE(inProcess.start(refused));
  EXPECT_EQ(refused,
            "cannot listen on " + address + ":" + std::to_string(port) + ": address in use");

  first.terminate();
  ASSERT_TRUE(first.waitForFinished(kPatienceMs));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(firstFolder)) << firstFolder.toStdString();
}

// Its starter's end, seen as any end of the starter's is: the last write
// end of the lifeline closes.
TEST(CloudSimProgramTest, StopsWhenItsStarterIsGone) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFD, 0), 0);  // the read end is handed on
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QLatin1String(peer_lifeline::kVariable), QString::number(ends[0]));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(CLOUD_SIM_PATH), on(loopback_address::Unique(), 0));
  QString output;
  const bool ready = readyPort(program, output) > 0;
  close(ends[0]);
  close(ends[1]);
  ASSERT_TRUE(ready) << output.toStdString();
  const QString folder = certificateFolder(output);
  ASSERT_FALSE(folder.isEmpty()) << output.toStdString();

  ASSERT_TRUE(program.waitForFinished(kPatienceMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardOutput().contains("stopping on signal"));
  EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

}  // namespace
