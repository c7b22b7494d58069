/*
 * Runs one cloud slicing job at a time: it asks for an upload form for each STL file, uploads the
 * files, posts an XML job that names them, polls the job until its record has an output and
 * downloads that output. A resumed job enters at the polling step and shares the rest. Each step
 * starts from the answer to the one before and publishes its progress through setState().
 * Callbacks remember the job number they were started with and do nothing once job_ has moved on,
 * which lets a cancelled job leave late answers behind.
 */
#include "app/adapters/cloud/KisManager.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QPointer>

#include "app/adapters/cloud/UrlTypes.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Scheduler.h"
#include "app/ports/WebLink.h"

namespace {

constexpr const char* kConcurrentJobs = "Concurrent jobs not allowed";
constexpr const char* kWrongCount = "Internal error: Wrong # of strings in xml template";
constexpr const char* kUnexpectedResponse = "Unexpected response";
constexpr const char* kToken = "%@";
constexpr int kProcessTimeoutSeconds = 180;

QString describe(const std::optional<CloudSlicingError>& error) { return error ? error->description : QString(); }

// Escapes the separators as well, so a value stays one piece of a query or path: "a/b c" becomes
// "a%2Fb%20c".
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

enum class Step { Presign, Job, Poll };

// The answer as a JSON object; nothing with the failure (logged as the step
// logs it) otherwise.
std::optional<QJsonObject> objectOf(const CloudHttpReply& reply, Step step, CloudSlicingError& failure) {
  const std::optional<QVariant> answer = KisResponseSerializer::responseObject(reply, &failure);
  if (!answer) {
    const char* form = step == Step::Presign ? "Error: %1"
                       : step == Step::Job   ? "postJobWithXmlBody error: %1"
                                             : "pollCurrentJobWithCompletion error: %1";
    const QString text = QString::fromLatin1(form).arg(failure.description);
    // A failed poll is logged at debug level, failures of the other steps as errors.
    if (step == Step::Poll) {
      QRNLogDebug(text);
    } else {
      QRNLogError(text);
    }
    return std::nullopt;
  }
  // Valid JSON that is no object, such as an array, counts as a failure too, because the callers
  // read named fields from it.
  if (answer->typeId() != QMetaType::QJsonObject) {
    QRNLogDebug(step == Step::Presign ? "parsePresignResponse: Unexpected response"
                                      : "parseJobResponse: Unexpected response");
    failure = CloudSlicingError::of(QLatin1String(kUnexpectedResponse));
    return std::nullopt;
  }
  return answer->toJsonObject();
}

}  // namespace

CloudSlicingSettings CloudSlicingSettings::fromUserDefaults(const QSettings& userDefaults) {
  CloudSlicingSettings settings;
  const QString token = userDefaults.value(QStringLiteral("com.velmora.servers/jobs/accessToken")).toString();
  // An empty or missing token leaves the default in place.
  if (!token.isEmpty()) settings.accessToken = token;
  bool ok = false;
  const qint64 limit = userDefaults.value(QStringLiteral("com.velmora.servers/jobs/maxResultBytes")).toLongLong(&ok);
  // Zero, a negative number or a text that is no number keeps the default limit.
  if (ok && limit > 0) settings.maxResultBytes = limit;
  return settings;
}

// `settings` is moved into settings_, so the members after it read settings_; it must stay
// declared before http_ and downloads_.
KisManager::KisManager(const UrlTypes& urls, AppScheduler& scheduler, CloudSlicingSettings settings, QObject* parent)
    : QObject(parent),
      urls_(urls),
      scheduler_(scheduler),
      settings_(std::move(settings)),
      http_(settings_.http),
      downloads_(LinkDownloadSettings{settings_.http.trustedCertificates, settings_.maxResultBytes,
                                      settings_.http.transferTimeoutMs}) {}

KisManager::~KisManager() {
  // Dropping the handle stops the download without a report, while the members its callback would
  // use still exist.
  download_.reset();
  http_.cancelAll();
}

int KisManager::countOfStringsInJobXmlTemplate(const QString& jobXmlTemplate) {
  int count = 0;
  // The search goes on behind the two characters of the token: "<a>%@</a><b>%@</b>" counts 2.
  for (qsizetype at = jobXmlTemplate.indexOf(QLatin1String(kToken)); at >= 0;
       at = jobXmlTemplate.indexOf(QLatin1String(kToken), at + 2)) {
    ++count;
  }
  return count;
}

