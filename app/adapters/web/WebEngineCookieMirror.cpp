#include "app/adapters/web/WebEngineCookieMirror.h"

#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <algorithm>
#include <chrono>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/logging/QRNLogging.h"

namespace {

QString siteOf(const QNetworkCookie& cookie) {
  QString host = cookie.domain().toLower();
  if (host.startsWith(QLatin1Char('.'))) host.remove(0, 1);
  return host;
}

QString pathOf(const QNetworkCookie& cookie) { return cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path(); }

// The site a cookie belongs to, for the browser's store.
QUrl originOf(const QNetworkCookie& cookie) {
  const QString host = siteOf(cookie);
  if (host.isEmpty()) return QUrl();
  QUrl origin;
  origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(host);
  origin.setPath(pathOf(cookie));
  return origin;
}

// The browser's report of a cookie it was handed: a host-only cookie
// comes back without the leading dot, one without a path with "/".
bool isReportOf(const QNetworkCookie& reported, const QNetworkCookie& handed) {
  return reported.name() == handed.name() && reported.value() == handed.value() && siteOf(reported) == siteOf(handed) &&
         pathOf(reported) == pathOf(handed);
}

}  // namespace

WebEngineCookieMirror::WebEngineCookieMirror(QWebEngineProfile& profile, SharedCookieStore& shared, QObject* parent,
                                             std::chrono::milliseconds patience)
    : QObject(parent), profile_(&profile), browser_(profile.cookieStore()), shared_(&shared), patience_(patience) {
  QWebEngineCookieStore& browser = *profile.cookieStore();
  late_.setSingleShot(true);
  connect(&late_, &QTimer::timeout, this, &WebEngineCookieMirror::giveUpOnLateCookies);
  connect(&browser, &QWebEngineCookieStore::cookieAdded, this, &WebEngineCookieMirror::browserAdded);
  connect(&browser, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& cookie) {
    browserUp_ = true;
    if (shared_) shared_->browserRemovedCookie(cookie);
  });
  // A browser that goes takes nothing more.
  connect(&browser, &QObject::destroyed, this, [this] {
    handed_.clear();
    settleOrWait();
  });
  connect(&shared, &SharedCookieStore::cookieInserted, this, &WebEngineCookieMirror::hand);
  connect(&shared, &SharedCookieStore::cookieDeleted, this, [this](const QNetworkCookie& cookie) {
    if (browser_) browser_->deleteCookie(cookie, originOf(cookie));
  });
  // The browser reports the cookies it already holds, and gets those the
  // shared storage holds (a profile made after the login was restored).
  browser.loadAllCookies();
  for (const QNetworkCookie& cookie : shared.cookies()) hand(cookie);
}

WebEngineCookieMirror::~WebEngineCookieMirror() {
  if (shared_ && !handed_.empty()) shared_->setMirrorWaiting(this, false);
}

void WebEngineCookieMirror::hand(const QNetworkCookie& cookie) {
  if (!browser_) return;
  const QUrl origin = originOf(cookie);
  browser_->setCookie(cookie, origin);
  // Without a site the browser cannot place it: nothing to wait for.
  if (!origin.isValid()) return;
  handed_.push_back({cookie, QDeadlineTimer(patience_)});
  if (handed_.size() == 1) {
    late_.start(patience_);
    if (shared_) shared_->setMirrorWaiting(this, true);
  }
  if (!browserUp_) bringUpBrowser();
}

void WebEngineCookieMirror::bringUpBrowser() {
  if (bringingUp_ || !profile_) return;
  bringingUp_ = true;
  // The profile's cookie store keeps what it is handed until the profile
  // loads its first page; then it takes it and reports it.
  auto* blank = new QWebEnginePage(profile_, this);
  connect(blank, &QWebEnginePage::loadFinished, this, [this, blank] {
    browserUp_ = true;
    blank->deleteLater();
  });
  blank->load(QUrl(QStringLiteral("about:blank")));
}

void WebEngineCookieMirror::browserAdded(const QNetworkCookie& cookie) {
  browserUp_ = true;
  if (shared_) shared_->browserAddedCookie(cookie);
  const auto handed = std::find_if(handed_.begin(), handed_.end(),
                                   [&cookie](const Handed& entry) { return isReportOf(cookie, entry.cookie); });
  if (handed == handed_.end()) return;
  handed_.erase(handed);
  settleOrWait();
}

void WebEngineCookieMirror::giveUpOnLateCookies() {
  while (!handed_.empty() && handed_.front().deadline.hasExpired()) {
    const QNetworkCookie& cookie = handed_.front().cookie;
    QRNLogWarn(QStringLiteral("webenginecookiemirror: the browser did not take cookie \"%1\" of %2 within %3 ms")
                   .arg(QString::fromUtf8(cookie.name()), siteOf(cookie))
                   .arg(patience_.count()));
    handed_.pop_front();
  }
  settleOrWait();
}

void WebEngineCookieMirror::settleOrWait() {
  if (handed_.empty()) {
    late_.stop();
    if (shared_) shared_->setMirrorWaiting(this, false);
    return;
  }
  late_.start(std::chrono::ceil<std::chrono::milliseconds>(handed_.front().deadline.remainingTimeAsDuration()));
}
