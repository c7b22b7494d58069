// The cloud models' REST calls as the core asks for them: a creation's
// details and a creation's removal, each as an operation with its retries.
// Running operations end with the client. Main thread only.
#pragma once

#include <QObject>

#include "app/adapters/cloud/CloudRestCall.h"
#include "app/ports/CloudModelDeletion.h"
#include "app/ports/CreationDetails.h"

class CloudModelRestClient : public QObject, public CreationDetails, public CloudModelDeletion {
  Q_OBJECT
 public:
  explicit CloudModelRestClient(const CloudRestContext& context, QObject* parent = nullptr);
  ~CloudModelRestClient() override;

  void fetchCreationDetails(const QString& reference, QObject* context,
                            std::function<void(bool success, const CloudCreationRecord& creation)> done) override;
  void deleteCreation(const QString& reference, bool isAuthor, QObject* context,
                      std::function<void(bool success)> done) override;
  void cancelDeletions() override;

  // Operations started and not yet finished.
  int runningOperations() const;

 private:
  CloudRestContext context_;
};
