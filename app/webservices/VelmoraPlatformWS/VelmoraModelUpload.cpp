/*
 * Takes one model upload from files on disk to a single reported outcome. sendModel() builds the
 * record tree and the request document on its caller's thread, then queues a step to the main
 * thread, where start() gives both to a binding. The reply returns through
 * operationCompletedWithResponse(), and outcomeOf() reduces it to a reference or an error. Local
 * read failures and replies both end in report(), which lets one outcome through. message_ and
 * body_ are written before the step is queued and only read afterwards, so that order is what
 * keeps the two threads apart.
 */
#include "app/webservices/VelmoraPlatformWS/VelmoraModelUpload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cmath>
#include <limits>

#include "app/logging/QRNLogging.h"
#include "app/webservices/runtime/SoapRedaction.h"

namespace {

constexpr const char* kServicePath = "1_1/VelmoraPlatformWS.svc";

// A number of the reply as the 32-bit code it stands for.
qint64 errorCodeOf(std::optional<double> number) {
  // A missing or non-finite number becomes 0. Without the test, fmax would turn NaN into the
  // lowest code.
  if (!number || !std::isfinite(*number)) return 0;
  constexpr double lowest = std::numeric_limits<qint32>::min();
  constexpr double highest = std::numeric_limits<qint32>::max();
  // The clamp comes before the cast because converting an out-of-range double to an integer is
  // undefined: 12.9 gives 12, and 5e9 gives 2147483647.
  return static_cast<qint32>(std::trunc(std::fmin(std::fmax(*number, lowest), highest)));
}

// The settings with the API base in force filled in when none was given.
VelmoraModelUploadSettings withApiBase(VelmoraModelUploadSettings settings) {
  if (settings.apiBase.isEmpty()) settings.apiBase = VelmoraPlatformWS::apiBase();
  return settings;
}

SoapError uploadError(qint64 code, const QString& description) {
  return SoapError{VelmoraModelUpload::kErrorDomain, code, description};
}

// The file's whole content in base64, read in blocks and encoded as it is
// read; nothing when it cannot be opened or read to its end.
std::optional<QString> base64Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 size = file.size();
  QByteArray encoded;
  // Each started group of three bytes becomes four characters: 4096 bytes need 4 * (4098 / 3) =
  // 5464.
  encoded.reserve(static_cast<qsizetype>(4 * ((size + 2) / 3)));
  QByteArray pending;  // the bytes that do not fill a group of three yet
  char block[4096];
  for (;;) {
    const qint64 count = file.read(block, sizeof block);
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    pending.append(block, static_cast<qsizetype>(count));
    // Only whole groups are encoded inside the loop, since a remainder would put padding in the
    // middle of the text. With full blocks, the first 4096 bytes leave 1 pending, the next make
    // 4097 and leave 2, and the third make 4098 and leave none.
    const qsizetype whole = pending.size() - pending.size() % 3;
    encoded += pending.first(whole).toBase64();
    pending.remove(0, whole);
  }
  // A read of zero bytes ends the loop, so the file's error state is checked before the content
  // counts as complete.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  // The last one or two bytes get their padding here. An empty file gives an empty string, not
  // nothing, so it counts as read.
  encoded += pending.toBase64();
  return QString::fromLatin1(encoded);
}

}  // namespace

VelmoraModelUpload::VelmoraModelUpload(VelmoraModelUploadModel model,
                                       std::weak_ptr<VelmoraModelUploadResponseDelegate> delegate,
                                       VelmoraModelUploadSettings settings)
    : model_(std::move(model)),
      delegate_(std::move(delegate)),
      settings_(withApiBase(std::move(settings))) {}

QUrl VelmoraModelUpload::serviceAddress() const {
  // The path is appended as plain text, so the base must end in a slash: "/api/" gives
  // "/api/1_1/VelmoraPlatformWS.svc", while "/api" would give "/api1_1/VelmoraPlatformWS.svc".
  return QUrl(settings_.apiBase.toString() + QLatin1String(kServicePath));
}

// Shared ownership is required: sendModel() and start() use weak_from_this(), and without an
// owning shared_ptr the queued step would find nothing and return silently.
std::shared_ptr<VelmoraModelUpload> VelmoraModelUpload::create(
    VelmoraModelUploadModel model, std::weak_ptr<VelmoraModelUploadResponseDelegate> delegate,
    VelmoraModelUploadSettings settings) {
  return std::shared_ptr<VelmoraModelUpload>(
      new VelmoraModelUpload(std::move(model), std::move(delegate), std::move(settings)));
}

