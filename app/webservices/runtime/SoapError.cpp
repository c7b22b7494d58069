/*
 * Recognises two transport failures by domain and code together, because a number means a
 * QNetworkReply error only in that domain.
 */
#include "app/webservices/runtime/SoapError.h"

#include <QNetworkReply>

namespace SoapErrors {

bool isCertificateRefused(const SoapError& error) {
  return error.domain == kTransportDomain && error.code == QNetworkReply::SslHandshakeFailedError;
}

bool isTimedOut(const SoapError& error) {
  return error.domain == kTransportDomain && error.code == QNetworkReply::TimeoutError;
}

}  // namespace SoapErrors
