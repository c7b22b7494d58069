// One running program per user session: a second start hands the paths it
// was given to the running program over a local socket and ends. The
// socket lives in the user's runtime folder, so only the same user reaches
// it; paths travel as one UTF-8 line each.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class SingleInstanceGuard : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstanceGuard(QString serverName, QObject* parent = nullptr);
  ~SingleInstanceGuard() override;

  // Hands the paths to a running program; true when one took them.
  bool sendToRunningInstance(const QStringList& paths, int timeoutMs = 1000);
  // Becomes the running program; false when the socket cannot be made.
  bool listen();

 signals:
  // On the main thread, from its event loop (never from inside the
  // socket's own handler): paths a later start handed over.
  void filesReceived(const QStringList& paths);

 private:
  void acceptConnection();

  QString serverName_;
  QLocalServer server_;  // a child: its connections are the guard's descendants
};
