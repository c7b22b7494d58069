// The desktop's secret service as the desktop secret store calls it: plain
// calls that may block for as long as the desktop asks the user something
// (to unlock a keyring, to choose a password for a new one). The store runs
// them one at a time on a worker thread of its own, never on the main one.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class SecretServiceBackend {
 public:
  virtual ~SecretServiceBackend() = default;
  // Each answers false, with what went wrong in `problem` (never the
  // secret), when the service failed. Worker thread.
  virtual bool store(const QString& key, const QByteArray& secret, QString& problem) = 0;
  virtual bool lookup(const QString& key, std::optional<QByteArray>& found, QString& problem) = 0;
  virtual bool clear(const QString& key, QString& problem) = 0;
  // Any thread, once: the call under way and every later one give up soon
  // (the store is ending).
  virtual void cancel() = 0;
};
