// Test double of the secret store: secrets in a map, every answer given at
// once (within the call); what it holds counts as kept by the service
// unless `keeps` is unset.
#pragma once

#include <QMap>

#include "app/ports/SecretStore.h"

class FakeSecretStore : public SecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override { secrets.insert(key, secret); }
  void lookupSecret(const QString& key, QObject*, Found found) override {
    found(secrets.contains(key) ? std::optional<QByteArray>(secrets.value(key)) : std::nullopt);
  }
  void removeSecret(const QString& key) override { secrets.remove(key); }
  void whenSaved(QObject*, std::function<void(bool kept)> done) override {
    if (done) done(keeps);
  }

  QMap<QString, QByteArray> secrets;
  bool keeps = true;
};
