// The login cookies: the shared cookie storage the web views and network
// clients use, and its archive kept between launches in the secret store
// under "MySavedCookies" (never in the user defaults).
#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include "app/ports/SecretStore.h"

class QRNSharedCookieStorage : public QNetworkCookieJar {
 public:
  static QRNSharedCookieStorage& shared();
  QList<QNetworkCookie> cookies() const { return allCookies(); }
  using QNetworkCookieJar::deleteCookie;
  using QNetworkCookieJar::insertCookie;
};

class CookiesManager {
 public:
  static constexpr const char* kArchiveKey = "MySavedCookies";

  CookiesManager(QRNSharedCookieStorage& storage, QRNSecretStore& secrets);

  // Puts every archived cookie into the shared storage.
  void setCookiesFromArchiver();
  // Archives the shared storage's cookies.
  void archiveCookies();
  // Deletes every cookie of the shared storage and the archive.
  void deleteArchiveCookies();

 private:
  QRNSharedCookieStorage& storage_;
  QRNSecretStore& secrets_;
};
