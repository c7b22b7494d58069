#include "app/adapters/web/WebEngineCookieMirror.h"

#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>

#include "app/adapters/cloud/CookiesManager.h"

namespace {

// The site a cookie belongs to, for the browser's store.
QUrl originOf(const QNetworkCookie& cookie) {
  QString host = cookie.domain();
  if (host.startsWith(QLatin1Char('.'))) host.remove(0, 1);
  if (host.isEmpty()) return QUrl();
  QUrl origin;
  origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(host);
  origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
  return origin;
}

}  // namespace

WebEngineCookieMirror::WebEngineCookieMirror(QWebEngineCookieStore& browser, SharedCookieStore& shared, QObject* parent)
    : QObject(parent), browser_(&browser) {
  connect(&browser, &QWebEngineCookieStore::cookieAdded, this,
          [&shared](const QNetworkCookie& cookie) { shared.browserAddedCookie(cookie); });
  connect(&browser, &QWebEngineCookieStore::cookieRemoved, this,
          [&shared](const QNetworkCookie& cookie) { shared.browserRemovedCookie(cookie); });
  connect(&shared, &SharedCookieStore::cookieInserted, this, [this](const QNetworkCookie& cookie) {
    if (browser_) browser_->setCookie(cookie, originOf(cookie));
  });
  connect(&shared, &SharedCookieStore::cookieDeleted, this, [this](const QNetworkCookie& cookie) {
    if (browser_) browser_->deleteCookie(cookie, originOf(cookie));
  });
  // The browser reports the cookies it already holds.
  browser.loadAllCookies();
}
