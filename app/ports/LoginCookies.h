// The web site's cookies as the account keeps them: in the browser's cookie
// store while the application runs, archived in the secret store between
// launches. Main thread only.
#pragma once

#include <functional>

class QObject;

class LoginCookies {
 public:
  virtual ~LoginCookies() = default;
  // Puts the archived cookies back into the cookie store once the secret
  // store has answered (it may keep the answer waiting while the desktop
  // asks the user something); `restored` runs once the web views' browsers
  // hold them too (a page loaded then carries them), unless `context` is
  // gone by then.
  virtual void setCookiesFromArchiver(QObject* context, std::function<void()> restored) = 0;
  // Archives the cookie store's cookies (an empty store keeps the archive).
  virtual void archiveCookies() = 0;
  // Deletes every cookie of the store and the archive.
  virtual void deleteArchiveCookies() = 0;
  // Deletes every cookie of the store; the login cookies' names are logged.
  virtual void removeAllCookiesOnLogout() = 0;
  // Deletes the stale account cookies before a login page is loaded.
  virtual void removeLoginCookies() = 0;
};
