// The failure of a SOAP call: a domain text, an integer code and a
// description, as callers show and compare them.
#pragma once

#include <QString>
#include <QtGlobal>

struct SoapError {
  QString domain;
  qint64 code = 0;
  QString description;

  friend bool operator==(const SoapError&, const SoapError&) = default;
};

// Domains and codes shared by every binding; a binding's own reply errors
// carry its class name followed by "ResponseHTTP" or "ResponseXML".
namespace SoapErrors {
inline const QString kAuthenticationDomain = QStringLiteral("Connection Authentication");
inline const QString kAuthenticationText = QStringLiteral("Authentication Error");
inline const QString kXmlText = QStringLiteral("Errors while parsing returned XML");
inline const QString kMimeText = QStringLiteral("Unexpected response MIME type to SOAP call:%1");
// The transport's own failures (no connection, time-out, cancel, TLS).
inline const QString kTransportDomain = QStringLiteral("QtNetwork");

// The transport refused the server's certificate.
bool isCertificateRefused(const SoapError& error);
// The server gave no sign of life for the request's time-out.
bool isTimedOut(const SoapError& error);
}  // namespace SoapErrors
