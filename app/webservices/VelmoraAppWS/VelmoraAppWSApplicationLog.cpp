// The app service's bindings write their XML log through the application's
// log (what they write is already masked).
#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"

SoapLogWriter VelmoraAppWS_applicationLog() {
  return [](SoapLogLevel level, const QString& text) {
    if (level == SoapLogLevel::Error) {
      QRNLogError(text);
    } else {
      QRNLogDebug(text);
    }
  };
}
