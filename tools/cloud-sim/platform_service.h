// The platform service's SOAP endpoint ("1_1/VelmoraPlatformWS.svc"): every
// one of its 25 operations answers with a successful result in the
// envelope of the request; the creation add-to-app call of the model upload
// answers with the references of the new creation, a new one per upload,
// and hands the creation to the listener that adds it to the account. Scripted replies and
// faults answer the next requests in turn; every request is recorded before
// it is answered.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "tools/cloud-sim/soap_service_area.h"

namespace cloud_sim {

// A creation an upload made: its reference, the item's name, and the model
// file's name, reference and bytes.
struct UploadedCreation {
  std::string reference;
  std::string name;
  std::string fileName;
  std::string fileReference;
  std::string content;
};

class PlatformServiceArea : public SoapServiceArea {
 public:
  static constexpr const char* kPath = "/1_1/VelmoraPlatformWS.svc";
  static constexpr const char* kNamespace = "http://api.velmora.com/VelmoraPlatformWS";
  static const std::array<const char*, 25> kOperations;

  explicit PlatformServiceArea(RequestLog& log)
      : SoapServiceArea(log, kPath, "platform", kNamespace) {}

  // The references the next uploads are answered with; without it each
  // upload gets a creation reference of its own ("sim-creation-<n>").
  void setCreationReference(std::string creationReference,
                            std::string modelReference = "sim-model");
  // Told of every creation an upload makes, on the server's thread.
  void setUploadListener(std::function<void(const UploadedCreation&)> listener);
  // The creations uploads have made so far, each counted once its listener
  // was told (also those whose answer was then lost).
  int creationsMade() const { return made_.load(); }

 protected:
  std::string cannedContent(const std::string& operation, const httplib::Request& request,
                            const SoapForm& form, int& status) override;

 private:
  UploadedCreation creationOf(const std::string& requestBody, const std::string& reference) const;

  std::optional<std::string> creationReference_;
  std::string modelReference_ = "sim-model";
  int uploads_ = 0;
  std::function<void(const UploadedCreation&)> listener_;
  std::atomic<int> made_{0};
};

}  // namespace cloud_sim
