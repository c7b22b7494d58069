#include "app/adapters/cloud/VPGetDownloadUrlOperation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/ports/WebLink.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/SoapRedaction.h"

namespace {

QString downloadTr(const char* text) { return QCoreApplication::translate("VPGetDownloadUrlOperation", text); }

// A stalled fetch ends after this long without data.
constexpr int kTransferTimeoutMs = 120000;

}  // namespace

VPGetDownloadUrlOperation::VPGetDownloadUrlOperation(DownloadLinkRequester links, QNetworkAccessManager& network,
                                                     CloudDownloadRequest request, CloudDownloadSettings settings,
                                                     Done done)
    : links_(std::move(links)),
      network_(network),
      request_(std::move(request)),
      settings_(std::move(settings)),
      done_(std::move(done)) {}

VPGetDownloadUrlOperation::~VPGetDownloadUrlOperation() {
  done_ = nullptr;
  dropFetch();
}

QString VPGetDownloadUrlOperation::customurlencode(const QString& link) {
  const QStringList pieces = link.split(QLatin1Char('?'));
  QString rest;
  for (qsizetype i = 1; i < pieces.size(); ++i) rest += pieces[i];
  rest.replace(QLatin1Char('+'), QLatin1String("%2B"));
  return pieces.first() + QLatin1Char('?') + rest;
}

std::pair<std::optional<QString>, QString> VPGetDownloadUrlOperation::linkOutcomeOf(const SoapResponse& response) {
  for (const SoapBodyPart& part : response.bodyParts.value_or(std::vector<SoapBodyPart>{})) {
    if (const ServiceFaultRecord* fault = soapPartFault(part)) {
      return {std::nullopt, fault->simpleFaultString().value_or(QString())};
    }
    const auto wrapper = soapPartAs<tns1app_VelmoraUtilityAppDownloadFileResponse>(part);
    const auto result = wrapper ? wrapper->VelmoraUtilityAppDownloadFileResult() : nullptr;
    if (!result) continue;
    if (!result->Success() || !result->Success()->boolValue()) {
      QString text = downloadTr("Errors in downloading:\n");
      if (const auto errors = result->ErrorList()) {
        for (const auto error : errors->Error()) {
          if (!error) continue;
          text += QStringLiteral("%1 : %2").arg(error->ErrorCode() ? QString::number(*error->ErrorCode(), 'g', 15)
                                                                   : QString(),
                                               error->ErrorMessage().value_or(QString()));
        }
      }
      QRNLogError(text);
      return {std::nullopt, text};
    }
    if (result->DownloadLink()) return {*result->DownloadLink(), QString()};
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
    QMetaObject::invokeMethod(QCoreApplication::instance(), [previous] {}, Qt::QueuedConnection);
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
  if (request_.mayWrite && !request_.mayWrite()) {
    finish(CloudDownloadOutcome::Dropped, QString());
    return;
  }
  link_ = link;
  const QUrl url(customurlencode(link), QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  // The link is the server's: only a web address is fetched, never a
  // local file or another kind of resource.
  if (!isWebLink(url)) {
    fetchFailed(link, downloadTr("The download link is not a web address."));
    return;
  }
  QRNLogInfo(QStringLiteral("vpgetdownloadurloperation: downloading \"%1\" to \"%2\"")
                 .arg(SoapRedaction::redactLinkQuery(link), request_.targetPath));
  file_ = std::make_unique<QSaveFile>(request_.targetPath);
  if (!file_->open(QIODevice::WriteOnly)) {
    const QString reason = file_->errorString();
    file_.reset();
    finish(CloudDownloadOutcome::Failed, reason);
    return;
  }
  received_ = 0;
  tooLarge_ = false;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(kTransferTimeoutMs);
  if (scheme == QLatin1String("https") && !settings_.trustedCertificates.isEmpty()) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(settings_.trustedCertificates);
    request.setSslConfiguration(configuration);
  }
  reply_ = network_.get(request);
  QNetworkReply* reply = reply_;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > settings_.maxBytes) {
      tooLarge_ = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    if (!file_) return;
    const QByteArray bytes = reply->readAll();
    received_ += bytes.size();
    if (received_ > settings_.maxBytes) {
      tooLarge_ = true;
      reply->abort();
      return;
    }
    if (file_->write(bytes) != bytes.size()) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, this, [this] { fetchEnded(); });
}

void VPGetDownloadUrlOperation::fetchEnded() {
  QNetworkReply* reply = reply_;
  if (!reply || !file_) return;
  reply_ = nullptr;
  reply->deleteLater();
  if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0) {
    const QByteArray rest = reply->readAll();
    received_ += rest.size();
    if (received_ > settings_.maxBytes) {
      tooLarge_ = true;
    } else {
      file_->write(rest);  // a failed write shows in the file's error below
    }
  }
  if (tooLarge_) {
    file_->cancelWriting();
    file_.reset();
    const QString why = downloadTr("The file is larger than %1 bytes.").arg(settings_.maxBytes);
    QRNLogError(QStringLiteral("vpgetdownloadurloperation: error downloading \"%1\" - %2")
                    .arg(SoapRedaction::redactLinkQuery(link_), why));
    finish(CloudDownloadOutcome::Failed, why);
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  QString why;
  if (reply->error() != QNetworkReply::NoError) {
    why = reply->errorString();
  } else if (status < 200 || status > 299) {
    why = downloadTr("The server answered %1.").arg(status);
  } else if (length.isValid() && length.toLongLong() != received_) {
    why = downloadTr("The file ended after %1 of %2 bytes.").arg(received_).arg(length.toLongLong());
  } else if (file_->error() != QFileDevice::NoError) {
    why = file_->errorString();
  }
  if (!why.isEmpty()) {
    file_->cancelWriting();
    file_.reset();
    fetchFailed(link_, why);
    return;
  }
  if (request_.mayWrite && !request_.mayWrite()) {
    file_->cancelWriting();
    file_.reset();
    finish(CloudDownloadOutcome::Dropped, QString());
    return;
  }
  const bool committed = file_->commit();
  const QString reason = file_->errorString();
  file_.reset();
  if (!committed) {
    finish(CloudDownloadOutcome::Failed, reason);
    return;
  }
  finish(CloudDownloadOutcome::Downloaded, QString());
}

void VPGetDownloadUrlOperation::fetchFailed(const QString& link, const QString& why) {
  ++tryCount_;
  const QString shown = SoapRedaction::redactLinkQuery(link);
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
  const Done done = std::move(done_);
  done_ = nullptr;
  done(outcome, failure);  // may destroy this operation
}

void VPGetDownloadUrlOperation::dropFetch() {
  if (reply_) {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    QObject::disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
  }
  if (file_) {
    file_->cancelWriting();
    file_.reset();
  }
}
