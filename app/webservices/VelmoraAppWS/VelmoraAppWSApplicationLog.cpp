// The app service's bindings write their XML log through the application's
// log (what they write is already masked); with no log installed nothing
// is made for it.
#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

SoapLogWriter VelmoraAppWS_applicationLog() {
  return SoapLogWriter(
      [](SoapLogLevel level, const QString& text) {
        if (level == SoapLogLevel::Error) {
          QRNLogError(text);
        } else {
          QRNLogDebug(text);
        }
      },
      [] { return LogRegistry::shared().hasSinks(); });
}
