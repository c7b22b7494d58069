// One JSON exchange with the cloud's REST service over the shared HTTP
// layer: the request signed with the stored token pair in its
// "Authorization" header, the answer gathered up to a size limit and
// reported exactly once. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/webservices/runtime/SoapTransport.h"

class AccountStore;
class UrlTypes;
class VmAppManager;

// What the REST clients share: the HTTP layer, the token manager whose
// signer makes the header, the server table and the stored login.
struct CloudRestContext {
  SoapTransport* transport = nullptr;
  VmAppManager* manager = nullptr;
  const UrlTypes* urls = nullptr;
  const AccountStore* account = nullptr;
};

class CloudRestCall : private SoapTransportReceiver {
 public:
  static constexpr double kTimeoutSeconds = 30.0;
  // A creation's details or a deletion's answer are a few kilobytes.
  static constexpr int kMaxAnswerBytes = 4 * 1024 * 1024;

  struct Answer {
    // The exchange ended with status 200 and a whole body within the limit.
    bool completed = false;
    int status = 0;
    QByteArray body;
    QString error;
  };
  using Done = std::function<void(const Answer&)>;

  CloudRestCall(const CloudRestContext& context, Done done);
  ~CloudRestCall() override;
  CloudRestCall(const CloudRestCall&) = delete;
  CloudRestCall& operator=(const CloudRestCall&) = delete;

  // The stored token pair goes to the shared signer, which signs the
  // header; `body` is sent with a POST, a GET sends none.
  void start(const QByteArray& method, const QUrl& url, const QByteArray& body = QByteArray());
  // Silences the call; its answer reaches nobody.
  void cancel();

 private:
  std::optional<SoapCredentials> transportChallenge(const SoapAuthChallenge&) override { return std::nullopt; }
  void transportResponse(const SoapHttpHead& head) override;
  void transportData(const QByteArray& bytes) override;
  void transportFailed(const SoapError& error) override;
  void transportFinished() override;
  void report(Answer answer);

  CloudRestContext context_;
  Done done_;
  std::unique_ptr<SoapTransportCall> call_;
  Answer answer_;
  bool reported_ = false;
};
