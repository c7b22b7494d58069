// The login cookies: the shared cookie storage the web views and network
// clients use, and its archive kept between launches in the secret store
// under "MySavedCookies" (never in the user defaults or a log).
#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

#include "app/ports/LoginCookies.h"
#include "app/ports/SecretStore.h"

// The cookie storage every web view of the application mirrors. Changes
// made here (not those a mirror reports) are announced, so the mirror can
// carry them to its browser. A browser takes the cookies it is handed
// later on; what must find them there waits until the mirrors are settled.
class SharedCookieStore : public QNetworkCookieJar {
  Q_OBJECT
 public:
  static SharedCookieStore& shared();
  QList<QNetworkCookie> cookies() const { return allCookies(); }
  bool insertCookie(const QNetworkCookie& cookie) override;
  bool deleteCookie(const QNetworkCookie& cookie) override;

  // What a browser reports: kept, not announced again.
  void browserAddedCookie(const QNetworkCookie& cookie);
  void browserRemovedCookie(const QNetworkCookie& cookie);

  // A mirror says whether its browser has yet to report cookies it was
  // handed; a mirror that goes says it has none left.
  void setMirrorWaiting(const QObject* mirror, bool waiting);
  // Runs `settled` once no mirror waits for its browser (at once when none
  // does), unless `context` is gone by then.
  void whenMirrorsSettled(QObject* context, std::function<void()> settled);

 signals:
  void cookieInserted(const QNetworkCookie& cookie);
  void cookieDeleted(const QNetworkCookie& cookie);

 private:
  struct Waiter {
    QPointer<QObject> context;
    bool guarded = false;
    std::function<void()> settled;
  };
  bool replacingForBrowser_ = false;
  QSet<const QObject*> waitingMirrors_;
  std::vector<Waiter> waiters_;
};

class CookiesManager : public LoginCookies {
 public:
  static constexpr const char* kArchiveKey = "MySavedCookies";

  CookiesManager(SharedCookieStore& storage, SecretStore& secrets);

  // Puts every archived cookie into the shared storage; answers once the
  // mirrored browsers hold them.
  void setCookiesFromArchiver(QObject* context, std::function<void()> restored) override;
  // Archives the shared storage's cookies; with none it keeps the archive.
  void archiveCookies() override;
  // Deletes every cookie of the shared storage and the archive.
  void deleteArchiveCookies() override;
  void removeAllCookiesOnLogout() override;
  void removeLoginCookies() override;

 private:
  SharedCookieStore& storage_;
  SecretStore& secrets_;
  // The secret store's answers come only while this object lives.
  QObject lifetime_;
};
