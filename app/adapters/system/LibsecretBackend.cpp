/*
 * Each operation makes one blocking libsecret call with the same schema and cancellable, and turns
 * a GError into the problem text and a false result. Values are encoded on the way in and decoded
 * on the way out. A missing entry is no failure: lookup then succeeds with nothing found.
 */
#include "app/adapters/system/LibsecretBackend.h"

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// The entry with a null name ends the attribute list. With no flags set, libsecret matches the
// schema's name as well as the key.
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

GCancellable* asCancellable(void* cancellable) { return static_cast<GCancellable*>(cancellable); }

// The service's message (never the secret); false when it failed.
bool succeeded(GError* error, QString& problem) {
  // Takes over the error and frees it, so callers must not use it afterwards.
  if (!error) return true;
  problem = QString::fromUtf8(error->message);
  g_error_free(error);
  return false;
}

}  // namespace

LibsecretBackend::LibsecretBackend() : cancellable_(g_cancellable_new()) {}

// Gives back the one reference the constructor received.
LibsecretBackend::~LibsecretBackend() { g_object_unref(asCancellable(cancellable_)); }

bool LibsecretBackend::store(const QString& key, const QByteArray& secret, QString& problem) {
  GError* error = nullptr;
  // libsecret takes a C string, which raw bytes holding a zero would cut short.
  const QByteArray encoded = secret.toBase64();
  // The attributes are name and value pairs ended by nullptr, which must stay last. The temporary
  // strings live until the call returns.
  const gboolean stored = secret_password_store_sync(
      velmoraSchema(), SECRET_COLLECTION_DEFAULT, ("Velmora Print " + key).toUtf8().constData(), encoded.constData(),
      asCancellable(cancellable_), &error, "key", key.toUtf8().constData(), nullptr);
  if (!succeeded(error, problem)) return false;
  // A dismissed prompt may leave the secret unstored without an error.
  if (!stored) problem = QStringLiteral("the secret service did not store the secret");
  return stored;
}

bool LibsecretBackend::lookup(const QString& key, std::optional<QByteArray>& found, QString& problem) {
  GError* error = nullptr;
  gchar* stored = secret_password_lookup_sync(velmoraSchema(), asCancellable(cancellable_), &error, "key",
                                              key.toUtf8().constData(), nullptr);
  if (!succeeded(error, problem)) return false;
  found.reset();
  // Null without an error means no such entry, and found stays empty.
  if (stored) {
    found = QByteArray::fromBase64(QByteArray(stored));
    secret_password_free(stored);
  }
  return true;
}

bool LibsecretBackend::clear(const QString& key, QString& problem) {
  GError* error = nullptr;
  // The returned flag only tells whether something was removed, so clearing an absent key counts
  // as success.
  secret_password_clear_sync(velmoraSchema(), asCancellable(cancellable_), &error, "key", key.toUtf8().constData(),
                             nullptr);
  return succeeded(error, problem);
}

// May come from another thread while a call blocks, as GCancellable allows.
void LibsecretBackend::cancel() { g_cancellable_cancel(asCancellable(cancellable_)); }