QString KisManager::jobXmlFromTemplate(const QString& jobXmlTemplate, const QStringList& references) {
  QString xml;
  qsizetype from = 0;
  for (const QString& reference : references) {
    const qsizetype at = jobXmlTemplate.indexOf(QLatin1String(kToken), from);
    if (at < 0) break;
    xml += QStringView(jobXmlTemplate).mid(from, at - from);
    xml += reference;
    from = at + 2;
  }
  xml += QStringView(jobXmlTemplate).mid(from);
  return xml;
}

// Emits even when the state stays the same, as when several presign answers each set
// kUploadingStlFile.
void KisManager::setState(int state) {
  state_ = state;
  emit stateChanged(state);
}

// `query` is put straight behind the token, so it must be empty or begin with "&" and have its
// values encoded already.
QUrl KisManager::withQuery(const QString& address, const QString& query) const {
  QUrl url(address);
  // Every value is percent-encoded by itself.
  url.setQuery(QStringLiteral("auth_token=") + encoded(settings_.accessToken) + query, QUrl::StrictMode);
  return url;
}

bool KisManager::submitKorvoItJob(const QStringList& stlPaths, const QString& pathToResultKorvoFile,
                                  const QString& jobXmlTemplate, Completion onComplete,
                                  std::optional<CloudSlicingError>* refusal) {
  // `refusal` is filled only when another job is running. Other failures to start go to error_ and
  // the state kError, which would disturb the running job if used for that case.
  if (refusal) refusal->reset();
  // A running job goes on: the new one is refused without touching it.
  if (isBusy() || holdsJob()) {
    if (refusal) *refusal = CloudSlicingError::of(QLatin1String(kConcurrentJobs));
    return false;
  }
  error_.reset();
  pathToResultKorvoFile_ = pathToResultKorvoFile;
  const int count = countOfStringsInJobXmlTemplate(jobXmlTemplate);
  QRNLogDebug(QStringLiteral("Count of strings in xml =%1 ,paths to stl files =%2").arg(count).arg(stlPaths.size()));
  // Each file needs exactly one place in the XML, as references are matched to tokens by position.
  if (count != stlPaths.size()) {
    error_ = CloudSlicingError::of(QLatin1String(kWrongCount));
    setState(kError);
    return false;
  }
  // An empty list passes the count check with a template that has no tokens (0 equals 0), so it is
  // caught here. Both addresses are checked before anything is sent.
  if (stlPaths.isEmpty() || !isWebLink(QUrl(urls_.korvoGeneration_Presign_Base_URL)) ||
      !isWebLink(QUrl(urls_.korvoGeneration_Jobs_Base_URL))) {
    error_ = CloudSlicingError::of(stlPaths.isEmpty() ? QStringLiteral("Internal error: # of STL files 0")
                                                      : QStringLiteral("The cloud slicing service is not configured"));
    setState(kError);
    return false;
  }
  ++job_;
  stlPaths_ = stlPaths;
  jobXmlTemplate_ = jobXmlTemplate;
  submitted_ = std::move(onComplete);
  // One slot for each file, so answers may come in any order and still be matched to their path.
  presignArray_.assign(static_cast<std::size_t>(stlPaths.size()), std::nullopt);
  // Must be set before the first request, because each file's last answer counts it down.
  filesInGroup_ = static_cast<int>(stlPaths.size());
  setState(kGettingPresign);
  for (int slot = 0; slot < stlPaths.size(); ++slot) getPresign(slot);
  return true;
}

// Within the current job each slot leaves the group once, on whichever path it ends: a failed
// presign, an unreadable file or the answer to the upload. A path that left twice or not at all
// would post the job too early or never.
void KisManager::getPresign(int slot) {
  const quint64 job = job_;
  http_.get(withQuery(urls_.korvoGeneration_Presign_Base_URL), {}, [this, job, slot](CloudHttpReply reply) {
    if (job != job_) return;
    // Once the job has failed or ended, late answers change nothing.
    if (state_ == kError || state_ == kCancelled) return leaveGroup();
    CloudSlicingError failure;
    const std::optional<QJsonObject> answer = objectOf(reply, Step::Presign, failure);
    if (!answer) {
      // One failure ends the job. The other slots then find kError and merely leave the group.
      onError(failure);
      return leaveGroup();
    }
    setState(kUploadingStlFile);
    presignArray_[static_cast<std::size_t>(slot)] = KisPresignResponse::initWithJsonDict(*answer);
    uploadStlFile(slot);
  });
}

