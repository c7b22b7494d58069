/*
 * Runs a loop of two steps: ask for a link, then fetch it, and return to the first step when the
 * fetch fails in a way a new link may cure. callUtilityAppDownloadFile and
 * didFinishedUtilityAppDownloadFileWithURL take turns through their callbacks, and fetchEnded
 * decides between ending and another round. done_ doubles as the mark of a running operation:
 * finish empties it, and both steps return at once when they find it empty.
 */
#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>

#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapRedaction.h"

namespace {

QString downloadTr(const char* text) { return QCoreApplication::translate("VPGetDownloadUrlOperation", text); }

}  // namespace

VPGetDownloadUrlOperation::VPGetDownloadUrlOperation(DownloadLinkRequester links, HttpLinkDownloader& downloader,
                                                     CloudDownloadRequest request, Done done)
    : links_(std::move(links)), downloader_(downloader), request_(std::move(request)), done_(std::move(done)) {}

VPGetDownloadUrlOperation::~VPGetDownloadUrlOperation() {
  // done_ is emptied first, so that a report arriving while the fetch or the link request is torn
  // down finds nobody to call.
  done_ = nullptr;
  fetch_.reset();
}

QString VPGetDownloadUrlOperation::customurlencode(const QString& link) {
  const QStringList pieces = link.split(QLatin1Char('?'));
  QString rest;
  for (qsizetype i = 1; i < pieces.size(); ++i) rest += pieces[i];
  rest.replace(QLatin1Char('+'), QLatin1String("%2B"));
  return pieces.first() + QLatin1Char('?') + rest;
}

// The first body part that is a fault or a download answer decides; other parts are skipped. The
// response's own error counts only when no part decided, so a fault's text takes precedence over
// it. In the returned pair, a missing first value means failure and the second holds the text.
std::pair<std::optional<QString>, QString> VPGetDownloadUrlOperation::linkOutcomeOf(const SoapResponse& response) {
  for (const SoapBodyPart& part : response.bodyParts.value_or(std::vector<SoapBodyPart>{})) {
    if (const ServiceFaultRecord* fault = soapPartFault(part)) {
      return {std::nullopt, fault->simpleFaultString().value_or(QString())};
    }
    const auto wrapper = soapPartAs<tns1app_VelmoraUtilityAppDownloadFileResponse>(part);
    if (!wrapper) continue;
    // A wrapper without a result has no success either.
    const auto result = wrapper->VelmoraUtilityAppDownloadFileResult();
    if (!result || !result->Success() || !result->Success()->boolValue()) {
      QString text = downloadTr("Errors in downloading:\n");
      if (const auto errors = result ? result->ErrorList() : nullptr) {
        for (const auto error : errors->Error()) {
          if (!error) continue;
          // Fifteen significant digits in "g" form print a whole code without decimals: 1203 with
          // the message "Not found" reads "1203 : Not found". A missing code or message leaves its
          // side blank.
          text += QStringLiteral("%1 : %2").arg(
              error->ErrorCode() ? QString::number(*error->ErrorCode(), 'g', 15) : QString(),
              error->ErrorMessage().value_or(QString()));
        }
      }
      QRNLogError(text);
      return {std::nullopt, text};
    }
    // No link is a link that cannot be fetched: asked for again.
    return {result->DownloadLink().value_or(QString()), QString()};
  }
  if (response.error) return {std::nullopt, response.error->description};
  return {std::nullopt, downloadTr("Invalid response")};
}

void VPGetDownloadUrlOperation::start() { callUtilityAppDownloadFile(); }

