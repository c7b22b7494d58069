// The cloud side of the shelf sync over the app and platform services: the
// account's creation list, model downloads (link request, fetch, retries)
// and model uploads. Each call signs with the stored login of the moment.
// Main thread only; the downloads run on worker threads of their own
// (CloudDownloadWorkers), and an upload reads and encodes its files on a
// worker thread.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "app/adapters/cloud/CloudDownloadWorkers.h"
#include "app/ports/CloudShelf.h"

class AccountStore;
class BasicHttpBinding_VelmoraAppWSBinding;
class UrlTypes;
class VmVelmoraOAuth;

struct CloudShelfSettings {
  QString clientIpAddress;
  // The store item uploads are added under; empty: the built-in one.
  QString parentItemReference;
  // The downloads' certificates and size limit (2 GiB).
  LinkDownloadSettings downloads;
  // The threads the downloads run on; 0: one per processor, at most 8.
  int downloadThreads = 0;
  int downloadThreadCount() const;
};

class CloudShelfTransfers : public CloudShelf {
 public:
  CloudShelfTransfers(VmVelmoraOAuth& signer, const UrlTypes& urls, const AccountStore& account,
                      CloudShelfSettings settings);
  ~CloudShelfTransfers() override;

  std::unique_ptr<CloudShelfCall> requestCreationList(
      std::function<void(const std::optional<CloudCreationList>&, const QString&)> done) override;
  std::unique_ptr<CloudShelfCall> downloadModel(
      CloudDownloadRequest request, std::function<void(CloudDownloadOutcome, const QString&)> done) override;
  std::unique_ptr<CloudShelfCall> uploadModel(CloudUploadRequest request,
                                              std::function<void(const QString&, const AppError&)> done) override;

 private:
  // The stored token pair into the shared signer.
  void signWithStoredLogin();
  std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> appBinding();

  VmVelmoraOAuth& signer_;
  const UrlTypes& urls_;
  const AccountStore& account_;
  CloudShelfSettings settings_;
  CloudDownloadWorkers downloads_;
  std::shared_ptr<BasicHttpBinding_VelmoraAppWSBinding> appBinding_;
  QUrl appBindingBase_;
};
