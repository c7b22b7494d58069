#include "app/adapters/system/SingleInstanceGuard.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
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

// The running program may open a dialog for what it is handed (a rename
// question, say), whose event loop sees the sender's connection close and
// frees it: the hand-off must reach the program only after the connection's
// own handler has returned, never from inside it. Many hand-offs in a row,
// each answered by a "dialog".
TEST(SingleInstanceGuardTest, HandOffArrivesAfterTheConnectionsHandlerReturned) {
  TempFolder temp;
  const QString name = temp.file(QStringLiteral("instance"));
  SingleInstanceGuard running(name);
  ASSERT_TRUE(running.listen());
  SingleInstanceGuard second(name);
  auto* server = running.findChild<QLocalServer*>();
  ASSERT_NE(server, nullptr);

  // Connected after the guard's own handlers, so each runs once the
  // guard's have returned.
  bool handlerReturned = false;
  QSet<QLocalSocket*> watched;
  QObject::connect(server, &QLocalServer::newConnection, server, [&] {
    for (QLocalSocket* socket : server->findChildren<QLocalSocket*>()) {
      if (watched.contains(socket)) continue;
      watched.insert(socket);
      QObject::connect(socket, &QObject::destroyed, server, [&watched, socket] { watched.remove(socket); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [&] { handlerReturned = true; });
    }
  });

  constexpr int kHandOffs = 25;
  int received = 0;
  QEventLoop loop;
  const auto send = [&] {
    QTimer::singleShot(0, &second, [&] {
      EXPECT_TRUE(second.sendToRunningInstance({QStringLiteral("/home/u/part %1.stl").arg(received)}));
    });
  };
  QObject::connect(&running, &SingleInstanceGuard::filesReceived, &loop, [&](const QStringList& paths) {
    EXPECT_EQ(paths, QStringList{QStringLiteral("/home/u/part %1.stl").arg(received)});
    EXPECT_TRUE(handlerReturned) << "handed over from inside the connection's handler";
    handlerReturned = false;
    // The dialog: its own event loop, until every connection of the
    // running program is closed and what that posted has run.
    QEventLoop dialog;
    const auto closeWhenAllClosed = [&] {
      for (QLocalSocket* socket : server->findChildren<QLocalSocket*>()) {
        if (socket->state() != QLocalSocket::UnconnectedState) return;
      }
      QTimer::singleShot(0, &dialog, &QEventLoop::quit);
    };
    for (QLocalSocket* socket : server->findChildren<QLocalSocket*>()) {
      QObject::connect(socket, &QLocalSocket::disconnected, &dialog, closeWhenAllClosed);
    }
    closeWhenAllClosed();
    QTimer::singleShot(5000, &dialog, &QEventLoop::quit);
    dialog.exec();
    if (++received == kHandOffs) {
      loop.quit();
    } else {
      send();
    }
  });
  send();
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(received, kHandOffs);
}

}  // namespace
