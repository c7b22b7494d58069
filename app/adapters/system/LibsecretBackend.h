// The secret service reached through libsecret's blocking calls (they run
// on the desktop secret store's worker thread). Secrets are kept Base64
// encoded under the schema "com.dralvik.Velmora.Secret", attribute "key".
#pragma once

#include "app/adapters/system/SecretServiceBackend.h"

class LibsecretBackend : public SecretServiceBackend {
 public:
  LibsecretBackend();
  ~LibsecretBackend() override;
  LibsecretBackend(const LibsecretBackend&) = delete;
  LibsecretBackend& operator=(const LibsecretBackend&) = delete;

  bool store(const QString& key, const QByteArray& secret, QString& problem) override;
  bool lookup(const QString& key, std::optional<QByteArray>& found, QString& problem) override;
  bool clear(const QString& key, QString& problem) override;
  void cancel() override;

 private:
  // A GCancellable: cancelled once, it ends the call under way and every
  // later one at once.
  void* cancellable_;
};