// A record is appended in every case. A path that is empty or names no file also returns true, so
// a caller that needs the file must test for it separately, as buildMessage() does for the model.
bool VelmoraModelUpload::addFileToRequest(tns1_ArrayOfVelmoraRequestFile& files,
                                          const QString& path) {
  auto file = std::make_shared<tns1_VelmoraRequestFile>();
  const QFileInfo info(path);
  if (!info.fileName().isEmpty()) file->setNameWithExtension(info.fileName());
  bool readable = true;
  if (!path.isEmpty() && info.exists()) {
    std::optional<QString> data = base64Of(path);
    if (data) {
      file->setBase64Data(std::move(data));
    } else {
      readable = false;
      QRNLogError(kReadError);
    }
  }
  files.VelmoraRequestFile().append(file);
  return readable;
}

std::shared_ptr<tns1_VelmoraCreationAddToApp> VelmoraModelUpload::buildMessage(
    bool& modelReadable) const {
  auto information = std::make_shared<tns1_VelmoraRequestItemGeneralInformation>();
  information->setName(model_.modelName);
  information->setCategoryId(0);
  information->setSubCategoryId(0);
  information->setCurrencyID(0);
  information->setStatusId(0);

  auto request = std::make_shared<tns1_VelmoraRequestCreationAddToApp>();
  request->setItemGeneralInformation(information);
  request->setDisplayOnStore(SoapBoolean(true));
  request->setIs3rdParty(SoapBoolean(false));
  request->setItemImageFiles(std::make_shared<tns1_ArrayOfVelmoraRequestFile>());
  // The result is ignored on purpose: an unreadable thumbnail is logged and its record goes
  // without data, but the upload continues.
  addFileToRequest(*request->ItemImageFiles(), model_.modelThumbnailPath);
  request->setItemFiles(std::make_shared<tns1_ArrayOfVelmoraRequestFile>());
  // A model file that is missing or cannot be read to its end is not sent:
  // the cloud would keep a creation without its model.
  const bool modelPresent = !model_.modelPath.isEmpty() && QFileInfo::exists(model_.modelPath);
  // The call stands left of && so that the model's record is appended even when the file is
  // missing.
  modelReadable = addFileToRequest(*request->ItemFiles(), model_.modelPath) && modelPresent;
  if (!modelPresent) QRNLogError(kReadError);
  request->setParentItemReference(settings_.parentItemReference);
  request->setDownloadRequireLogin(SoapBoolean(false));
  request->setModelType(tns1_VelmoraModelType_None);

  // Signing uses the same serviceAddress() that start() sets on the binding. With no signer the
  // set is empty and the OAuth fields stay unset; only the client address is filled in.
  const QHash<QString, QString> signedSet = settings_.authorization
                                                ? settings_.authorization(serviceAddress())
                                                : QHash<QString, QString>();
  const auto valueOf = [&signedSet](const char* key) -> std::optional<QString> {
    const auto found = signedSet.constFind(QLatin1String(key));
    return found == signedSet.constEnd() ? std::nullopt : std::optional<QString>(*found);
  };
  auto authorization = std::make_shared<tns1_VelmoraAuthorization>();
  authorization->setOAuthConsumerKey(valueOf("OAuthConsumerKey"));
  authorization->setOAuthNonce(valueOf("OAuthNonce"));
  authorization->setOAuthSignature(valueOf("OAuthSignature"));
  authorization->setOAuthSignatureMethod(valueOf("OAuthSignatureMethod"));
  authorization->setOAuthTimestamp(valueOf("OAuthTimestamp"));
  authorization->setOAuthToken(valueOf("OAuthToken"));
  authorization->setOAuthVersion(valueOf("OAuthVersion"));
  authorization->setClientIpAddress(settings_.clientIpAddress);

  auto message = std::make_shared<tns1_VelmoraCreationAddToApp>();
  message->setAuthorization(authorization);
  message->setRequest(request);
  return message;
}

void VelmoraModelUpload::sendModel() {
  if (sent_) return;
  sent_ = true;
  bool modelReadable = false;
  message_ = buildMessage(modelReadable);
  // The request document too is written here: with the files in it, it is
  // as large as they are, and the main thread only posts it.
  if (modelReadable) {
    body_ = SoapOperation::requestBody(
        BasicHttpBinding_VelmoraPlatformWSBinding::bindingDescription(),
        BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraCreationAddToApp::operationDescription(),
        message_);
  }
  // The queued step holds no ownership, so an upload released before the main thread reaches it is
  // never sent.
  const std::weak_ptr<VelmoraModelUpload> weak = weak_from_this();
  auto next = [weak, modelReadable] {
    const auto self = weak.lock();
    // Nobody is waiting for this upload any more.
    if (!self || self->cancelled_) return;
    if (modelReadable) {
      self->start();
    } else {
      self->report({QString(), uploadError(-1, kReadError)});
    }
  };
  // The call lives on the main thread; it starts there once this thread has
  // handed the message over.
  QObject* mainThread = QCoreApplication::instance();
  if (mainThread != nullptr) {
    // Queued even when sendModel() already runs on the main thread, so the delegate is not called
    // from inside sendModel(). Without an application object the step runs directly, before
    // sendModel() returns.
    QMetaObject::invokeMethod(mainThread, std::move(next), Qt::QueuedConnection);
  } else {
    next();
  }
}