void VPGetDownloadUrlOperation::callUtilityAppDownloadFile() {
  if (!done_) return;
  // The previous link request may be the one reporting now: it goes once
  // its report is over.
  if (linkRequest_) {
    std::shared_ptr<CloudShelfCall> previous(std::move(linkRequest_));
    // Moving the old request into a queued call keeps it alive until control is back in the event
    // loop. Assigning over linkRequest_ directly would destroy it inside its own callback when a
    // retry starts there.
    QMetaObject::invokeMethod(
        this, [previous] {}, Qt::QueuedConnection);
  }
  linkRequest_ = links_(request_.fileReference, [this](const std::optional<QString>& link, const QString& failure) {
    if (link) {
      didFinishedUtilityAppDownloadFileWithURL(*link);
    } else {
      // A link the service refuses is not asked for again.
      QRNLogError(QStringLiteral("vpgetdownloadurloperation: error: %1").arg(failure));
      finish(CloudDownloadOutcome::Failed, failure);
    }
  });
}

void VPGetDownloadUrlOperation::didFinishedUtilityAppDownloadFileWithURL(const QString& link) {
  if (!done_) return;
  // Kept as it was received, for the log lines of a later failure; those pass it through
  // redactLinkQuery, as the line below does.
  link_ = link;
  QRNLogInfo(QStringLiteral("vpgetdownloadurloperation: downloading \"%1\" to \"%2\"")
                 .arg(SoapRedaction::redactLinkQuery(link), request_.targetPath));
  LinkFetch fetch;
  fetch.url = QUrl(customurlencode(link), QUrl::TolerantMode);
  fetch.targetPath = request_.targetPath;
  fetch.handOver = true;
  fetch_ = downloader_.fetch(std::move(fetch), [this](const LinkDownloadResult& result) { fetchEnded(result); });
}

void VPGetDownloadUrlOperation::fetchEnded(const LinkDownloadResult& result) {
  switch (result.failure) {
    case LinkDownloadFailure::None:
      // The path must be set before finish, because the caller may read handedOverPath() inside
      // its callback and may destroy the operation there.
      handedOver_ = result.temporaryPath;
      finish(CloudDownloadOutcome::Downloaded, QString());
      return;
    case LinkDownloadFailure::Withheld:
      finish(CloudDownloadOutcome::Dropped, QString());
      return;
    case LinkDownloadFailure::TooLarge:
    case LinkDownloadFailure::File:
      // A fresh link brings the same file to the same place.
      QRNLogError(QStringLiteral("vpgetdownloadurloperation: error downloading \"%1\" - %2")
                      .arg(SoapRedaction::redactLinkQuery(link_), result.error));
      finish(CloudDownloadOutcome::Failed, result.error);
      return;
    case LinkDownloadFailure::Refused:
    case LinkDownloadFailure::Transfer:
      fetchFailed(result.error);
      return;
  }
}

void VPGetDownloadUrlOperation::fetchFailed(const QString& why) {
  // Counts failed fetches, not link requests. With a limit of 3, failures one and two ask for a
  // new link and the third gives up with its own error text.
  ++tryCount_;
  const QString shown = SoapRedaction::redactLinkQuery(link_);
  if (tryCount_ < CloudShelf::kDownloadFetches) {
    QRNLogWarn(QStringLiteral("vpgetdownloadurloperation: error downloading \"%1\" - %2 - try count is %3")
                   .arg(shown, why)
                   .arg(tryCount_));
    callUtilityAppDownloadFile();
    return;
  }
  QRNLogError(QStringLiteral("vpgetdownloadurloperation: error downloading \"%1\" - %2 - try count is %3, giving up.")
                  .arg(shown, why)
                  .arg(tryCount_));
  finish(CloudDownloadOutcome::Failed, why);
}

void VPGetDownloadUrlOperation::finish(CloudDownloadOutcome outcome, const QString& failure) {
  if (!done_) return;
  // The callback is moved to a local so that it outlives the operation if the caller destroys it.
  // done_ is then emptied explicitly, since a moved-from std::function has no specified content,
  // and this makes a second report impossible.
  const Done done = std::move(done_);
  done_ = nullptr;
  done(outcome, failure);  // may destroy this operation
}
