// A SOAP binding: posts an operation's message record in an envelope to the
// service's address and completes the operation once with the reply's body
// parts or an error. Bindings differ only by their description (generated
// from the service schema): name, media types, envelope, SOAPActions and log
// texts. Everything of a call runs on the thread that starts it, whose event
// loop must run; nothing is locked, so a binding belongs to one thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/webservices/runtime/SoapEnvelope.h"
#include "app/webservices/runtime/SoapError.h"
#include "app/webservices/runtime/SoapTransport.h"
#include "app/webservices/runtime/SoapXml.h"

class QEventLoop;
class SoapBinding;
class SoapOperation;

enum class SoapLogLevel { Debug, Error };
// Where a binding's log lines go, and whether anyone reads them now: the
// masked copies of requests and replies are made only then.
class SoapLogWriter {
 public:
  using Write = std::function<void(SoapLogLevel, const QString&)>;

  SoapLogWriter() = default;
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SoapLogWriter> &&
                                     std::is_invocable_v<F&, SoapLogLevel, const QString&>>>
  SoapLogWriter(F write) : write_(std::move(write)) {}
  // `listening` unset: always.
  SoapLogWriter(Write write, std::function<bool()> listening)
      : write_(std::move(write)), listening_(std::move(listening)) {}

  explicit operator bool() const { return static_cast<bool>(write_); }
  void operator()(SoapLogLevel level, const QString& line) const { write_(level, line); }
  bool listening() const { return !listening_ || listening_(); }

 private:
  Write write_;
  std::function<bool()> listening_;
};

// Texts of a binding's request and reply log ("%1" is the value).
struct SoapLogTexts {
  const char* outputHeaders;
  const char* outputBody;
  const char* responseStatus;
  const char* responseHeaders;
  const char* responseBody;
  const char* responseError;
  const char* envelopeError;  // the envelope document could not be made
};

struct SoapBindingDescription {
  const char* name;                // error domains are the name + "ResponseHTTP" / "ResponseXML"
  const char* servicePath;         // appended to the API base: "1_1/VelmoraAppWS.svc"
  const char* contentType;         // of the request
  const char* acceptedMimeType;    // the reply's MIME type must contain it
  const char* userAgent;           // nullptr: none set by the binding
  const char* soapActionOverride;  // nullptr, or one SOAPAction form for every operation
  SoapEnvelopeStyle envelope;
  SoapLogTexts log;
};

struct SoapOperationDescription {
  const char* name;        // the Body element and the operation's name
  const char* soapAction;  // "{api}" stands for the API base identifier, "{op}" for the name
  const SoapRecordType* message;
  const char* responseElement;
  const SoapRecordType* wrapper;
};

// The outcome of a call: the body parts of a parsed reply, or an error.
class SoapResponse {
 public:
  std::optional<std::vector<SoapRecordPtr>> headers;  // never filled
  std::optional<std::vector<SoapBodyPart>> bodyParts;
  std::optional<SoapError> error;
};
using SoapResponsePtr = std::shared_ptr<SoapResponse>;

class SoapResponseDelegate {
 public:
  virtual ~SoapResponseDelegate() = default;
  virtual void operationCompletedWithResponse(SoapOperation& operation,
                                              const SoapResponsePtr& response) = 0;
};

// One call: started once, completed exactly once (reply, failure, time-out
// or cancel). The delegate is not kept alive; an expired delegate is not
// told. A started operation keeps itself and its binding alive until it
// completes.
class SoapOperation : public std::enable_shared_from_this<SoapOperation>,
                      private SoapTransportReceiver {
 public:
  SoapOperation(std::shared_ptr<SoapBinding> binding, std::weak_ptr<SoapResponseDelegate> delegate,
                const SoapOperationDescription& description, SoapRecordPtr parameters);
  ~SoapOperation() override;

  // Shares an operation the generated bindings have just made.
  static std::shared_ptr<SoapOperation> adopt(SoapOperation* created);

  // The request document of an operation with these parameters (empty when
  // none can be made). It reads the records only, so any thread may make
  // it, for an operation that is started later with setRequestBody().
  static QByteArray requestBody(const SoapBindingDescription& binding,
                                const SoapOperationDescription& operation,
                                const SoapRecordPtr& parameters);
  // A request document made beforehand: start() posts it as it is rather
  // than writing the parameters out on the starting thread.
  void setRequestBody(QByteArray body) { requestBody_ = std::move(body); }
  void start();
  // Ends the call with the transport's cancel error, unless it has ended.
  void cancel();

  SoapBinding& binding() const { return *binding_; }
  const SoapOperationDescription& description() const { return description_; }
  const SoapResponsePtr& response() const { return response_; }
  // The reply's bytes as they arrived (none before the first).
  const std::optional<QByteArray>& responseData() const { return responseData_; }
  bool isCompleted() const { return completed_; }

 protected:
  SoapRecordPtr parametersRecord() const { return parameters_; }
  void setParametersRecord(SoapRecordPtr parameters) { parameters_ = std::move(parameters); }

 private:
  friend class SoapBinding;
  void main();

  std::optional<SoapCredentials> transportChallenge(const SoapAuthChallenge& challenge) override;
  void transportResponse(const SoapHttpHead& head) override;
  void transportData(const QByteArray& bytes) override;
  void transportFailed(const SoapError& error) override;
  void transportFinished() override;

  void fail(SoapError error);
  void complete();

  std::shared_ptr<SoapBinding> binding_;
  std::weak_ptr<SoapResponseDelegate> delegate_;
  const SoapOperationDescription& description_;
  SoapRecordPtr parameters_;
  std::optional<QByteArray> requestBody_;
  SoapResponsePtr response_;
  std::optional<QByteArray> responseData_;
  std::unique_ptr<SoapTransportCall> call_;
  std::shared_ptr<SoapOperation> self_;  // while started and not completed
  bool completed_ = false;
};