void KisManager::uploadStlFile(int slot) {
  const KisPresignResponse& presign = *presignArray_[static_cast<std::size_t>(slot)];
  const QString path = stlPaths_.at(slot);
  QRNLogDebug(QStringLiteral("uploadStlFile %1").arg(presign.inputKey));
  // Tested before the request, so a missing file fails with a file error and not a network one;
  // the message gives the name without its folder.
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) {
    onError(CloudSlicingError{QStringLiteral("com.velmora.FileSystem"), QFileDevice::OpenError,
                              QStringLiteral("The file \"%1\" could not be read.").arg(file.fileName())});
    return leaveGroup();
  }
  const quint64 job = job_;
  http_.postForm(QUrl(presign.formAction), presign.formFields, QStringLiteral("file"), presign.inputKey,
                 QStringLiteral("application/binary"), path, [this, job](CloudHttpReply reply) {
                   if (job != job_) return;
                   if (reply.error) {
                     QRNLogError(QStringLiteral("uploadStlData error: %1").arg(reply.error->description));
                     if (state_ != kCancelled) onError(CloudSlicingError::of(*reply.error));
                   } else {
                     QRNLogDebug("uploadStlData success");
                   }
                   leaveGroup();
                 });
}

void KisManager::leaveGroup() {
  // With three files the count goes 2, 1, 0, and only the last answer gets past this line to post
  // the job.
  if (--filesInGroup_ > 0) return;
  // Every file has been answered: a failure was published already.
  if (error_ || state_ == kError || state_ == kCancelled) return;
  setState(kPostingJob);
  postJob();
}

void KisManager::postJob() {
  QStringList references;
  // In the order of the STL paths, whatever order the presigns came in.
  for (const auto& presign : presignArray_) {
    // Every slot is filled by now: a presign that failed has set the error state, and leaveGroup()
    // does not come here then.
    references.append(QStringLiteral("s3://") + presign->inputKey);
    QRNLogDebug(QStringLiteral("uploadUrl = %1").arg(references.join(QStringLiteral(", "))));
  }
  const QByteArray body = jobXmlFromTemplate(jobXmlTemplate_, references).toUtf8();
  // The user agent is percent-encoded like every other value of the query.
  const QUrl url = withQuery(urls_.korvoGeneration_Jobs_Base_URL, QStringLiteral("&process_timeout=%1&user_agent=%2")
                                                                      .arg(kProcessTimeoutSeconds)
                                                                      .arg(encoded(urls_.korvoGeneration_UserAgent)));
  const quint64 job = job_;
  http_.post(url, {{"Content-Type", "application/xml; charset=UTF-8"}}, body, [this, job](CloudHttpReply reply) {
    if (job != job_ || state_ == kCancelled) return;
    CloudSlicingError failure;
    const std::optional<QJsonObject> answer = objectOf(reply, Step::Job, failure);
    if (!answer) return onError(failure);
    currentJobResponse_.reset();
    // Polling gets a completion of its own, which adds the final state kDone before it calls the
    // submitter's. A resumed job passes its caller's completion directly and so ends at
    // kDownloadComplete.
    startPolling(KisJobResponse::initWithJsonDict(*answer), pathToResultKorvoFile_,
                 [this](const KisJobResponse& record, const QString& path) {
                   setState(kDone);
                   // The caller may start the next job from its completion.
                   currentJobResponse_.reset();
                   // Moved out before the call, since a new job started from the completion stores
                   // its own callback in submitted_.
                   Completion completion = std::move(submitted_);
                   if (completion) completion(record, path);
                 });
  });
}

bool KisManager::resumePollingForJob(const KisJobResponse& job, const QString& pathToResultKorvoFile,
                                     Completion onComplete, std::optional<CloudSlicingError>* refusal) {
  if (refusal) refusal->reset();
  if (isBusy() || holdsJob()) {
    if (refusal) *refusal = CloudSlicingError::of(QLatin1String(kConcurrentJobs));
    return false;
  }
  error_.reset();
  // A new number here too, so that answers still due from an earlier job are ignored.
  ++job_;
  startPolling(job, pathToResultKorvoFile, std::move(onComplete));
  return true;
}

void KisManager::startPolling(const KisJobResponse& job, const QString& path, Completion completion) {
  // The record must be held before the timer starts, because a tick without a job is treated as an
  // error.
  currentJobResponse_ = job;
  polled_ = std::move(completion);
  setState(kWaitingForJobTimer);
  pathToResultKorvoFile_ = path;
  startJobTimer();
}

void KisManager::startJobTimer() {
  // A second start while the timer runs would make a second chain of ticks and double the polling.
  if (timerRunning_) return;
  timerRunning_ = true;
  scheduleTick(++timer_);
}

