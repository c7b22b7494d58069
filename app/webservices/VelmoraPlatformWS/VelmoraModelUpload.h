// Sends one shelf model to the user's cloud shelf with the platform
// service's "VelmoraCreationAddToApp": the model file and its thumbnail
// travel as base64 text inside the message, and the reply gives the
// reference of the new cloud creation. The message and its request document
// are built on the thread that calls sendModel() (it reads and encodes both
// files there); the call itself starts on the application's main thread,
// which only posts the document, and its outcome is reported to the
// delegate there exactly once. A model file that cannot be read to
// its end fails the upload locally and nothing is sent. An upload is signed
// for and sent to the service address it was made for, whatever server
// environment is chosen later, so a login never leaves the environment it
// belongs to; cancel() ends it.
#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "app/webservices/VelmoraPlatformWS/VelmoraPlatformWSBindings.h"

// What an upload needs of a shelf row.
struct VelmoraModelUploadModel {
  QString modelName;
  QString modelPath;
  QString modelThumbnailPath;
};

// The SOAP authorization set of the signed-in user, keyed by the element
// names ("OAuthConsumerKey", "OAuthNonce", "OAuthSignature",
// "OAuthSignatureMethod", "OAuthTimestamp", "OAuthToken", "OAuthVersion"),
// freshly signed for the given service address.
using VelmoraAuthorizationSigner =
    std::function<QHash<QString, QString>(const QUrl& soapServiceAddress)>;

struct VelmoraModelUploadSettings {
  static constexpr const char* kDefaultParentItemReference = "VLMSHELF01";
  static constexpr const char* kDefaultClientIpAddress = "192.168.1.100";

  VelmoraAuthorizationSigner authorization;
  // The store item every upload is added under (10 characters).
  QString parentItemReference = QString::fromLatin1(kDefaultParentItemReference);
  // The address every SOAP authorization names.
  QString clientIpAddress = QString::fromLatin1(kDefaultClientIpAddress);
  // Where the binding comes from; unset: the platform entry's main binding.
  // The upload points it at its own service address.
  std::function<std::shared_ptr<BasicHttpBinding_VelmoraPlatformWSBinding>()> binding;
  // The platform service's API base the upload goes to; empty: the one in
  // force when the upload is made (on the thread that makes it).
  QUrl apiBase;
};

class VelmoraModelUpload;

class VelmoraModelUploadResponseDelegate {
 public:
  virtual ~VelmoraModelUploadResponseDelegate() = default;
  // The new creation's reference (possibly empty) and no error on success;
  // no reference and the error on failure.
  virtual void modelUploadComplete(VelmoraModelUpload& upload, const QString& reference,
                                   const std::optional<SoapError>& error) = 0;
};

class VelmoraModelUpload : public SoapResponseDelegate,
                           public std::enable_shared_from_this<VelmoraModelUpload> {
 public:
  static constexpr double kTimeoutSeconds = 120;
  static inline const QString kErrorDomain =
      QStringLiteral("com.dralvik.Velmora.VelmoraModelUpload");
  static inline const QString kReadError = QStringLiteral("Could not open file for reading");
  static inline const QString kUploadFailed = QStringLiteral("Upload failed.");
  static inline const QString kInvalidResponse = QStringLiteral("Invalid response.");

  // The delegate is not kept alive; an upload whose delegate is gone tells
  // nobody. The caller keeps the upload until its outcome has come.
  static std::shared_ptr<VelmoraModelUpload> create(
      VelmoraModelUploadModel model, std::weak_ptr<VelmoraModelUploadResponseDelegate> delegate,
      VelmoraModelUploadSettings settings);

  const VelmoraModelUploadModel& model() const { return model_; }
  // The platform service's address every request of this upload goes to.
  QUrl serviceAddress() const;

  // Ends the upload on the main thread: a call not started never starts,
  // one under way is aborted, and nobody is told. A message still being
  // built is built to its end and then dropped.
  void cancel();

  // Builds the message here and starts the call on the main thread. Once
  // per upload; later calls do nothing.
  void sendModel();

  // The message built by sendModel(), and the binding that carries it
  // (none before the call has started).
  std::shared_ptr<tns1_VelmoraCreationAddToApp> message() const { return message_; }
  // The request document sendModel() wrote (empty before, and when the
  // model file could not be read).
  const QByteArray& requestBody() const { return body_; }
  std::shared_ptr<BasicHttpBinding_VelmoraPlatformWSBinding> binding() const { return binding_; }

  void operationCompletedWithResponse(SoapOperation& operation,
                                      const SoapResponsePtr& response) override;

  // Appends the request file of `path` to `files`: its name, and its whole
  // content in base64 when it can be read. False when the file exists but
  // cannot be read to its end (the record then carries no data).
  static bool addFileToRequest(tns1_ArrayOfVelmoraRequestFile& files, const QString& path);

  struct Outcome {
    QString reference;
    std::optional<SoapError> error;
  };
  // What a reply means: its first deciding body part, else its error, else
  // an invalid response.
  static Outcome outcomeOf(const SoapResponse& response);

 private:
  VelmoraModelUpload(VelmoraModelUploadModel model,
                     std::weak_ptr<VelmoraModelUploadResponseDelegate> delegate,
                     VelmoraModelUploadSettings settings);

  std::shared_ptr<tns1_VelmoraCreationAddToApp> buildMessage(bool& modelReadable) const;
  void start();
  void report(const Outcome& outcome);

  const VelmoraModelUploadModel model_;
  const std::weak_ptr<VelmoraModelUploadResponseDelegate> delegate_;
  const VelmoraModelUploadSettings settings_;
  std::shared_ptr<tns1_VelmoraCreationAddToApp> message_;
  QByteArray body_;
  std::shared_ptr<BasicHttpBinding_VelmoraPlatformWSBinding> binding_;
  // The call under way (it holds itself until it completes); main thread.
  std::weak_ptr<SoapOperation> operation_;
  bool sent_ = false;
  // Main thread only, like the call.
  bool reported_ = false;
  bool cancelled_ = false;
};
