// The platform service's SOAP endpoint ("1_1/VelmoraPlatformWS.svc"): every
// one of its 25 operations answers with a successful result in the
// envelope of the request; the creation add-to-app call of the model upload
// answers with the references of the new creation. Scripted replies and
// faults answer the next requests in turn; every request is recorded before
// it is answered.
#pragma once

#include <array>
#include <string>

#include "tools/cloud-sim/soap_service_area.h"

namespace cloud_sim {

class PlatformServiceArea : public SoapServiceArea {
 public:
  static constexpr const char* kPath = "/1_1/VelmoraPlatformWS.svc";
  static constexpr const char* kNamespace = "http://api.velmora.com/VelmoraPlatformWS";
  static const std::array<const char*, 25> kOperations;

  explicit PlatformServiceArea(RequestLog& log) : SoapServiceArea(log, kPath, "platform", kNamespace) {}

  // The references the next uploads are answered with.
  void setCreationReference(std::string creationReference, std::string modelReference = "sim-model");

 protected:
  std::string cannedContent(const std::string& operation, const httplib::Request& request, const SoapForm& form,
                            int& status) override;

 private:
  std::string creationReference_ = "sim-creation";
  std::string modelReference_ = "sim-model";
};

}  // namespace cloud_sim
