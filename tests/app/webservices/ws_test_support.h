// Test support for the SOAP clients: waiting on Qt's event loop for a state,
// a delegate that records its completions, reading golden files, and
// parsing reply texts.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "app/webservices/runtime/SoapBinding.h"
#include "app/webservices/runtime/SoapService.h"
#include "app/webservices/runtime/SoapXml.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/platform_service.h"
#include "tools/cloud-sim/tls_material.h"

namespace ws_test {

// Runs the event loop until `done` holds, at most `boundMs`; false when the
// bound ran out first.
bool waitFor(const std::function<bool()>& done, int boundMs = 30000);

// Runs the events that are already queued (completions that would come
// twice come here).
void drainEvents();

class RecordingDelegate : public SoapResponseDelegate {
 public:
  void operationCompletedWithResponse(SoapOperation&, const SoapResponsePtr& response) override {
    responses.push_back(response);
  }
  std::vector<SoapResponsePtr> responses;
};

// A file of tests/app/webservices/golden; fails the test when it is missing.
std::string golden(const std::string& name);

SoapXml::Document parse(const std::string& text);

// The fake cloud on a loopback address over https, with a certificate made
// for the run, serving the app and the platform service.
class SimCloud {
 public:
  SimCloud();
  // Empty when the cloud serves; else why it does not.
  const std::string& error() const { return error_; }

  cloud_sim::CloudServer& server() { return *server_; }
  cloud_sim::AppServiceArea& app() { return *app_; }
  cloud_sim::PlatformServiceArea& platform() { return *platform_; }
  const std::string& address() const { return address_; }
  // "https://127.0.0.x:port/"
  QUrl baseUrl() const;
  // Service settings that send to this cloud and trust its certificate only.
  SoapServiceSettings settings(SoapLogWriter log = {}) const;

 private:
  QTemporaryDir folder_;
  std::string address_;
  cloud_sim::TlsFiles files_;
  std::string error_;
  std::unique_ptr<cloud_sim::CloudServer> server_;
  std::shared_ptr<cloud_sim::AppServiceArea> app_;
  std::shared_ptr<cloud_sim::PlatformServiceArea> platform_;
};

// The local names of the element children of a request's SOAP Body entry,
// after the entry's own ("Op", "Authorization", "Request"); empty when the
// body holds no entry.
std::vector<std::string> bodyEntryNames(const std::string& request);

}  // namespace ws_test
