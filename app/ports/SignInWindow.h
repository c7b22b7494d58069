// The sign-in window as the token manager and the login service reach it:
// it receives the request-token answer (and shows the service's login
// page for it), tells its delegate when the sign-in succeeded, and closes
// when the sign-in has ended. Main thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class VmWebViewControllerDelegate {
 public:
  virtual ~VmWebViewControllerDelegate() = default;
  virtual void didSuccessfullyLogin() = 0;
  virtual void didFailLogin() = 0;
};

// How the sign-in service failed the request-token step: the address it
// was asked at, what happened there, and the failure text (the status's
// "Internal error", "Failed to verify credentials" for an answer without a
// token pair, or the transport's description).
struct SignInFailure {
  enum class Kind {
    ErrorStatus,     // answered with a status other than 200
    NoAnswerInTime,  // gave no sign of life for the time allowed
    NotReached,      // the request failed on its way (no connection, ...)
    NoToken,         // answered without a usable token pair
  };
  QUrl server;
  Kind kind = Kind::NotReached;
  int status = 0;  // ErrorStatus: the status answered
  QString text;
};

class SignInWindow {
 public:
  virtual ~SignInWindow() = default;
  // The sign-in is asking the service at that address: until the login
  // page or a failure takes its place, the window says it is connecting
  // there (host and port), with a way to close.
  virtual void connecting(const QUrl& server) = 0;
  // The request-token answer: the window loads the login page for it.
  virtual void load(const QByteArray& answer) = 0;
  // The request-token step failed: the sign-in cannot go on, and the
  // window says so, naming the server's host and port and what happened,
  // until the user closes it.
  virtual void loadFailedWithError(const SignInFailure& failure) = 0;
  // The certificate of the server at that address was refused (it is not
  // trusted): the sign-in cannot go on, and the window says so, naming the
  // server's host, until the user closes it.
  virtual void certificateRefused(const QUrl& server) = 0;
  virtual void startLoginIndicator() = 0;
  // The sign-in has ended: the window closes, with the alert "No internet
  // connection" when showAlert is set.
  virtual void endLoginIndicator(bool showAlert) = 0;
  // Not owned; cleared with nullptr.
  virtual void setDelegate(VmWebViewControllerDelegate* delegate) = 0;
  // The object whose destruction ends the window's registration, so that
  // holders can keep a guarded pointer.
  virtual QObject* lifetime() = 0;
};
