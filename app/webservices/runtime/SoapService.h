// What a service entry point is configured with: the API base of the
// current environment (read anew at each call; https unless configured
// otherwise), the transport's trusted certificates and the log writer. One
// record per service, kept with the runtime's process-wide state.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

#include "app/webservices/runtime/QtSoapTransport.h"
#include "app/webservices/runtime/SoapBinding.h"

struct SoapServiceSettings {
  std::function<QUrl()> apiBase;  // unset: the service's default base
  SoapTransportSettings transport;
  SoapLogWriter logWriter;  // unset: the service's own log
};

namespace SoapService {

void setSettings(const QString& service, SoapServiceSettings settings);
SoapServiceSettings settings(const QString& service);

// The API base as SOAPActions and namespaces name it: always "http://",
// whatever scheme carries the requests.
QString identifierOf(const QUrl& apiBase);

}  // namespace SoapService
