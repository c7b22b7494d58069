// The links the application fetches or hands to the browser: http or https
// with a host. Anything else a server or a page names (file:, data:, ftp:,
// a custom scheme, a relative path) is never followed.
#pragma once

#include <QString>
#include <QUrl>

inline bool isWebLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A link as the log may show it: its query (a download link's signature, a
// request token) and any user information are left out.
inline QString loggableLink(const QUrl& url) { return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo); }

// A text (a network error's) with every form of the link in it shown
// without its query.
inline QString textWithoutLinkQuery(QString text, const QUrl& url) {
  if (!url.hasQuery()) return text;
  const QString bare = url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) + QStringLiteral("?<redacted>");
  for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())}) {
    text.replace(form, bare);
  }
  return text;
}
