#include "app/adapters/system/SingleInstanceGuard.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "tests/app/temp_folder.h"

namespace {

TEST(SingleInstanceGuardTest, SecondStartHandsItsPathsToTheRunningProgram) {
  TempFolder temp;
  const QString name = temp.file(QStringLiteral("instance"));
  SingleInstanceGuard running(name);
  SingleInstanceGuard second(name);
  EXPECT_FALSE(second.sendToRunningInstance({QStringLiteral("/x/a.stl")}, 200));  // nobody listens yet
  ASSERT_TRUE(running.listen());

  QStringList received;
  QEventLoop loop;
  QObject::connect(&running, &SingleInstanceGuard::filesReceived, &loop, [&](const QStringList& paths) {
    received = paths;
    loop.quit();
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  const QStringList paths{QStringLiteral("/home/u/a b.stl"), QStringLiteral("/home/u/\u00e9t\u00e9.korvo3")};
  // The sender blocks until written; the running side reads in its loop.
  QTimer::singleShot(0, &second, [&] { EXPECT_TRUE(second.sendToRunningInstance(paths)); });
  loop.exec();
  EXPECT_EQ(received, paths);
}

}  // namespace
