/*
 * Passes a GET to the HTTP client under a lowered size limit and turns the reply into either a
 * document or a failure text.
 */
#include "app/adapters/cloud/CloudDocumentFetcher.h"

#include <QPointer>

namespace {

CloudHttpSettings limited(CloudHttpSettings settings) {
  // The smaller limit wins: the default of 4 MiB becomes 1 MiB, while 512 KiB stays.
  settings.maxAnswerBytes = std::min<qint64>(settings.maxAnswerBytes, 1024 * 1024);
  return settings;
}

}  // namespace

CloudDocumentFetcher::CloudDocumentFetcher(CloudHttpSettings settings) : http_(limited(std::move(settings))) {}

void CloudDocumentFetcher::fetch(const QUrl& url, QObject* context,
                                 std::function<void(std::optional<QByteArray>, QString)> done) {
  QPointer<QObject> caller(context);
  http_.get(url, {}, [caller, done = std::move(done)](CloudHttpReply reply) {
    // A context that is gone, or was null from the start, gets no callback.
    if (!caller) return;
    if (reply.error) return done(std::nullopt, reply.error->description);
    done(std::move(reply.body), QString());
  });
}
