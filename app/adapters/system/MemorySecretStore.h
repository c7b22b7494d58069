// Secrets in process memory, for this session only: the store where the
// session has no secret service, and the service's stand-in where it fails.
// It answers as every secret store does (later, in the order asked), on the
// thread it was made on; whenSaved always says nothing was kept, since
// nothing here outlasts the run.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <optional>

#include "app/adapters/system/SecretAnswers.h"
#include "app/ports/SecretStore.h"

class MemorySecretStore : public SecretStore {
 public:
  void storeSecret(const QString& key, const QByteArray& secret) override;
  void lookupSecret(const QString& key, QObject* context, Found found) override;
  void removeSecret(const QString& key) override;
  void whenSaved(QObject* context, std::function<void(bool kept)> done) override;

  // What is kept now, at once (any thread).
  std::optional<QByteArray> secretNow(const QString& key) const;

 private:
  mutable std::mutex mutex_;
  std::map<QString, QByteArray> secrets_;
  SecretAnswers answers_;
};
