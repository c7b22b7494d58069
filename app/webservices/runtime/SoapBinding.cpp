/*
 * Runs SOAP calls from the request document to the reported outcome. A binding starts an
 * operation, which writes its envelope and hands it back to the binding; the binding adds headers
 * and gives it to the transport with the operation as receiver. The transport's callbacks then
 * gather the reply in the operation until it is parsed or fails. Both ways end in complete(),
 * which tells the delegate once. Operations of one binding share its cookies, credentials, log and
 * transport.
 */
#include "app/webservices/runtime/SoapBinding.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTextStream>

#include <cstdio>
#include <utility>

#include "app/webservices/runtime/QtSoapTransport.h"
#include "app/webservices/runtime/SoapRedaction.h"

// ---------------------------------------------------------------- operation

SoapOperation::SoapOperation(std::shared_ptr<SoapBinding> binding,
                             std::weak_ptr<SoapResponseDelegate> delegate,
                             const SoapOperationDescription& description, SoapRecordPtr parameters)
    : binding_(std::move(binding)),
      delegate_(std::move(delegate)),
      description_(description),
      parameters_(std::move(parameters)) {}

SoapOperation::~SoapOperation() = default;

// Takes ownership of the pointer, which no other shared_ptr may hold already. start() needs this,
// because shared_from_this() works only on an operation owned by a shared_ptr.
std::shared_ptr<SoapOperation> SoapOperation::adopt(SoapOperation* created) {
  return std::shared_ptr<SoapOperation>(created);
}

void SoapOperation::start() {
  if (self_ || completed_ || response_) return;  // an operation runs once
  // The operation owns itself while it runs, so the caller may drop its pointer right after
  // starting it; complete() gives this reference up.
  self_ = shared_from_this();
  main();
}

