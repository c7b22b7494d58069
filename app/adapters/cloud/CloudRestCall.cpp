/*
 * Sends one signed request and turns the transport's callbacks into a single answer. start() hands
 * the request over with this object as the receiver; the head and the data fill answer_, and a
 * failure, a status other than 200, an oversized body or the end of the exchange leads to
 * report(). reported_ is the latch they share: once report() or cancel() has set it, later
 * callbacks reach nobody.
 */
#include "app/adapters/cloud/CloudRestCall.h"

#include "app/adapters/cloud/VmAppManager.h"
#include "app/ports/AccountStore.h"

CloudRestCall::CloudRestCall(const CloudRestContext& context, Done done) : context_(context), done_(std::move(done)) {}

CloudRestCall::~CloudRestCall() { cancel(); }

void CloudRestCall::start(const QByteArray& method, const QUrl& url, const QByteArray& body) {
  if (!context_.transport || !context_.manager) {
    report({false, 0, {}, QStringLiteral("The cloud is not available.")});
    return;
  }
  VmVelmoraOAuth& signer = context_.manager->getOAuth();
  if (context_.account) {
    // The header is made from what the signer holds, so the pair must be set before
    // createOauthheader(). A missing token or secret goes in as empty text, which replaces the one
    // set before.
    signer.setToken(context_.account->authToken().value_or(QString()));
    signer.setTokenSecret(context_.account->authTokenSecret().value_or(QString()));
  }
  SoapHttpRequest request;
  request.method = method;
  request.url = url;
  request.headers.append(qMakePair(QByteArray("Authorization"), context_.manager->createOauthheader().toUtf8()));
  request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
  if (method != "GET") request.body = body;
  request.timeoutSeconds = kTimeoutSeconds;
  answer_ = Answer{};
  reported_ = false;
  call_ = context_.transport->start(request, *this);
}

void CloudRestCall::cancel() {
  reported_ = true;
  if (call_) call_->cancel();
}

void CloudRestCall::transportResponse(const SoapHttpHead& head) {
  answer_.status = head.status;
  answer_.body.clear();
  if (head.status != 200) {
    // Whatever such an answer holds, it is a failure: one outcome, unread.
    Answer failed;
    failed.status = head.status;
    failed.error = QStringLiteral("The service answered with status %1.").arg(head.status);
    report(failed);
  }
}

void CloudRestCall::transportData(const QByteArray& bytes) {
  if (reported_) return;
  // The sum is tested before appending: with 4,194,000 bytes held, 1,000 more make 4,195,000,
  // above 4,194,304, and the whole answer fails. Exactly the limit still passes.
  if (answer_.body.size() + bytes.size() > kMaxAnswerBytes) {
    report({false, answer_.status, {}, QStringLiteral("The answer is too long.")});
    return;
  }
  answer_.body.append(bytes);
}

void CloudRestCall::transportFailed(const SoapError& error) { report({false, answer_.status, {}, error.description}); }

void CloudRestCall::transportFinished() {
  Answer answer = std::move(answer_);
  answer.completed = answer.status == 200;
  report(std::move(answer));
}

void CloudRestCall::report(Answer answer) {
  if (reported_) return;
  // Set before the transport is cancelled, so that anything cancel() calls back finds the latch
  // closed.
  reported_ = true;
  if (call_) call_->cancel();
  if (done_) done_(answer);
}
