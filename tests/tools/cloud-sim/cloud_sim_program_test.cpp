// cloud-sim as a program: a second one on an address and port another
// holds exits at once instead of sharing the port, and one whose starter is
// gone stops by itself.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/lifeline/peer_lifeline.h"

namespace {

constexpr int kPatienceMs = 30000;

QStringList plainOn(const std::string& address, int port) {
  return {QStringLiteral("--address"), QString::fromStdString(address), QStringLiteral("--port"),
          QString::number(port), QStringLiteral("--plain")};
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
  first.start(QStringLiteral(CLOUD_SIM_PATH), plainOn(address, 0));
  QString output;
  const int port = readyPort(first, output);
  ASSERT_GT(port, 0) << output.toStdString();

  QProcess second;
  second.start(QStringLiteral(CLOUD_SIM_PATH), plainOn(address, port));
  ASSERT_TRUE(second.waitForFinished(kPatienceMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(second.exitCode(), 0);
  const std::string error = second.readAllStandardError().toStdString();
  EXPECT_NE(error.find("address in use"), std::string::npos) << error;
  EXPECT_FALSE(second.readAllStandardOutput().contains("ready"));

  // The same for a server a test starts in its own process.
  cloud_sim::CloudServer inProcess(cloud_sim::ServerOptions{address, port, {}, {}});
  std::string refused;
  EXPECT_FALSE(inProcess.start(refused));
  EXPECT_EQ(refused,
            "cannot listen on " + address + ":" + std::to_string(port) + ": address in use");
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
  program.start(QStringLiteral(CLOUD_SIM_PATH), plainOn(loopback_address::Unique(), 0));
  QString output;
  const bool ready = readyPort(program, output) > 0;
  close(ends[0]);
  close(ends[1]);
  ASSERT_TRUE(ready) << output.toStdString();

  ASSERT_TRUE(program.waitForFinished(kPatienceMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(program.readAllStandardOutput().contains("stopping on signal"));
}

}  // namespace
