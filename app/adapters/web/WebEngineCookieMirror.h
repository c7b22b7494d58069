// Keeps the application's shared cookie storage and a browser profile's
// cookie store alike: what the browser sets or removes reaches the shared
// storage, and what the application inserts or deletes there (restoring
// the archive, logging out) reaches the browser, the shared storage's
// cookies at the start too. Main thread only.
//
// The browser takes a cookie it is handed later on and reports it then.
// Until it has reported every one, the mirror tells the shared storage it
// is waiting (a restored login answers only after that); a cookie the
// browser refuses or never reports is given up on after `patience`, and
// logged. A profile's cookie store works only once the profile has loaded
// a page: until the mirror has heard from the browser, the first cookie it
// hands over has a blank page loaded for that.
#pragma once

#include <QDeadlineTimer>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>

class SharedCookieStore;
class QWebEngineCookieStore;
class QWebEngineProfile;

class WebEngineCookieMirror : public QObject {
  Q_OBJECT
 public:
  // Long enough for a busy machine's browser, short enough that nobody is
  // kept waiting long for a cookie it will never take.
  static constexpr std::chrono::milliseconds kDefaultPatience{5000};

  WebEngineCookieMirror(QWebEngineProfile& profile, SharedCookieStore& shared, QObject* parent = nullptr,
                        std::chrono::milliseconds patience = kDefaultPatience);
  ~WebEngineCookieMirror() override;

 private:
  struct Handed {
    QNetworkCookie cookie;
    QDeadlineTimer deadline;
  };

  void hand(const QNetworkCookie& cookie);
  void bringUpBrowser();
  void browserAdded(const QNetworkCookie& cookie);
  void giveUpOnLateCookies();
  // Tells the shared storage once nothing is waited for, or waits on for
  // the first cookie still due.
  void settleOrWait();

  QPointer<QWebEngineProfile> profile_;
  QPointer<QWebEngineCookieStore> browser_;
  QPointer<SharedCookieStore> shared_;
  const std::chrono::milliseconds patience_;
  // In the order handed, which is the order of their deadlines.
  std::deque<Handed> handed_;
  QTimer late_;
  // Whether the browser's cookie store is known to work, or a blank page
  // is loading to make it work.
  bool browserUp_ = false;
  bool bringingUp_ = false;
};
