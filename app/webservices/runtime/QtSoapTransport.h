// The SOAP transport over Qt Network: a QNetworkAccessManager of its own
// or one it is given, used on the thread that made the transport.
// Certificates are always checked; the certificates a setting names are
// trusted besides the system's.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <optional>

#include "app/webservices/runtime/SoapTransport.h"

class QNetworkAccessManager;

struct SoapTransportSettings {
  // Extra certificate authorities (the fake cloud server's, in tests).
  QList<QSslCertificate> trustedCertificates;
};

class QtSoapTransport : public SoapTransport {
 public:
  explicit QtSoapTransport(SoapTransportSettings settings = {});
  // Over a manager of the caller's, which outlives the transport and does
  // not delete replies by itself.
  QtSoapTransport(SoapTransportSettings settings, QNetworkAccessManager& manager);
  ~QtSoapTransport() override;

  std::unique_ptr<SoapTransportCall> start(const SoapHttpRequest& request,
                                           SoapTransportReceiver& receiver) override;

 private:
  SoapTransportSettings settings_;
  std::optional<QSslConfiguration> tls_;
  QtSoapTransport(SoapTransportSettings settings, std::unique_ptr<QNetworkAccessManager> own,
                  QNetworkAccessManager* shared);

  std::unique_ptr<QNetworkAccessManager> ownManager_;
  QNetworkAccessManager* manager_;
};
