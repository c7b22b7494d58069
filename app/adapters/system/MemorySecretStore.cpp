/*
 * Keeps the secrets in a map under a mutex and sends its answers through the same queue as other
 * stores. The lock is released before an answer is delivered, so a callback may call the store
 * again.
 */
#include "app/adapters/system/MemorySecretStore.h"

void MemorySecretStore::storeSecret(const QString& key, const QByteArray& secret) {
  std::lock_guard lock(mutex_);
  secrets_[key] = secret;
}

std::optional<QByteArray> MemorySecretStore::secretNow(const QString& key) const {
  std::lock_guard lock(mutex_);
  const auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  // Copied while the lock is held, so later changes do not reach the caller.
  return it->second;
}

void MemorySecretStore::lookupSecret(const QString& key, QObject* context, Found found) {
  // Read now, answered later: what is stored after this call is not seen.
  answers_.deliver(
      SecretAnswers::make(context, [found = std::move(found), secret = secretNow(key)] { found(secret); }));
}

void MemorySecretStore::removeSecret(const QString& key) {
  std::lock_guard lock(mutex_);
  secrets_.erase(key);
}

void MemorySecretStore::whenSaved(QObject* context, std::function<void(bool kept)> done) {
  answers_.deliver(SecretAnswers::make(context, [done = std::move(done)] {
    if (done) done(false);
  }));
}
