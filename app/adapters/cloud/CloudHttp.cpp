/*
 * Sends GET, POST and form requests and gives the caller a reply holding either a body or an
 * error. The public request methods check the link, wrap the callback in a Call and pass it to
 * start(), which gathers bytes through absorb() and sorts the outcome when the reply finishes.
 * calls_ holds the Calls in flight; whichever takes one out, the finished handler or cancelAll(),
 * deletes it. A request refused before sending goes through fail(), so its callback also comes
 * from the event loop.
 */
#include "app/adapters/cloud/CloudHttp.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include "app/ports/WebLink.h"

namespace {

CloudHttpError networkError(int code, const QString& description) {
  CloudHttpError error;
  error.code = code;
  error.description = description;
  return error;
}

}  // namespace

// One request in flight: its reply, what the answer goes into, and the
// callback that is told once.
class CloudHttp::Call {
 public:
  Call(Done done, qint64 limit) : done(std::move(done)), limit(limit) {}

  Done done;
  qint64 limit;
  QNetworkReply* reply = nullptr;
  QByteArray body;
  qint64 received = 0;
  std::optional<CloudHttpError> failure;
};

CloudHttp::CloudHttp(CloudHttpSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), manager_(std::make_unique<QNetworkAccessManager>()) {
  manager_->setAutoDeleteReplies(false);
}

// Runs while manager_ still exists, as the manager is the parent of the replies being aborted.
CloudHttp::~CloudHttp() { cancelAll(); }

QNetworkRequest CloudHttp::request(const QUrl& url, const CloudHttpHeaders& headers) const {
  QNetworkRequest request(url);
  // Neither the cache nor the cookie jar takes part, so the answer comes from the network and no
  // stored cookie is sent.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  // Never from https down to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(settings_.transferTimeoutMs);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  if (url.scheme() == QLatin1String("https") && !settings_.trustedCertificates.isEmpty()) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(settings_.trustedCertificates);
    request.setSslConfiguration(configuration);
  }
  return request;
}

void CloudHttp::fail(Done done, CloudHttpError error) {
  // Told later, as every answer is.
  QTimer::singleShot(0, this, [done = std::move(done), error = std::move(error)] {
    CloudHttpReply reply;
    reply.error = error;
    done(std::move(reply));
  });
}

void CloudHttp::get(const QUrl& url, const CloudHttpHeaders& headers, Done done) {
  if (!isWebLink(url))
    return fail(std::move(done),
                networkError(QNetworkReply::ProtocolUnknownError, tr("The address is not a web link.")));
  auto call = std::make_unique<Call>(std::move(done), settings_.maxAnswerBytes);
  start(manager_->get(request(url, headers)), std::move(call));
}

void CloudHttp::post(const QUrl& url, const CloudHttpHeaders& headers, const QByteArray& body, Done done) {
  if (!isWebLink(url))
    return fail(std::move(done),
                networkError(QNetworkReply::ProtocolUnknownError, tr("The address is not a web link.")));
  auto call = std::make_unique<Call>(std::move(done), settings_.maxAnswerBytes);
  start(manager_->post(request(url, headers), body), std::move(call));
}

void CloudHttp::postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields, const QString& fileField,
                         const QString& fileName, const QString& fileContentType, const QString& filePath, Done done) {
  if (!isWebLink(url))
    return fail(std::move(done),
                networkError(QNetworkReply::ProtocolUnknownError, tr("The address is not a web link.")));
  auto file = std::make_unique<QFile>(filePath);
  if (!file->open(QIODevice::ReadOnly)) {
    return fail(std::move(done), networkError(QNetworkReply::UnknownContentError, file->errorString()));
  }
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  const auto quoted = [](const QString& text) {
    QString escaped = text;
    // Backslashes go first, or those added for the quotes would be doubled: a"b becomes "a\"b".
    // Line breaks are dropped, since one would end the header line.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
  };
  for (const auto& [name, value] : fields) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=%1").arg(quoted(name)));
    part.setBody(value.toUtf8());
    form->append(part);
  }
  QHttpPart filePart;
  filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QStringLiteral("form-data; name=%1; filename=%2").arg(quoted(fileField), quoted(fileName)));
  filePart.setHeader(QNetworkRequest::ContentTypeHeader, fileContentType);
  filePart.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
  // setBodyDevice() does not take ownership, and the file is read during the upload. So the file
  // belongs to the form and the form to the reply, and deleting the reply frees both.
  filePart.setBodyDevice(file.get());
  file.release()->setParent(form);
  form->append(filePart);
  auto call = std::make_unique<Call>(std::move(done), settings_.maxAnswerBytes);
  QNetworkReply* reply = manager_->post(request(url, {}), form);
  form->setParent(reply);
  start(reply, std::move(call));
}

bool CloudHttp::absorb(Call& call) {
  // A failed call keeps its first error, and returning false spares a second abort.
  if (call.failure) return false;
  const QByteArray bytes = call.reply->readAll();
  call.received += bytes.size();
  // Exactly the limit still passes: with 4194304 bytes allowed, one more makes the call fail, and
  // the chunk that crossed the limit is not stored.
  if (call.received > call.limit) {
    call.failure = networkError(QNetworkReply::UnknownContentError, tr("The answer is too large."));
  } else {
    call.body.append(bytes);
  }
  return call.failure.has_value();
}

void CloudHttp::start(QNetworkReply* reply, std::unique_ptr<Call> owned) {
  Call* call = owned.release();
  call->reply = reply;
  calls_.insert(call);
  connect(reply, &QNetworkReply::readyRead, this, [call] {
    // abort() emits finished before it returns, and that handler deletes the Call, so nothing may
    // use it after this.
    if (absorb(*call)) call->reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, call] {
    if (!calls_.remove(call)) return;
    std::unique_ptr<Call> ended(call);
    QNetworkReply* reply = call->reply;
    // Takes what arrived since the last readyRead, which can still push the answer over the limit.
    absorb(*call);
    reply->disconnect(this);
    reply->deleteLater();
    CloudHttpReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.mimeType = reply->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    // The order matters. Aborting for size also sets a network error on the reply, so the call's
    // own failure comes first. A connection lost after status 200 is reported as a network error,
    // while a 404, which Qt also flags as an error, falls to the next branch and gives code 404.
    // Only a 2xx answer without an error passes on its body.
    if (call->failure) {
      answer.error = call->failure;
    } else if (reply->error() != QNetworkReply::NoError && answer.status < 300) {
      answer.error = networkError(reply->error(), textWithoutLinkQuery(reply->errorString(), reply->url()));
    } else if (answer.status < 200 || answer.status >= 300) {
      answer.error =
          networkError(answer.status, tr("Request failed: %1 (%2)")
                                          .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                                          .arg(answer.status));
    } else {
      answer.body = std::move(call->body);
    }
    // The callback is moved out and the Call freed first. Nothing of the client is used after the
    // callback starts, so it may begin or cancel requests.
    Done done = std::move(call->done);
    ended.reset();
    done(std::move(answer));
  });
}

void CloudHttp::cancelAll() {
  // calls_ is emptied first, and each reply is disconnected before abort(), which would otherwise
  // emit finished into the handler. The callbacks are destroyed with their Calls.
  const QSet<Call*> calls = std::exchange(calls_, {});
  for (Call* call : calls) {
    std::unique_ptr<Call> ended(call);
    call->reply->disconnect(this);
    call->reply->abort();
    call->reply->deleteLater();
  }
}
