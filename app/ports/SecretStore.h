// Where secrets live (login cookies, tokens): never in the settings list,
// the object store, the user defaults or a log. Any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual void storeSecret(const QString& key, const QByteArray& secret) = 0;
  virtual std::optional<QByteArray> lookupSecret(const QString& key) = 0;
  virtual void removeSecret(const QString& key) = 0;
};