class SoapBinding : public std::enable_shared_from_this<SoapBinding>, public SoapResponseDelegate {
 public:
  static constexpr double kDefaultTimeoutSeconds = 600;

  explicit SoapBinding(const SoapBindingDescription& description);
  ~SoapBinding() override;

  const SoapBindingDescription& description() const { return description_; }

  const QUrl& address() const { return address_; }
  void setAddress(const QUrl& address) { address_ = address; }
  double defaultTimeout() const { return defaultTimeout_; }
  void setDefaultTimeout(double seconds) { defaultTimeout_ = seconds; }
  // Absent until a reply set them or a caller did; replaced by every reply.
  const std::optional<QList<QNetworkCookie>>& cookies() const { return cookies_; }
  void setCookies(std::optional<QList<QNetworkCookie>> cookies) { cookies_ = std::move(cookies); }
  void addCookie(const QNetworkCookie& cookie);
  bool logXMLInOut() const { return logXMLInOut_; }
  // Whether the XML log is on and someone reads it.
  bool logsXML() const;
  void setLogXMLInOut(bool on) { logXMLInOut_ = on; }
  bool synchronousOperationComplete() const { return synchronousOperationComplete_; }
  const std::optional<QString>& authUsername() const { return authUsername_; }
  void setAuthUsername(std::optional<QString> user) { authUsername_ = std::move(user); }
  const std::optional<QString>& authPassword() const { return authPassword_; }
  void setAuthPassword(std::optional<QString> password) { authPassword_ = std::move(password); }

  // Where the binding's machinery comes from (the service entry sets them).
  void setTransport(std::shared_ptr<SoapTransport> transport) { transport_ = std::move(transport); }
  void setLogWriter(SoapLogWriter writer) { logWriter_ = std::move(writer); }
  // The API base as an identifier ("http://host/"), read anew at each call.
  void setApiIdentifierSource(std::function<QString()> source) {
    apiIdentifier_ = std::move(source);
  }
  void setMaximumReplySize(std::size_t bytes) { maximumReplySize_ = bytes; }
  std::size_t maximumReplySize() const { return maximumReplySize_; }

  // Runs the calling thread's event loop until the operation has completed.
  SoapResponsePtr performSynchronousOperation(const std::shared_ptr<SoapOperation>& operation);
  void performAsynchronousOperation(const std::shared_ptr<SoapOperation>& operation);
  void sendHTTPCallUsingBody(QByteArray body, const QString& soapAction, SoapOperation& operation);

  void operationCompletedWithResponse(SoapOperation& operation,
                                      const SoapResponsePtr& response) override;

  QString httpErrorDomain() const;
  QString xmlErrorDomain() const;

 private:
  friend class SoapOperation;
  void log(SoapLogLevel level, const char* text, const QString& value) const;
  QString soapActionFor(const SoapOperationDescription& operation) const;
  SoapTransport& transport();

  const SoapBindingDescription& description_;
  QUrl address_;
  double defaultTimeout_ = kDefaultTimeoutSeconds;
  std::optional<QList<QNetworkCookie>> cookies_;
  bool logXMLInOut_ = false;
  bool synchronousOperationComplete_ = false;
  std::optional<QString> authUsername_;
  std::optional<QString> authPassword_;
  std::shared_ptr<SoapTransport> transport_;
  SoapLogWriter logWriter_;
  std::function<QString()> apiIdentifier_;
  std::size_t maximumReplySize_ = SoapXml::kDefaultMaximumDocumentSize;
  QEventLoop* synchronousLoop_ = nullptr;
};

namespace SoapLog {
// Writes to the process's console log (standard error).
SoapLogWriter consoleWriter();
}  // namespace SoapLog

// The text of an HTTP status code, for replies refused by their MIME type.
QString soapHttpStatusText(int status);