QByteArray SoapOperation::requestBody(const SoapBindingDescription& binding,
                                      const SoapOperationDescription& operation,
                                      const SoapRecordPtr& parameters) {
  SoapElements body;
  if (parameters) body.emplace_back(operation.name, parameters);
  const std::string text = SoapEnvelope::serializedForm(binding.envelope, {}, body);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void SoapOperation::main() {
  // Made before anything is sent, since fail() writes into it and cancel() takes a null response
  // to mean that the call was not started.
  response_ = std::make_shared<SoapResponse>();
  QByteArray text = requestBody_ ? *std::exchange(requestBody_, std::nullopt)
                                 : requestBody(binding_->description(), description_, parameters_);
  if (text.isEmpty())
    binding_->log(SoapLogLevel::Error, binding_->description().log.envelopeError, {});
  binding_->sendHTTPCallUsingBody(std::move(text), binding_->soapActionFor(description_), *this);
}

void SoapOperation::cancel() {
  // Otherwise the delegate is told before cancel() returns, as fail() runs straight through
  // complete().
  if (completed_ || !response_) return;
  fail({SoapErrors::kTransportDomain, QNetworkReply::OperationCanceledError,
        QStringLiteral("Operation canceled")});
}

std::optional<SoapCredentials> SoapOperation::transportChallenge(
    const SoapAuthChallenge& challenge) {
  // Here and in the other transport callbacks, fail() or complete() may release the last reference
  // to this operation. The local one keeps the members valid until the callback returns.
  const auto keep = shared_from_this();
  const SoapBinding& binding = *binding_;
  // The configured credentials answer the first challenge of an https
  // exchange; a second challenge, or one that nothing may answer, ends the
  // call.
  if (challenge.previousFailureCount == 0 && challenge.secure && binding.authUsername()) {
    // A user name without a password is answered with an empty password.
    return SoapCredentials{*binding.authUsername(), binding.authPassword().value_or(QString())};
  }
  // The call is completed before the empty answer goes back, so the transport gets no credentials
  // for an exchange that has already ended.
  fail({SoapErrors::kAuthenticationDomain, 0, SoapErrors::kAuthenticationText});
  return std::nullopt;
}

void SoapOperation::transportResponse(const SoapHttpHead& head) {
  const auto keep = shared_from_this();
  SoapBinding& binding = *binding_;
  binding.log(SoapLogLevel::Debug, binding.description().log.responseStatus,
              QString::number(head.status));
  binding.log(SoapLogLevel::Debug, binding.description().log.responseHeaders,
              SoapRedaction::headerLines(head.headers));

  // The reply's cookies replace the binding's, even with none.
  QList<QNetworkCookie> cookies;
  for (const auto& [name, value] : head.headers) {
    if (name.compare("set-cookie", Qt::CaseInsensitive) != 0) continue;
    for (QNetworkCookie& cookie : QNetworkCookie::parseCookies(value)) {
      // A cookie that names no domain or path gets them from the binding's address.
      cookie.normalize(binding.address());
      cookies.append(cookie);
    }
  }
  binding.setCookies(cookies);

  // The status alone refuses nothing: a 500 with the accepted type goes on to be parsed, so a
  // Fault in its body can be read. With another type, a 200 fails with code 1 and the MIME text, a
  // 404 with code 404 and "not found".
  if (!head.mimeType.contains(QString::fromLatin1(binding.description().acceptedMimeType))) {
    if (head.status < 400) {
      fail({binding.httpErrorDomain(), 1, SoapErrors::kMimeText.arg(head.mimeType)});
    } else {
      fail({binding.httpErrorDomain(), head.status, soapHttpStatusText(head.status)});
    }
  }
}

void SoapOperation::transportData(const QByteArray& bytes) {
  const auto keep = shared_from_this();
  if (!responseData_) responseData_.emplace();
  // Checked before appending, so the buffer never grows past the limit. With a limit of 100 and 90
  // bytes held, 10 more are accepted and 11 end the call.
  if (static_cast<std::size_t>(responseData_->size() + bytes.size()) >
      binding_->maximumReplySize()) {
    binding_->log(SoapLogLevel::Error, binding_->description().log.responseError,
                  QStringLiteral("reply larger than %1 bytes").arg(binding_->maximumReplySize()));
    fail({binding_->xmlErrorDomain(), 1, SoapErrors::kXmlText});
    return;
  }
  responseData_->append(bytes);
}

void SoapOperation::transportFailed(const SoapError& error) {
  const auto keep = shared_from_this();
  fail(error);
}

void SoapOperation::transportFinished() {
  const auto keep = shared_from_this();
  SoapBinding& binding = *binding_;
  // A reply without a body is no reply: the call still completes, once.
  if (!responseData_ || responseData_->isEmpty()) {
    fail({binding.xmlErrorDomain(), 1, SoapErrors::kXmlText});
    return;
  }
  if (binding.logsXML()) {
    binding.log(SoapLogLevel::Debug, binding.description().log.responseBody,
                SoapRedaction::redactXml(QString::fromUtf8(*responseData_)));
  }
  const SoapXml::Document document = SoapXml::parse(
      std::string_view(responseData_->constData(), static_cast<std::size_t>(responseData_->size())),
      binding.maximumReplySize());
  if (!document) {
    response_->error = SoapError{binding.xmlErrorDomain(), 1, SoapErrors::kXmlText};
  } else {
    response_->bodyParts =
        SoapReply::bodyParts(document.get(), description_.responseElement, *description_.wrapper);
  }
  complete();
}

// Drops any body parts, so a failed response carries just the error. A failure that arrives after
// completion changes nothing.
void SoapOperation::fail(SoapError error) {
  if (completed_) return;
  binding_->log(
      SoapLogLevel::Error, binding_->description().log.responseError,
      QStringLiteral("%1 %2 \"%3\"").arg(error.domain).arg(error.code).arg(error.description));
  response_->bodyParts.reset();
  response_->error = std::move(error);
  complete();
}

void SoapOperation::complete() {
  if (completed_) return;
  // Set before the transport and the delegate are called, so a cancel() or failure from inside
  // either returns at once instead of completing a second time.
  completed_ = true;
  if (call_) call_->cancel();
  // Moving the self-reference into a local ends the ownership cycle, yet keeps the operation alive
  // while the delegate runs, even if the delegate drops its own pointer.
  const auto keep = std::move(self_);
  if (const auto delegate = delegate_.lock())
    delegate->operationCompletedWithResponse(*this, response_);
}

// ------------------------------------------------------------------ binding

SoapBinding::SoapBinding(const SoapBindingDescription& description) : description_(description) {}

SoapBinding::~SoapBinding() = default;

// Appends without looking for a cookie of the same name. The cookie lasts until the next reply's
// head, when transportResponse() replaces the whole list.
void SoapBinding::addCookie(const QNetworkCookie& cookie) {
  if (!cookies_) cookies_.emplace();
  cookies_->append(cookie);
}

QString SoapBinding::httpErrorDomain() const {
  return QString::fromLatin1(description_.name) + QStringLiteral("ResponseHTTP");
}

QString SoapBinding::xmlErrorDomain() const {
  return QString::fromLatin1(description_.name) + QStringLiteral("ResponseXML");
}

// Without setTransport(), the first call makes a transport of its own, on the thread of that call,
// and later calls reuse it.
SoapTransport& SoapBinding::transport() {
  if (!transport_) transport_ = std::make_shared<QtSoapTransport>();
  return *transport_;
}

// With no writer set, lines go to the console, which counts as listening.
bool SoapBinding::logsXML() const {
  return logXMLInOut_ && (!logWriter_ || logWriter_.listening());
}

void SoapBinding::log(SoapLogLevel level, const char* text, const QString& value) const {
  // A null text in the description leaves out that log entry. With the XML log off, error lines
  // are dropped too.
  if (text == nullptr || !logsXML()) return;
  const QString line = QString::fromUtf8(text).arg(value);
  if (logWriter_) {
    logWriter_(level, line);
  } else {
    SoapLog::consoleWriter()(level, line);
  }
}

QString SoapBinding::soapActionFor(const SoapOperationDescription& operation) const {
  QString action = QString::fromLatin1(description_.soapActionOverride != nullptr
                                           ? description_.soapActionOverride
                                           : operation.soapAction);
  action.replace(QStringLiteral("{op}"), QString::fromLatin1(operation.name));
  if (action.contains(QStringLiteral("{api}"))) {
    action.replace(QStringLiteral("{api}"), apiIdentifier_ ? apiIdentifier_() : QString());
  }
  return action;
}

// Works only if the operation's delegate is this binding, since operationCompletedWithResponse()
// is what ends the loop.
SoapResponsePtr SoapBinding::performSynchronousOperation(
    const std::shared_ptr<SoapOperation>& operation) {
  synchronousOperationComplete_ = false;
  QEventLoop loop;
  // Events handled in the loop may start another synchronous call on this binding, so the outer
  // loop is remembered and put back afterwards.
  QEventLoop* outer = synchronousLoop_;
  synchronousLoop_ = &loop;
  operation->start();
  // An operation may complete inside start(). A quit() sent before exec() has no effect, so
  // entering the loop then would wait for a completion that has already happened.
  if (!synchronousOperationComplete_) loop.exec();
  synchronousLoop_ = outer;
  return operation->response();
}

void SoapBinding::performAsynchronousOperation(const std::shared_ptr<SoapOperation>& operation) {
  operation->start();
}

void SoapBinding::operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr&) {
  synchronousOperationComplete_ = true;
  if (synchronousLoop_ != nullptr) synchronousLoop_->quit();
}

