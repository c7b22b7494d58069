/*
 * Logs that the service is missing and answers update checks with a default-constructed rating.
 */
#include "app/stubs/CloudClientStub.h"

#include <QMetaObject>
#include <QPointer>

#include "app/Source/Common/Logging/QRNLogging.h"

void CloudClientStub::createUrlTable() { QRNLogInfo("cloudclientstub: the cloud service is not available"); }

// The queued call is bound to context: if that is destroyed first, done never runs.
void CloudClientStub::checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) {
  QRNLogInfo("cloudclientstub: the update check is not available; the application counts as up to date");
  // Answered later on the main thread, as a real check is.
  QMetaObject::invokeMethod(
      context, [done = std::move(done)] { done(SoftwareUpdateRating{}); }, Qt::QueuedConnection);
}
