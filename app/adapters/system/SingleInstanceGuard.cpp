#include "app/adapters/system/SingleInstanceGuard.h"

#include <QLocalSocket>
#include <QPointer>

namespace {
// A handed-over list is small; anything longer is not from our program.
constexpr qint64 kMaxMessageBytes = 1 << 20;
}  // namespace

SingleInstanceGuard::SingleInstanceGuard(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)), server_(this) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnection);
}

SingleInstanceGuard::~SingleInstanceGuard() { server_.close(); }

bool SingleInstanceGuard::sendToRunningInstance(const QStringList& paths, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray message;
  for (const QString& path : paths) message += path.toUtf8() + '\n';
  message += '\n';  // end of the list
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool SingleInstanceGuard::listen() {
  if (server_.listen(serverName_)) return true;
  // A socket left by a program that ended without closing it.
  QLocalServer::removeServer(serverName_);
  return server_.listen(serverName_);
}

void SingleInstanceGuard::acceptConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    QPointer<QLocalSocket> guarded(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, guarded, buffer] {
      if (!guarded) return;
      buffer->append(guarded->readAll());
      if (buffer->size() > kMaxMessageBytes) {
        guarded->abort();
        return;
      }
      if (!buffer->endsWith("\n\n") && *buffer != "\n") return;
      QStringList paths;
      for (const QByteArray& line : buffer->split('\n')) {
        if (!line.isEmpty()) paths.append(QString::fromUtf8(line));
      }
      buffer->clear();
      // Handed on once this handler has returned: a receiver may open a
      // dialog, whose event loop would close and free the socket under its
      // own handler.
      QMetaObject::invokeMethod(
          this, [this, paths] { emit filesReceived(paths); }, Qt::QueuedConnection);
    });
  }
}
