// The HTTP exchange a binding needs, behind a small interface: post one
// request and report its reply head, its body bytes and its end (or its
// failure) to a receiver, on the thread that started it. Tests and later
// services may put another transport behind a binding.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include "app/webservices/runtime/SoapError.h"

using SoapHeaderFields = QList<QPair<QByteArray, QByteArray>>;

struct SoapHttpRequest {
  QByteArray method = "POST";  // "POST" or "GET" (a GET sends no body)
  QUrl url;
  SoapHeaderFields headers;  // in the order they are set
  QByteArray body;
  double timeoutSeconds = 600;
};

struct SoapHttpHead {
  int status = 0;    // 0 when the reply is not an HTTP response
  QString mimeType;  // the Content-Type without its parameters
  SoapHeaderFields headers;
};

struct SoapCredentials {
  QString user;
  QString password;
};

struct SoapAuthChallenge {
  int previousFailureCount = 0;
  bool secure = false;  // the request went over https
};

class SoapTransportReceiver {
 public:
  virtual ~SoapTransportReceiver() = default;
  // The credentials to answer with, or nothing to refuse the challenge (the
  // receiver then ends the call itself).
  virtual std::optional<SoapCredentials> transportChallenge(const SoapAuthChallenge& challenge) = 0;
  virtual void transportResponse(const SoapHttpHead& head) = 0;
  virtual void transportData(const QByteArray& bytes) = 0;
  virtual void transportFailed(const SoapError& error) = 0;
  virtual void transportFinished() = 0;
};

// One request in flight. Cancelling (or destroying) it stops the request
// and silences its receiver; a receiver may cancel or destroy the call from
// inside any of its callbacks.
class SoapTransportCall {
 public:
  virtual ~SoapTransportCall() = default;
  virtual void cancel() = 0;
};

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;
  // Starts at once; the receiver is told on the calling thread's event loop
  // for as long as the returned call lives.
  virtual std::unique_ptr<SoapTransportCall> start(const SoapHttpRequest& request,
                                                   SoapTransportReceiver& receiver) = 0;
};
