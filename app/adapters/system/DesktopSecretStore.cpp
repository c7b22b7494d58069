#include "app/adapters/system/DesktopSecretStore.h"

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <cstdlib>

#include "app/adapters/system/AdapterProcessState.h"
#include "app/logging/QRNLogging.h"

namespace {

const SecretSchema* velmoraSchema() {
  static const SecretSchema schema = {
      "com.dralvik.Velmora.Secret",
      SECRET_SCHEMA_NONE,
      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

bool sessionBusAvailable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

}  // namespace

SecretStore& sharedSecretStore() { return *VelmoraAdapters::State().secrets; }

std::unique_ptr<SecretStore> makeSecretStoreForSession() {
  if (sessionBusAvailable()) return std::make_unique<DesktopSecretStore>();
  return std::make_unique<MemorySecretStore>();
}

void MemorySecretStore::storeSecret(const QString& key, const QByteArray& secret) {
  std::lock_guard lock(mutex_);
  secrets_[key] = secret;
}

std::optional<QByteArray> MemorySecretStore::lookupSecret(const QString& key) {
  std::lock_guard lock(mutex_);
  const auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

void MemorySecretStore::removeSecret(const QString& key) {
  std::lock_guard lock(mutex_);
  secrets_.erase(key);
}

bool DesktopSecretStore::serviceFailed(const char* operation, void* rawError) {
  GError* error = static_cast<GError*>(rawError);
  if (!error) return false;
  // The message names the service's problem, never the secret.
  QRNLogWarn(QStringLiteral("qrnsecretstore: %1 failed, keeping secrets in memory: %2")
                 .arg(QLatin1String(operation), QString::fromUtf8(error->message)));
  g_error_free(error);
  useMemory_ = true;
  return true;
}

void DesktopSecretStore::storeSecret(const QString& key, const QByteArray& secret) {
  if (!useMemory_) {
    GError* error = nullptr;
    const QByteArray encoded = secret.toBase64();
    secret_password_store_sync(velmoraSchema(), SECRET_COLLECTION_DEFAULT,
                               ("Velmora Print " + key).toUtf8().constData(), encoded.constData(), nullptr, &error,
                               "key", key.toUtf8().constData(), nullptr);
    if (!serviceFailed("store", error)) return;
  }
  memory_.storeSecret(key, secret);
}

std::optional<QByteArray> DesktopSecretStore::lookupSecret(const QString& key) {
  if (!useMemory_) {
    GError* error = nullptr;
    gchar* found =
        secret_password_lookup_sync(velmoraSchema(), nullptr, &error, "key", key.toUtf8().constData(), nullptr);
    if (!serviceFailed("lookup", error)) {
      if (!found) return std::nullopt;
      const QByteArray secret = QByteArray::fromBase64(QByteArray(found));
      secret_password_free(found);
      return secret;
    }
  }
  return memory_.lookupSecret(key);
}

void DesktopSecretStore::removeSecret(const QString& key) {
  if (!useMemory_) {
    GError* error = nullptr;
    secret_password_clear_sync(velmoraSchema(), nullptr, &error, "key", key.toUtf8().constData(), nullptr);
    serviceFailed("clear", error);
  }
  memory_.removeSecret(key);
}
