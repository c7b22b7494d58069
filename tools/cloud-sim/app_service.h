// The app service's SOAP endpoint ("1_1/VelmoraAppWS.svc"): canned replies
// per operation (a user name, a creation list, a download link), and
// scripted replies and faults that answer the next requests in turn. Every
// request is recorded before it is answered.
#pragma once

#include <string>

#include "tools/cloud-sim/soap_service_area.h"

namespace cloud_sim {

class AppServiceArea : public SoapServiceArea {
 public:
  static constexpr const char* kPath = "/1_1/VelmoraAppWS.svc";
  static constexpr const char* kNamespace = "http://api.velmora.com/VelmoraAppWS";

  explicit AppServiceArea(RequestLog& log) : SoapServiceArea(log, kPath, "app", kNamespace) {}

  void setUserName(std::string userName);
  void setCreationCount(int count);
  // "{file}" in the link stands for the file reference asked for.
  void setDownloadLink(std::string link);

  // A creation-details reply of `count` creations.
  static std::string creationList(int count);

 protected:
  std::string cannedContent(const std::string& operation, const httplib::Request& request, const SoapForm& form,
                            int& status) override;

 private:
  static std::string creationListContent(int count);
  static std::string linkFor(std::string link, const std::string& requestBody);

  std::string userName_ = "sim-user";
  int creationCount_ = 2;
  std::string downloadLink_ = "https://127.0.0.1/files/model.stl?Signature=sim";
};

}  // namespace cloud_sim
