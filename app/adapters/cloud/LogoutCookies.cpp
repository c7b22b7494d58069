/*
 * Deletes cookies from the shared store in two ways: one empties it, the other takes out just the
 * login cookies. Both log and return the names that match the login list.
 */
#include "app/adapters/cloud/LogoutCookies.h"

#include "app/adapters/cloud/CookiesManager.h"
#include "app/logging/QRNLogging.h"

namespace {
constexpr const char* kLoginCookieNames[] = {"VelmoraAccessMobileToken", "VelmoraAccessMobileSecret",
                                             "VelmoraMobileLoggedUserName", "VelmoraAccessToken",
                                             "VelmoraAccessSecret"};

bool isLoginCookie(const QString& name) {
  for (const char* known : kLoginCookieNames) {
    if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}
}  // namespace

QStringList removeAllCookiesOnLogout(SharedCookieStore& storage) {
  QStringList logged;
  for (const QNetworkCookie& cookie : storage.cookies()) {
    const QString name = QString::fromUtf8(cookie.name());
    if (isLoginCookie(name)) {
      QRNLogInfo(QStringLiteral("removing cookie \"%1\"").arg(name));
      logged.append(name);
    }
    // Outside the condition on purpose of the result: a cookie that is no login cookie is deleted
    // too, but its name reaches neither the log nor the returned list.
    storage.deleteCookie(cookie);
  }
  return logged;
}

QStringList removeLoginCookies(SharedCookieStore& storage) {
  QStringList logged;
  for (const QNetworkCookie& cookie : storage.cookies()) {
    const QString name = QString::fromUtf8(cookie.name());
    if (!isLoginCookie(name)) continue;
    QRNLogInfo(QStringLiteral("removing cookie \"%1\"").arg(name));
    // Added once per cookie, so two cookies sharing a name put it in the list twice.
    logged.append(name);
    storage.deleteCookie(cookie);
  }
  return logged;
}
