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

#include "app/webservices/runtime/SoapBinding.h"
#include "app/webservices/runtime/SoapXml.h"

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

}  // namespace ws_test
