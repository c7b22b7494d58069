// Test support for the SOAP clients: waiting on Qt's event loop for a state,
// a delegate that records its completions, reading golden files, and
// parsing reply texts.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Tests that talk to one fake cloud, made for the suite.
class SimCloudTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cloud_ = new SimCloud; }
  static void TearDownTestSuite() {
    delete cloud_;
    cloud_ = nullptr;
  }
  static inline SimCloud* cloud_ = nullptr;
};

// The element a record writes (compact), in a document whose root declares
// xsi and the given prefixes.
std::string written(const SoapRecord& record, std::string_view name, std::string_view prefix,
                    const std::vector<std::pair<const char*, const char*>>& declarations);

// Sets every field of the record to a value of its kind, recursing into
// records and lists (two items each) down to a depth of four.
void fillEveryField(SoapRecord& record, int depth = 0);

// Every class of a service writes a filled record that reads back to the
// same element, and the registry finds it by class name and by type name.
void expectEveryClassReadsBackWhatItWrites(std::span<const SoapRecordType* const> types,
                                           const std::vector<std::pair<const char*, const char*>>& declarations);

// The local names of the element children of a request's SOAP Body entry,
// after the entry's own ("Op", "Authorization", "Request"); empty when the
// body holds no entry.
std::vector<std::string> bodyEntryNames(const std::string& request);

}  // namespace ws_test