void KisManager::scheduleTick(quint64 timer) {
  // A repeating timer: each tick schedules the next before it polls.
  QPointer<KisManager> self(this);
  scheduler_.schedule(settings_.pollInterval, this, [self, timer] {
    // A tick is valid only for the timer that scheduled it: if timer 3 is stopped, the number
    // becomes 4, and the tick still due with 3 does nothing.
    if (!self || timer != self->timer_ || !self->timerRunning_) return;
    self->scheduleTick(timer);
    self->pollCurrentJob();
  });
}

// Ticks already scheduled are not withdrawn; raising the number makes them return at once, even if
// a new timer has started by then.
void KisManager::stopTimer() {
  timerRunning_ = false;
  ++timer_;
}

void KisManager::pollCurrentJob() {
  if (!holdsJob()) {
    QRNLogDebug("pollCurrentJobWithCompletion: error, polling with no job!");
    // Ends in kError with no error stored, so error_ may be empty in that state.
    return onError(std::nullopt);
  }
  if (state_ == kCancelled) return onCancelled();
  // One poll at a time: a tick while an answer is awaited waits for the next.
  if (pollInFlight_) return;
  setState(kPollingJob);
  pollInFlight_ = true;
  // The job's identifier is one path segment, whatever it holds.
  const QUrl url =
      withQuery(urls_.korvoGeneration_Jobs_Base_URL + encoded(currentJobResponse_->jobId.toVariant().toString()));
  const quint64 job = job_;
  http_.get(url, {}, [this, job](CloudHttpReply reply) {
    // An answer from an earlier job must not clear the flag, which may by now belong to a poll of
    // the current one.
    if (job != job_) return;
    pollInFlight_ = false;
    if (state_ == kCancelled) return;
    setState(kWaitingForJobTimer);
    CloudSlicingError failure;
    const std::optional<QJsonObject> answer = objectOf(reply, Step::Poll, failure);
    // A failure drops the held record.
    if (!answer) return onError(failure);
    // Each answer replaces the whole record, so onPolled() judges the job by its latest state.
    currentJobResponse_ = KisJobResponse::initWithJsonDict(*answer);
    onPolled();
  });
}

void KisManager::onPolled() {
  if (state_ == kCancelled) return onCancelled();
  setState(kWaitingForJobTimer);
  if (!currentJobResponse_->hasOutput()) return;  // the next tick asks again
  setState(kDownloadingKorvoFile);
  // Stopped before the download, or the ticks would go on polling while the file arrives.
  stopTimer();
  downloadKorvoData();
}

void KisManager::downloadKorvoData() {
  LinkFetch fetch;
  fetch.url = QUrl(currentJobResponse_->outputUrl.toString());
  // The downloader replaces a file at this path only once the new one is whole, so a failed
  // download keeps the old result.
  fetch.targetPath = pathToResultKorvoFile_;
  fetch.headers = {{"Accept", "application/bin"}};
  const quint64 job = job_;
  // The handle must be kept: destroying it, as cancelKorvoItJob() does, stops the download.
  download_ = downloads_.fetch(std::move(fetch), [this, job](const LinkDownloadResult& result) {
    if (job != job_) return;
    if (state_ == kCancelled) return onCancelled();
    if (!result.success) {
      QRNLogError(QStringLiteral("downloadKorvoData error: %1").arg(result.error));
      setState(kError);
      return onError(CloudSlicingError{QLatin1String(CloudHttpError::kDomain), result.code, result.error});
    }
    setState(kDownloadComplete);
    // The record is copied and the completion moved out first, because the completion may start
    // another job, which sets both members anew.
    const KisJobResponse record = *currentJobResponse_;
    Completion completion = std::move(polled_);
    currentJobResponse_.reset();
    if (completion) completion(record, pathToResultKorvoFile_);
  });
}

// error_ is set before the state, so whoever reacts to kError can read the reason. job_ is not
// raised: answers to uploads still under way are let through and count the group down, unless a
// new job has started.
void KisManager::onError(std::optional<CloudSlicingError> error) {
  stopTimer();
  error_ = std::move(error);
  if (error_) QRNLogDebug(QStringLiteral("kismanager: job failed: %1").arg(describe(error_)));
  setState(kError);
  currentJobResponse_.reset();
}

void KisManager::onCancelled() {
  stopTimer();
  setState(kCancelled);
}

void KisManager::cancelKorvoItJob() {
  // The state comes first, so a callback that runs during the steps below already finds the job
  // cancelled. The completion is not called.
  setState(kCancelled);
  stopTimer();
  http_.cancelAll();
  download_.reset();
  // From here on, answers still due carry an old number and are dropped.
  ++job_;
  // The cancelled poll's answer will be ignored and cannot clear this itself; left set, it would
  // keep the next job from polling.
  pollInFlight_ = false;
  currentJobResponse_.reset();
}
