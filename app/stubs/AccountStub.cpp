/*
 * Answers login and logout requests with a modal notice, while the cookie calls work on the shared
 * cookie storage and on the archive CookiesManager reaches through the secret store.
 */
#include "app/stubs/AccountStub.h"

#include <QCoreApplication>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/adapters/cloud/LogoutCookies.h"
#include "app/ports/Alerts.h"

void AccountStub::tellNotAvailable() {
  AlertRequest request;
  request.style = AlertRequest::Style::Informational;
  request.message = QCoreApplication::translate("AccountStub", "Signing in is not available in this version.");
  request.buttons = {QCoreApplication::translate("AccountStub", "OK")};
  alerts_.runModal(request);
}

void AccountStub::loginUsingCUWebview() { tellNotAvailable(); }

// The flag is ignored: whichever value is passed, no cookie is removed here.
void AccountStub::logoutWithClearData(bool) { tellNotAvailable(); }

void AccountStub::restoreLoginCookies() {
  CookiesManager(QRNSharedCookieStorage::shared(), secrets_).setCookiesFromArchiver();
}

void AccountStub::deleteLoginCookies() {
  QRNSharedCookieStorage& storage = QRNSharedCookieStorage::shared();
  for (const QNetworkCookie& cookie : storage.cookies()) storage.deleteCookie(cookie);
  // The archive has to go too, or a later restoreLoginCookies() could bring the deleted cookies
  // back.
  CookiesManager(storage, secrets_).deleteArchiveCookies();
}

void AccountStub::clearCookiesAfterLogout() {
  QRNSharedCookieStorage& storage = QRNSharedCookieStorage::shared();
  removeAllCookiesOnLogout(storage);
  CookiesManager(storage, secrets_).deleteArchiveCookies();
}
