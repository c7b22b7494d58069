/*
 * Parses addresses to classify pages and build the login page's link. Sign-in success and service
 * pages both rest on sameSite, so a change there moves both decisions.
 */
#include "app/core/account/LoginPageRules.h"

#include "app/ports/WebLink.h"

namespace LoginPageRules {
namespace {

bool sameSite(const QUrl& url, const QUrl& site) {
  if (!url.isValid() || !site.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != site.scheme().toLower()) return false;
  // QUrl keeps host names in lower case; ports compare with the scheme's
  // default filled in, so "https://h/" and "https://h:443/" are one site.
  const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
  return url.host() == site.host() && url.port(defaultPort) == site.port(defaultPort);
}

}  // namespace

bool isSignUpOrForgottenPasswordPage(const QUrl& url) {
  // The whole encoded address is searched, so the words also count in a query.
  const QString text = url.toString(QUrl::FullyEncoded);
  return text.contains(QLatin1String("Signup")) || text.contains(QLatin1String("ForgotPassword"));
}

bool isSignInSuccess(const QUrl& url, const QUrl& webSite, bool mainFrame) {
  return mainFrame && sameSite(url, webSite) && !isSignUpOrForgottenPasswordPage(url);
}

bool isServicePage(const QUrl& url, const QList<QUrl>& serviceSites) {
  for (const QUrl& site : serviceSites) {
    if (sameSite(url, site)) return true;
  }
  return false;
}

bool opensInBrowser(const QUrl& url) { return isWebLink(url); }

QUrl loginPageUrl(const QString& loginPageLink, const QByteArray& answer) {
  // For "a=1&b=2" the link ends in "?a=1"; an empty answer leaves just the "?".
  const QByteArray first = answer.split('&').value(0);
  return QUrl::fromEncoded(loginPageLink.toUtf8() + '?' + first);
}

}  // namespace LoginPageRules
