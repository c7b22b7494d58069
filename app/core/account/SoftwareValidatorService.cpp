/*
 * Answers one question per call: it checks that a fetch is possible, fetches the manifest, and
 * lets a parser made for that one callback fill the store and compare the desktop version. No
 * result is kept between calls.
 */
#include "app/core/account/SoftwareValidatorService.h"

#include <QPointer>

#include "app/core/account/SoftwareValidatorDataParser.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Reachability.h"
#include "app/ports/WebDocumentFetcher.h"

SoftwareValidatorService::SoftwareValidatorService(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {}

bool SoftwareValidatorService::reachable() const {
  return !context_.reachability || context_.reachability->isReachable();
}

void SoftwareValidatorService::validatePackageUpdatesforMac(QObject* context, std::function<void(bool)> done) {
  QPointer<QObject> caller(context);
  // Both early refusals run done before this call returns, so a caller must be ready for an
  // immediate answer.
  if (!context_.fetcher) {
    if (done) done(false);
    return;
  }
  if (!reachable()) {
    QRNLogInfo(QStringLiteral("softwarevalidatorservice: the network cannot be reached"));
    if (done) done(false);
    return;
  }
  context_.fetcher->fetch(
      context_.productionManifest, this,
      [this, caller, done = std::move(done)](std::optional<QByteArray> document, QString failure) {
        bool newer = false;
        if (!document) {
          QRNLogWarn(QStringLiteral("softwarevalidatorservice: no manifest: %1").arg(failure));
        } else {
          QRNLogDebug(QStringLiteral("Response string Xml =%1").arg(QString::fromLatin1(*document)));
          SoftwareValidatorDataParser parser;
          // The result of the store write does not affect the answer, because the comparison uses
          // the text held by the parser.
          parser.pleaseParseInputData(*document, context_.store);
          newer = parser.compareMacOsVersionWithDataBaseVersion(context_.applicationVersion);
        }
        if (caller && done) done(newer);
      });
}