void SoapBinding::sendHTTPCallUsingBody(QByteArray body, const QString& soapAction,
                                        SoapOperation& operation) {
  SoapHttpRequest request;
  request.url = address_;
  request.timeoutSeconds = defaultTimeout_;
  request.body = std::move(body);
  // Cookies go out as one header of name and value pairs, such as "a=1; b=2"; with none there is
  // no Cookie header.
  if (cookies_ && !cookies_->isEmpty()) {
    QByteArray header;
    for (const QNetworkCookie& cookie : *cookies_) {
      if (!header.isEmpty()) header += "; ";
      header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    request.headers.append({"Cookie", header});
  }
  if (description_.userAgent != nullptr) {
    request.headers.append({QByteArray("User-Agent"), QByteArray(description_.userAgent)});
  }
  request.headers.append({"SOAPAction", soapAction.toUtf8()});
  request.headers.append({QByteArray("Content-Type"), QByteArray(description_.contentType)});
  // The length is taken from request.body, because the parameter was moved from above.
  request.headers.append(
      {"Content-Length", QByteArray::number(static_cast<qulonglong>(request.body.size()))});
  request.headers.append({"Host", address_.host().toUtf8()});
  if (logsXML()) {
    log(SoapLogLevel::Debug, description_.log.outputHeaders,
        SoapRedaction::headerLines(request.headers));
    log(SoapLogLevel::Debug, description_.log.outputBody,
        SoapRedaction::redactXml(QString::fromUtf8(request.body)));
  }
  // The operation owns the transport call, so destroying the operation destroys the call as well.
  // It can be passed as receiver here only because SoapBinding is a friend: the receiver is a
  // private base.
  operation.call_ = transport().start(request, operation);
}

namespace SoapLog {

SoapLogWriter consoleWriter() {
  return [](SoapLogLevel, const QString& text) {
    const QByteArray line = text.toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
  };
}

}  // namespace SoapLog

QString soapHttpStatusText(int status) {
  switch (status) {
    case 400:
      return QStringLiteral("bad request");
    case 401:
      return QStringLiteral("unauthorized");
    case 403:
      return QStringLiteral("forbidden");
    case 404:
      return QStringLiteral("not found");
    case 405:
      return QStringLiteral("method not allowed");
    case 408:
      return QStringLiteral("request timed out");
    case 413:
      return QStringLiteral("request too large");
    case 415:
      return QStringLiteral("unsupported media type");
    case 500:
      return QStringLiteral("internal server error");
    case 501:
      return QStringLiteral("unimplemented");
    case 502:
      return QStringLiteral("bad gateway");
    case 503:
      return QStringLiteral("service unavailable");
    case 504:
      return QStringLiteral("gateway timed out");
    default:
      break;
  }
  // Codes not listed above fall back to their class: 599 gives "server error", 418 "client error".
  // transportResponse() asks only for codes from 400 up, so anything below 500 counts as the
  // client's.
  if (status >= 500) return QStringLiteral("server error");
  return QStringLiteral("client error");
}
