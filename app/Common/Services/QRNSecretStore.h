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

class QRNSecretStore {
 public:
  virtual ~QRNSecretStore() = default;
  virtual void storeSecret(const QString& key, const QByteArray& secret) = 0;
  virtual std::optional<QByteArray> lookupSecret(const QString& key) = 0;
  virtual void removeSecret(const QString& key) = 0;

  // The process's store: the secret service when a session bus is there.
  static QRNSecretStore& shared();
};

class QRNMemorySecretStore : public QRNSecretStore {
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
class QRNDesktopSecretStore : public QRNSecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override;
  std::optional<QByteArray> lookupSecret(const QString& key) override;
  void removeSecret(const QString& key) override;

 private:
  bool serviceFailed(const char* operation, void* error);

  QRNMemorySecretStore memory_;
  bool useMemory_ = false;
};
