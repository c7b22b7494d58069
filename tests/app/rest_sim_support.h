// Test support for the cloud models' REST calls: the fake cloud server over
// https on a loopback address of this test process, with only its REST
// area for single creations and their files, and the server table, token
// manager and stored login that point the clients at it.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/adapters/cloud/CloudRestCall.h"
#include "app/adapters/cloud/UrlTypes.h"
#include "app/adapters/cloud/VmAppManager.h"
#include "app/webservices/runtime/QtSoapTransport.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_cloud_account.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/creation_rest_service.h"

namespace cloud_test {

class RestSim {
 public:
  RestSim();
  ~RestSim();

  bool started() const { return started_; }
  cloud_sim::CreationRestArea& rest() { return *rest_; }
  cloud_sim::RequestLog& requests() { return server_->requests(); }
  const QList<QSslCertificate>& certificates() const { return certificates_; }
  // "https://127.0.0.x:port/"
  QString baseUrl() const { return QString::fromStdString(server_->baseUrl()); }
  // The clients' context: the REST calls of the table on this server,
  // signed with the stored login's token pair.
  CloudRestContext context() { return {transport_.get(), manager_.get(), urls_.get(), &account}; }

  CallLog log;
  FakeAccountStore account{log};

 private:
  QTemporaryDir folder_;
  std::unique_ptr<cloud_sim::CloudServer> server_;
  std::shared_ptr<cloud_sim::CreationRestArea> rest_;
  QList<QSslCertificate> certificates_;
  std::unique_ptr<UrlTypes> urls_;
  std::shared_ptr<QtSoapTransport> transport_;
  std::unique_ptr<VmAppManager> manager_;
  bool started_ = false;
};

}  // namespace cloud_test
