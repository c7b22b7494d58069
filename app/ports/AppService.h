// The app web service's account calls as the login service uses them: the
// user-name request that completes a sign-in. Main thread only; results
// arrive later on the main thread.
#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class QRNVelmoraAccountUserNameDelegate {
 public:
  virtual ~QRNVelmoraAccountUserNameDelegate() = default;
  virtual void didFinishedAccountUserNameWithUserName(const QString& userName) = 0;
  virtual void didFailAccountUserNameWithError(const QString& failure) = 0;
  // The service at that address was not trusted (its certificate was
  // refused): nothing was asked, and nothing can be until it is.
  virtual void didRefuseCertificateOfServer(const QUrl& server) = 0;
};

// One user-name call. Destroying it before its answer silences it.
class AccountUserNameRequest {
 public:
  virtual ~AccountUserNameRequest() = default;
  // Sends the call; exactly one of the delegate's operations follows.
  virtual void requestAccountUserName() = 0;
};

class AppServiceClient {
 public:
  virtual ~AppServiceClient() = default;
  // A request signed with the account's current credentials, reporting to
  // the delegate (which must outlive the request).
  virtual std::unique_ptr<AccountUserNameRequest> makeAccountUserNameRequest(
      QRNVelmoraAccountUserNameDelegate& delegate) = 0;
};
