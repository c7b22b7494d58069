// Where secrets live: the desktop's secret service (libsecret) when the
// session has one, else process memory for this session only. Secrets never
// go to the settings list, the object store, user defaults or a log.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/ports/SecretStore.h"

// The process's store (kept in the adapters' state record).
SecretStore& sharedSecretStore();
// The secret service when a session bus is there, else memory.
std::unique_ptr<SecretStore> makeSecretStoreForSession();

class MemorySecretStore : public SecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override;
  std::optional<QByteArray> lookupSecret(const QString& key) override;
  void removeSecret(const QString& key) override;

 private:
  std::mutex mutex_;
  std::map<QString, QByteArray> secrets_;
};

// The secret service, falling back to memory for good after its first
// failure (no service, locked keyring, ...).
class DesktopSecretStore : public SecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override;
  std::optional<QByteArray> lookupSecret(const QString& key) override;
  void removeSecret(const QString& key) override;

 private:
  bool serviceFailed(const char* operation, void* error);

  MemorySecretStore memory_;
  bool useMemory_ = false;
};
