#include "app/adapters/cloud/CloudShelfTransfers.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

#include "app/adapters/cloud/QRNVelmoraAccountCreationDetails.h"
#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"
#include "app/adapters/cloud/UrlTypes.h"
#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/AccountStore.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/VelmoraPlatformWS/VelmoraModelUpload.h"

namespace {

// One upload: holds the request until it has answered; silent once
// destroyed.
class UploadCall : public CloudShelfCall, public VelmoraModelUploadResponseDelegate {
 public:
  using Done = std::function<void(const QString&, const AppError&)>;
  explicit UploadCall(Done done) : done_(std::move(done)) {}

  void modelUploadComplete(VelmoraModelUpload&, const QString& reference,
                           const std::optional<SoapError>& error) override {
    if (!done_) return;
    const Done done = std::move(done_);
    done_ = nullptr;
    AppError failure;
    if (error) failure = AppError{error->domain, static_cast<int>(error->code), error->description, QString()};
    done(reference, failure);
  }

  std::shared_ptr<VelmoraModelUpload> upload;

 private:
  Done done_;
};

// Destroying the call ends the upload and silences it: the delegate it
// reports to is this holder's member, kept only as long as the holder.
class UploadHandle : public CloudShelfCall {
 public:
  explicit UploadHandle(std::shared_ptr<UploadCall> call) : call_(std::move(call)) {}
  ~UploadHandle() override {
    if (call_->upload) call_->upload->cancel();
  }
  UploadHandle(const UploadHandle&) = delete;
  UploadHandle& operator=(const UploadHandle&) = delete;

 private:
  std::shared_ptr<UploadCall> call_;
};

}  // namespace

int CloudShelfSettings::downloadThreadCount() const {
  return downloadThreads > 0 ? downloadThreads : std::clamp(QThread::idealThreadCount(), 1, 8);
}

CloudShelfTransfers::CloudShelfTransfers(VmVelmoraOAuth& signer, const UrlTypes& urls, const AccountStore& account,
                                         CloudShelfSettings settings)
    : signer_(signer),
      urls_(urls),
      account_(account),
      settings_(std::move(settings)),
      downloads_(settings_.downloadThreadCount(), settings_.downloads) {
  SoapServiceSettings platform;
  const UrlTypes* table = &urls_;
  platform.apiBase = [table] { return QUrl(table->velmoraAPI); };
  platform.transport.trustedCertificates = settings_.downloads.trustedCertificates;
  VelmoraPlatformWS::setSettings(platform);
}

CloudShelfTransfers::~CloudShelfTransfers() { VelmoraPlatformWS::setSettings({}); }

std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> CloudShelfTransfers::appBinding() {
  // One client, and with it one set of connections, for every call of the
  // sync to the same service; another environment gets a new one. Each call
  // starts without cookies.
  const QUrl base = VelmoraAppWS::apiBase();
  if (!appBinding_ || appBindingBase_ != base) {
    appBinding_ = VelmoraAppWS::BasicHttpBinding_VelmoraAppWSBinding();
    appBinding_->setLogXMLInOut(true);  // the binding's log masks every secret field and link query
    appBindingBase_ = base;
  }
  return appBinding_;
}

void CloudShelfTransfers::signWithStoredLogin() {
  signer_.setToken(account_.authToken().value_or(QString()));
  signer_.setTokenSecret(account_.authTokenSecret().value_or(QString()));
}

std::unique_ptr<CloudShelfCall> CloudShelfTransfers::requestCreationList(
    std::function<void(const std::optional<CloudCreationList>&, const QString&)> done) {
  signWithStoredLogin();
  const AccountStore* account = &account_;
  auto request = std::make_unique<QRNVelmoraAccountCreationDetails>(
      signer_, urls_, settings_.clientIpAddress, [account] { return account->isLoggedIn(); }, std::move(done));
  request->requestAccountCreationDetails(appBinding());
  return request;
}

std::unique_ptr<CloudShelfCall> CloudShelfTransfers::downloadModel(
    CloudDownloadRequest request, std::function<void(CloudDownloadOutcome, const QString&)> done) {
  signWithStoredLogin();
  CloudDownloadJob job;
  job.request = std::move(request);
  job.signer = std::make_unique<VmVelmoraOAuth>(signer_);
  // The SOAP signing needs no look-up in the stored login, which belongs
  // to this thread.
  job.signer->setStoredAuthTokenSource({});
  job.clientIpAddress = settings_.clientIpAddress;
  job.apiBase = VelmoraAppWS::apiBase();
  const SoapServiceSettings service = VelmoraAppWS::settings();
  job.transport = service.transport;
  job.logWriter = service.logWriter;
  return downloads_.download(std::move(job), std::move(done));
}

std::unique_ptr<CloudShelfCall> CloudShelfTransfers::uploadModel(
    CloudUploadRequest request, std::function<void(const QString&, const AppError&)> done) {
  signWithStoredLogin();
  // The upload signs for the platform service with a copy of its own, for
  // the service of the environment in force now: the worker that signs and
  // builds the message reads nothing of this thread's, and the message goes
  // only to the server its login belongs to.
  auto signer = std::make_shared<VmVelmoraOAuth>(signer_);
  signer->setStoredAuthTokenSource({});
  VelmoraModelUploadSettings settings;
  settings.apiBase = VelmoraPlatformWS::apiBase();
  settings.clientIpAddress = settings_.clientIpAddress;
  if (!settings_.parentItemReference.isEmpty()) settings.parentItemReference = settings_.parentItemReference;
  settings.authorization = [signer](const QUrl& address) {
    signer->setSoapSvcUrl(address.toString());
    const QMap<QString, QString> values = signer->generateAuthorizationSOAPDic();
    QHash<QString, QString> out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) out.insert(it.key(), it.value());
    return out;
  };
  auto call = std::make_shared<UploadCall>(std::move(done));
  call->upload = VelmoraModelUpload::create({request.modelName, request.modelPath, request.modelThumbnailPath}, call,
                                            std::move(settings));
  // Reading and encoding the files happens off the main thread.
  std::shared_ptr<VelmoraModelUpload> upload = call->upload;
  QThreadPool::globalInstance()->start([upload = std::move(upload)]() mutable {
    upload->sendModel();
    // The upload, and the call it may have started meanwhile, end on the
    // main thread, even when this is the last hold on them.
    if (QCoreApplication* application = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          application, [last = std::move(upload)] {}, Qt::QueuedConnection);
    }
  });
  return std::make_unique<UploadHandle>(std::move(call));
}
