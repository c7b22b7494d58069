#include "app/adapters/cloud/OwedSecretRemovals.h"

#include "app/logging/QRNLogging.h"
#include "app/ports/SecretStore.h"
#include "app/ports/SettingsList.h"

OwedSecretRemovals::OwedSecretRemovals(SettingsList& settings, SecretStore& secrets)
    : settings_(settings), secrets_(secrets) {
  const QStringList keys = owed();
  if (keys.isEmpty()) return;
  QRNLogInfo(QStringLiteral("owedsecretremovals: removing %1 secrets an earlier run did not").arg(keys.size()));
  ask(keys);
}

QStringList OwedSecretRemovals::owed() const {
  return settings_.getVelmoraDataforKey(QLatin1String(kOwedKey)).toStringList();
}

void OwedSecretRemovals::remove(const QStringList& keys) {
  if (keys.isEmpty()) return;
  // Noted first: a run that ends before the service answers leaves the
  // note for the next.
  QStringList all = owed();
  for (const QString& key : keys) {
    if (!all.contains(key)) all.append(key);
  }
  settings_.saveVelmoraData(all, QLatin1String(kOwedKey));
  ask(keys);
}

void OwedSecretRemovals::ask(const QStringList& keys) {
  const std::uint64_t ask = ++asked_;
  for (const QString& key : keys) secrets_.removeSecret(key);
  secrets_.whenSaved(&lifetime_, [this, ask](bool kept) {
    // Every key noted was asked for before this answer; a later ask's
    // answer decides for what it noted since.
    if (!kept || ask != asked_) return;
    settings_.saveVelmoraData(QVariant(), QLatin1String(kOwedKey));
  });
}
