// The OAuth token manager as the login service uses it: the request-token
// step of a sign-in, the window registered to receive its answer, and the
// account's credentials it holds in memory. Main thread only.
#pragma once

#include <QString>
#include <QUrl>

class SignInWindow;

class OAuthTokenManager {
 public:
  static constexpr const char* kRequestUnauthorizedTokenAction = "reqUnauthToken";
  static constexpr const char* kAccountUserNameGetAction = "accountUserNameGet";

  virtual ~OAuthTokenManager() = default;
  // Runs the named action; "reqUnauthToken" starts the request-token GET.
  virtual void velmoraAction(const QString& action) = 0;
  // The window that receives the next answers; it stays registered.
  virtual void registerWebViewController(SignInWindow& window) = 0;
  virtual void startLoginIndicator() = 0;
  virtual void endLoginIndicator(bool showAlert) = 0;
  // Tells the registered window that the server at that address was not
  // trusted, so the sign-in cannot go on; the window stays open to say so.
  virtual void certificateRefused(const QUrl& server) = 0;
  // The request token and its secret of the latest answer that held both.
  virtual QString getToken() const = 0;
  virtual QString getTokenSecret() const = 0;
  // Forgets the token pair, in the manager and in its signer.
  virtual void clearTokens() = 0;
};
