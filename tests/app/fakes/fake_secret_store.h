// Test double of the secret store: secrets in a map.
#pragma once

#include <QMap>

#include "app/ports/SecretStore.h"

class FakeSecretStore : public SecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override { secrets.insert(key, secret); }
  std::optional<QByteArray> lookupSecret(const QString& key) override {
    if (!secrets.contains(key)) return std::nullopt;
    return secrets.value(key);
  }
  void removeSecret(const QString& key) override { secrets.remove(key); }

  QMap<QString, QByteArray> secrets;
};