void VelmoraModelUpload::start() {
  binding_ = settings_.binding ? settings_.binding()
                               : VelmoraPlatformWS::BasicHttpBinding_VelmoraPlatformWSBinding();
  // The message was signed for this address: it goes nowhere else.
  binding_->setAddress(serviceAddress());
  // The identifier comes from this upload's own base and is captured by value, so it keeps
  // matching the address if the environment in force changes.
  const QString identifier = SoapService::identifierOf(settings_.apiBase);
  binding_->setApiIdentifierSource([identifier] { return identifier; });
  binding_->setDefaultTimeout(kTimeoutSeconds);
  const auto operation =
      SoapOperation::adopt(new BasicHttpBinding_VelmoraPlatformWSBinding_VelmoraCreationAddToApp(
          binding_, weak_from_this(), message_));
  operation->setRequestBody(body_);
  // Stored before the operation is performed, so that cancel() can reach it from then on.
  operation_ = operation;
  binding_->performAsynchronousOperation(operation);
}

void VelmoraModelUpload::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  // Set before the operation is cancelled, so a completion arriving because of the cancel is
  // dropped by report(). If the call has not started, operation_ is empty and cancelled_ stops the
  // queued step.
  reported_ = true;  // nobody is told
  if (const auto operation = operation_.lock()) operation->cancel();
}

void VelmoraModelUpload::operationCompletedWithResponse(SoapOperation& operation,
                                                        const SoapResponsePtr& response) {
  const QByteArray reply = operation.responseData().value_or(QByteArray());
  // Both values go into one arg() call, so a model named "Box %2" is logged as it stands instead
  // of having the reply inserted into its name.
  QRNLogVerbose(QStringLiteral("Completed model upload for model %1, response: %2")
                    .arg(model_.modelName, SoapRedaction::redactXml(QString::fromUtf8(reply))));
  report(response ? outcomeOf(*response) : Outcome{QString(), uploadError(-1, kInvalidResponse)});
}

void VelmoraModelUpload::report(const Outcome& outcome) {
  if (reported_) return;
  // Set before the delegate is called, so nothing the delegate does in its callback can lead to a
  // second report.
  reported_ = true;
  if (const auto delegate = delegate_.lock())
    delegate->modelUploadComplete(*this, outcome.reference, outcome.error);
}

// Body parts are read in order, and the first fault or upload reply decides; other parts are
// skipped. The response's own error counts only when no part decided.
VelmoraModelUpload::Outcome VelmoraModelUpload::outcomeOf(const SoapResponse& response) {
  if (response.bodyParts) {
    for (const SoapBodyPart& part : *response.bodyParts) {
      if (const ServiceFaultRecord* fault = soapPartFault(part)) {
        const QString text = fault->simpleFaultString().value_or(QString());
        return {QString(), uploadError(-1, text.isEmpty() ? kUploadFailed : text)};
      }
      const auto wrapper = soapPartAs<tns1_VelmoraCreationAddToAppResponse>(part);
      if (!wrapper) continue;
      const auto result = wrapper->VelmoraCreationAddToAppResult();
      // An absent Success flag counts as failure, while a success without a reference still
      // succeeds with an empty one.
      if (result && result->Success() && result->Success()->boolValue()) {
        return {result->CreationReference().value_or(QString()), std::nullopt};
      }
      const auto errors = result ? result->ErrorList() : nullptr;
      if (!errors || errors->Error().empty()) return {QString(), uploadError(-1, kUploadFailed)};
      const auto first = errors->Error()[0];
      const QString message = first->ErrorMessage().value_or(QString());
      // Only the first listed error is reported. Code 12 with no message gives 12 and "Upload
      // failed."; a missing code gives 0, unlike the -1 used when there is no error list.
      return {QString(), uploadError(errorCodeOf(first->ErrorCode()),
                                     message.isEmpty() ? kUploadFailed : message)};
    }
  }
  if (response.error) return {QString(), response.error};
  return {QString(), uploadError(-1, kInvalidResponse)};
}
