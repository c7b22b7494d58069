// The app service's SOAP endpoint ("1_1/VelmoraAppWS.svc"): canned replies
// per operation (a user name, a creation list, a download link), and
// scripted replies and faults that answer the next requests in turn. Every
// request is recorded before it is answered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/cloud-sim/platform_service.h"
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

  // The account's creation list names the creation from now on, after
  // the `count` made ones (one of the same reference is replaced).
  void addCreation(const UploadedCreation& creation);

  // A creation-details reply of `count` creations.
  static std::string creationList(int count);

 protected:
  std::string cannedContent(const std::string& operation, const httplib::Request& request,
                            const SoapForm& form, int& status) override;

 private:
  static std::string creationListContent(int count,
                                         const std::vector<UploadedCreation>& added = {});
  static std::string linkFor(std::string link, const std::string& requestBody);

  std::string userName_ = "sim-user";
  int creationCount_ = 2;
  std::vector<UploadedCreation> added_;
  std::string downloadLink_ = "https://127.0.0.1/files/model.stl?Signature=sim";
};

class ShelfFilesArea;

// Every upload to the platform service joins the account's creation list and
// its file is served for download, as a service does.
void listUploadedCreations(PlatformServiceArea& platform,
                           const std::shared_ptr<AppServiceArea>& app,
                           const std::shared_ptr<ShelfFilesArea>& files);

}  // namespace cloud_sim
