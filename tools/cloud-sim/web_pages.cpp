/*
 * Serves small HTML pages from a map of path to page, under their own paths and through resource
 * links that pageOfLink turns into such paths. The built-in pages run a script that fetches the
 * image address with navigation XML in its query; that request is recorded, counted and answered
 * with a GIF. Server threads and tests share the pages and the counter under mutex_.
 */
#include "tools/cloud-sim/web_pages.h"

#include <httplib.h>

#include <cstdio>

namespace cloud_sim {

namespace {

// Keeps the characters RFC 3986 calls unreserved and writes other bytes as "%" and two hex digits:
// "<" becomes "%3C". The loop variable is unsigned so that bytes from 0x80 up also give two
// digits.
std::string percentEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the terminating zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// A transparent one-pixel GIF.
const unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

}  // namespace

std::string WebPagesArea::pageRequestingImage(const std::string& imageUrl,
                                              const std::string& title) {
  // The address goes into a script string: only characters a URL keeps.
  return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><p>" + title +
         "</p><script>var i = new Image(); i.src = '" + imageUrl + "';</script></body></html>";
}

// Encoding keeps an "&" in the XML from splitting the query and an apostrophe from ending the
// script string the address is put into. An empty base gives an address relative to the server.
std::string WebPagesArea::imageWithNavigationXml(const std::string& base, const std::string& xml) {
  return base + kImagePath + std::string("?xml=") + percentEncoded(xml);
}

void WebPagesArea::setPage(const std::string& path, std::string html) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the page if the path has one. A path is reached through the routes set up in
  // install(), so "/foreign" answers 404 until a page is set for it.
  pages_[path] = std::move(html);
}

int WebPagesArea::imageRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return imageRequests_;
}

void WebPagesArea::install(httplib::Server& server) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string cart =
        imageWithNavigationXml("", "<Nav><CartCount id=\"cart\">2</CartCount></Nav>");
    // emplace leaves an existing entry alone, so a page set before install() is kept.
    pages_.emplace(kDesignFeedPath, pageRequestingImage(cart, "Designs"));
    pages_.emplace(kShopPath, pageRequestingImage(cart, "Shop"));
  }
  server.Get(kImagePath, [this](const httplib::Request& request, httplib::Response& response) {
    log_.record(recordOf(request));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++imageRequests_;
    }
    // The length is passed because the image contains zero bytes, which would end a C string.
    response.set_content(reinterpret_cast<const char*>(kPixel), sizeof kPixel, "image/gif");
  });
  // Copied into the route's handler together with `this`, so the area must outlive the server's
  // use of its routes.
  const auto serve = [this](const httplib::Request& request, httplib::Response& response,
                            const std::string& path) {
    log_.record(recordOf(request));
    std::lock_guard<std::mutex> lock(mutex_);
    const auto page = pages_.find(path);
    if (page == pages_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(page->second, "text/html; charset=utf-8");
  };
  server.Get(R"(/(designs/feed|shop|foreign))",
             [serve](const httplib::Request& request, httplib::Response& response) {
               // request.path comes without the query, so it matches the keys of pages_.
               serve(request, response, request.path);
             });
  // The service's links as the application's address table names them.
  server.Get(kResourcePath, [this](const httplib::Request& request, httplib::Response& response) {
    if (!answerResource(request, response)) response.status = 404;
  });
}

// For a link without a page path it returns before recording, leaving log and response untouched
// so that the caller can answer in its own way.
bool WebPagesArea::answerResource(const httplib::Request& request, httplib::Response& response) {
  std::string link = request.get_param_value("link_id");
  // Parameter names are case-sensitive, so both spellings are tried.
  if (link.empty()) link = request.get_param_value("link_Id");
  const std::string path = pageOfLink(link);
  if (path.empty()) return false;
  log_.record(recordOf(request));
  std::lock_guard<std::mutex> lock(mutex_);
  const auto page = pages_.find(path);
  if (page == pages_.end()) return false;
  response.set_content(page->second, "text/html; charset=utf-8");
  return true;
}

std::string WebPagesArea::pageOfLink(const std::string& linkId) {
  // The design feed and its search; the store, its cart and cartridges.
  if (linkId == "193" || linkId == "216") return kDesignFeedPath;
  if (linkId == "194" || linkId == "217" || linkId == "190") return kShopPath;
  return std::string();
}

}  // namespace cloud_sim
