// The design feed and shop pages of the web tabs ("/designs/feed",
// "/shop", also as the application's links "/resource.aspx?link_id=193"
// and "194", with the search, cart and cartridge links), each a small page whose script requests an
// image with the navigation XML in its query ("/designs/nav.gif?xml=<…>") the way the service's
// pages report their menus; the page for a path can be set. Image requests are recorded and
// answered with a one-pixel GIF. A page may also be served for another server's address
// ("/foreign"), naming an image on any host.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

class WebPagesArea : public ServiceArea {
 public:
  static constexpr const char* kDesignFeedPath = "/designs/feed";
  static constexpr const char* kShopPath = "/shop";
  static constexpr const char* kImagePath = "/designs/nav.gif";
  static constexpr const char* kResourcePath = "/resource.aspx";

  // The page path a "link_id" of the application's links names; empty
  // for a link the area has no page for.
  static std::string pageOfLink(const std::string& linkId);
  // Answers a "/resource.aspx" request for one of the pages; false for
  // any other link (nothing answered).
  bool answerResource(const httplib::Request& request, httplib::Response& response);

  explicit WebPagesArea(RequestLog& log) : log_(log) {}

  void install(httplib::Server& server) override;

  // A page that requests `imageUrl` (absolute, or relative to this server)
  // from its script once it has loaded.
  static std::string pageRequestingImage(const std::string& imageUrl, const std::string& title);
  // The image address with the navigation XML in its query.
  static std::string imageWithNavigationXml(const std::string& base, const std::string& xml);

  void setPage(const std::string& path, std::string html);
  // How many image requests arrived.
  int imageRequests() const;

 private:
  RequestLog& log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  int imageRequests_ = 0;
};

}  // namespace cloud_sim
