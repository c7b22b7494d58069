// Fetches one small document from the web (a manifest): the whole answer
// or nothing, never blocking the caller.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class WebDocumentFetcher {
 public:
  virtual ~WebDocumentFetcher() = default;
  // `done` runs later on the main thread with the document, or with nothing
  // and the reason; not at all when `context` is gone by then.
  virtual void fetch(const QUrl& url, QObject* context,
                     std::function<void(std::optional<QByteArray> document, QString failure)> done) = 0;
};
