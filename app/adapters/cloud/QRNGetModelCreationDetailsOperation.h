// The details of one cloud creation over REST: GetModelCreationDetailsService
// makes one signed GET of the creation-details link followed by the
// reference and reads the JSON answer; QRNGetModelCreationDetailsOperation
// asks up to four times and reports once on the main queue. Main thread only.
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

#include "app/adapters/cloud/CloudRestCall.h"
#include "app/adapters/cloud/CloudRetryOperation.h"

class GetModelCreationDetailsService {
 public:
  // The answer's creation object when the service said it succeeded.
  using Outcome = std::function<void(bool success, const QJsonObject& creation)>;

  GetModelCreationDetailsService(const CloudRestContext& context, Outcome outcome);

  void fetchModelCreationDetailsForModelWithReference(const QString& reference);
  // The service's answer read: success with the creation object (empty when
  // the answer has none), or failure for anything else.
  static bool readAnswer(const QByteArray& body, QJsonObject* creation);

 private:
  CloudRestContext context_;
  Outcome outcome_;
  std::unique_ptr<CloudRestCall> call_;
  QString modelReference_;
};

class QRNGetModelCreationDetailsOperation : public CloudRetryOperation {
  Q_OBJECT
 public:
  static constexpr int kMaxAttempts = 4;
  using CallBack = std::function<void(bool success, const QJsonObject& creation)>;

  QRNGetModelCreationDetailsOperation(const CloudRestContext& context, QString reference, CallBack callBack,
                                      QObject* parent = nullptr);

  const QString& modelReference() const { return modelReference_; }

 protected:
  void startAttempt() override;
  void endAttempt() override { service_.reset(); }
  void report(bool success) override;

 private:
  CloudRestContext context_;
  QString modelReference_;
  CallBack callBack_;
  std::unique_ptr<GetModelCreationDetailsService> service_;
  QJsonObject creation_;
};
