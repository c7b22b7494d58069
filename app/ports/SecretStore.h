// Where secrets live (login cookies, tokens): never in the settings list,
// the object store, the user defaults or a log. The desktop's secret
// service may take long to answer (it may ask the user to unlock a keyring
// or to choose a password for a new one), so no call waits for it: each
// returns at once, and answers come later, on the thread that asked (one
// that runs an event loop), exactly once unless their `context` is gone by
// then. The calls are carried out, and answered, in the order they were
// made: a lookup sees every store and removal asked for before it.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

class SecretStore {
 public:
  // A lookup's answer: the secret, or none when nothing is stored.
  using Found = std::function<void(const std::optional<QByteArray>&)>;

  virtual ~SecretStore() = default;
  virtual void storeSecret(const QString& key, const QByteArray& secret) = 0;
  virtual void lookupSecret(const QString& key, QObject* context, Found found) = 0;
  virtual void removeSecret(const QString& key) = 0;
  // `done` runs once every store and removal asked for before has been
  // carried out, told whether the secret service kept them all: `kept` is
  // false where any went to memory instead (no service, the service
  // failed, its prompt was dismissed), which lasts for this run only.
  virtual void whenSaved(QObject* context, std::function<void(bool kept)> done) = 0;
};
