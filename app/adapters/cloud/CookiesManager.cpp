#include "app/adapters/cloud/CookiesManager.h"

#include "app/adapters/system/AdapterProcessState.h"
#include "app/ports/SecretStore.h"

QRNSharedCookieStorage& QRNSharedCookieStorage::shared() { return VelmoraAdapters::State().cookies; }

CookiesManager::CookiesManager(QRNSharedCookieStorage& storage, QRNSecretStore& secrets)
    : storage_(storage), secrets_(secrets) {}

void CookiesManager::setCookiesFromArchiver() {
  const std::optional<QByteArray> archive = secrets_.lookupSecret(QLatin1String(kArchiveKey));
  if (!archive) return;
  for (const QByteArray& line : archive->split('\n')) {
    if (line.isEmpty()) continue;
    for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line)) {
      storage_.insertCookie(cookie);
    }
  }
}

void CookiesManager::archiveCookies() {
  QByteArray archive;
  for (const QNetworkCookie& cookie : storage_.cookies()) {
    archive += cookie.toRawForm(QNetworkCookie::Full);
    archive += '\n';
  }
  secrets_.storeSecret(QLatin1String(kArchiveKey), archive);
}

void CookiesManager::deleteArchiveCookies() {
  for (const QNetworkCookie& cookie : storage_.cookies()) storage_.deleteCookie(cookie);
  secrets_.removeSecret(QLatin1String(kArchiveKey));
}
