/*
 * Holds the cookies that web views and network clients share, and saves them as text in the secret
 * store. Cookies inserted or deleted through the jar's overrides are signalled for mirrors to pass
 * to their browsers, while those a browser reports change the jar without that echo. A restore
 * looks up the archive, inserts its cookies and answers only after the last waiting mirror has
 * settled. Archiving writes the jar's present cookies back under the same key.
 */
#include "app/adapters/cloud/CookiesManager.h"

#include <QPointer>
#include <QScopedValueRollback>

#include <utility>

#include "app/adapters/cloud/LogoutCookies.h"
#include "app/adapters/system/AdapterProcessState.h"
#include "app/ports/SecretStore.h"

SharedCookieStore& SharedCookieStore::shared() { return VelmoraAdapters::State().cookies; }

bool SharedCookieStore::insertCookie(const QNetworkCookie& cookie) {
  const bool inserted = QNetworkCookieJar::insertCookie(cookie);
  // The base jar refuses an expired cookie but first drops the stored one through the virtual
  // deleteCookie, so such an insert signals a deletion and no insertion.
  if (inserted) emit cookieInserted(cookie);
  return inserted;
}

bool SharedCookieStore::deleteCookie(const QNetworkCookie& cookie) {
  const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
  if (deleted && !replacingForBrowser_) emit cookieDeleted(cookie);
  return deleted;
}

void SharedCookieStore::browserAddedCookie(const QNetworkCookie& cookie) {
  // The jar replaces a cookie by deleting the one it had first: the
  // browser has replaced it already, and must not hear of a deletion.
  const QScopedValueRollback<bool> replacing(replacingForBrowser_, true);
  QNetworkCookieJar::insertCookie(cookie);
}

// Goes to the base class directly, since the override would send the deletion back to the
// browsers.
void SharedCookieStore::browserRemovedCookie(const QNetworkCookie& cookie) { QNetworkCookieJar::deleteCookie(cookie); }

void SharedCookieStore::setMirrorWaiting(const QObject* mirror, bool waiting) {
  if (waiting) {
    waitingMirrors_.insert(mirror);
    return;
  }
  // remove() is false for a mirror that was not waiting, so a repeated report cannot release the
  // waiters again.
  if (!waitingMirrors_.remove(mirror) || !waitingMirrors_.isEmpty()) return;
  // Each waiter's cookies are in the browsers now. One that inserts more
  // and waits again is among the next ones.
  for (const Waiter& waiter : std::exchange(waiters_, {})) {
    // A dead context and a context that was null from the start both read as null here; `guarded`
    // tells them apart, and only the dead one drops the call.
    if (!waiter.guarded || waiter.context) waiter.settled();
  }
}

void SharedCookieStore::whenMirrorsSettled(QObject* context, std::function<void()> settled) {
  if (waitingMirrors_.isEmpty()) {
    settled();
    return;
  }
  waiters_.push_back({context, context != nullptr, std::move(settled)});
}

CookiesManager::CookiesManager(SharedCookieStore& storage, SecretStore& secrets)
    : storage_(storage), secrets_(secrets) {}

void CookiesManager::setCookiesFromArchiver(QObject* context, std::function<void()> restored) {
  QPointer<QObject> asker(context);
  secrets_.lookupSecret(QLatin1String(kArchiveKey), &lifetime_,
                        [this, asker, guarded = context != nullptr,
                         restored = std::move(restored)](const std::optional<QByteArray>& archive) {
                          // Without an archive nothing is inserted, but the caller is still
                          // answered below.
                          if (archive) {
                            for (const QByteArray& line : archive->split('\n')) {
                              // archiveCookies() ends each cookie with a newline, so the split
                              // leaves an empty last piece.
                              if (line.isEmpty()) continue;
                              for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line))
                                storage_.insertCookie(cookie);
                            }
                          }
                          // The browsers take the cookies later on: a page asked
                          // for once this has answered must carry them.
                          storage_.whenMirrorsSettled(&lifetime_, [asker, guarded, restored] {
                            if (restored && (!guarded || asker)) restored();
                          });
                        });
}

void CookiesManager::archiveCookies() {
  const QList<QNetworkCookie> cookies = storage_.cookies();
  if (cookies.isEmpty()) return;
  QByteArray archive;
  for (const QNetworkCookie& cookie : cookies) {
    // The full form carries domain, path and expiry, which parseCookies() needs to rebuild the
    // cookie.
    archive += cookie.toRawForm(QNetworkCookie::Full);
    archive += '\n';
  }
  secrets_.storeSecret(QLatin1String(kArchiveKey), archive);
}

void CookiesManager::deleteArchiveCookies() {
  // cookies() returns a list of its own, so deleting from the jar does not disturb the loop.
  for (const QNetworkCookie& cookie : storage_.cookies()) storage_.deleteCookie(cookie);
  secrets_.removeSecret(QLatin1String(kArchiveKey));
}

// The leading :: picks the free function; without it the name would find this member.
void CookiesManager::removeAllCookiesOnLogout() { ::removeAllCookiesOnLogout(storage_); }

void CookiesManager::removeLoginCookies() { ::removeLoginCookies(storage_); }
