// Keeps the application's shared cookie storage and a browser profile's
// cookie store alike: what the browser sets or removes reaches the shared
// storage, and what the application inserts or deletes there (restoring
// the archive, logging out) reaches the browser. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

class SharedCookieStore;
class QWebEngineCookieStore;

class WebEngineCookieMirror : public QObject {
  Q_OBJECT
 public:
  WebEngineCookieMirror(QWebEngineCookieStore& browser, SharedCookieStore& shared, QObject* parent = nullptr);

 private:
  QPointer<QWebEngineCookieStore> browser_;
};
