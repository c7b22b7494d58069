// Removing a creation from the cloud: DeleteModelFromVelmora makes one
// signed REST call (the author deletes the creation, anyone else takes it
// off their own cloud shelf); QRNModelDeletionOperation makes up to four
// calls and reports once on the main queue. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "app/adapters/cloud/CloudRestCall.h"
#include "app/adapters/cloud/CloudRetryOperation.h"

class DeleteModelFromVelmora {
 public:
  using Outcome = std::function<void(bool success)>;

  DeleteModelFromVelmora(const CloudRestContext& context, Outcome outcome);

  // Prepares and starts one call; an empty reference fails at once, unsent.
  void deleteModelFromVelmora(const QString& reference, bool isAuthor);

  // The JSON body: {"Request": {"Reference": ..., ["AddToMyShelf": false]}}.
  static QByteArray requestBody(const QString& reference, bool isAuthor);
  // Whether the answer's result ("VelmoraCreationDeleteResult" for an
  // author, "VelmoraAddToMyShelfResult" otherwise) says "Success".
  static bool readAnswer(const QByteArray& body, bool isAuthor);

  const QString& url() const { return url_; }

 private:
  CloudRestContext context_;
  Outcome outcome_;
  std::unique_ptr<CloudRestCall> call_;
  QString creationReference_;
  QString url_;
  bool isAuthor_ = false;
};

class QRNModelDeletionOperation : public CloudRetryOperation {
  Q_OBJECT
 public:
  static constexpr int kMaxCalls = 4;
  using CallBack = std::function<void(bool success)>;

  QRNModelDeletionOperation(const CloudRestContext& context, QString reference, bool isAuthor, CallBack callBack,
                            QObject* parent = nullptr);

  const QString& creationReference() const { return creationReference_; }
  bool isAuthor() const { return isAuthor_; }

 protected:
  void startAttempt() override;
  void endAttempt() override { call_.reset(); }
  void report(bool success) override;

 private:
  CloudRestContext context_;
  QString creationReference_;
  bool isAuthor_;
  CallBack callBack_;
  std::unique_ptr<DeleteModelFromVelmora> call_;
};
