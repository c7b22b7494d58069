// The app service's SOAP endpoint ("1_1/VelmoraAppWS.svc"): canned replies
// per operation (a user name, a creation list, a download link), and
// scripted replies and faults that answer the next requests in turn. Every
// request is recorded before it is answered.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

struct ScriptedReply {
  int status = 200;
  std::string contentType = "text/xml; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool hang = false;       // no answer until the server stops
  bool challenge = false;  // 401 with a Basic challenge, whatever was sent

  static ScriptedReply of(int status, std::string contentType, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
  }
  static ScriptedReply hanging() {
    ScriptedReply reply;
    reply.hang = true;
    return reply;
  }
  static ScriptedReply challenged() {
    ScriptedReply reply;
    reply.challenge = true;
    return reply;
  }
};

class AppServiceArea : public ServiceArea {
 public:
  static constexpr const char* kPath = "/1_1/VelmoraAppWS.svc";
  static constexpr const char* kNamespace = "http://api.velmora.com/VelmoraAppWS";

  explicit AppServiceArea(RequestLog& log) : log_(log) {}

  void install(httplib::Server& server) override;
  void shutdown() override;

  // Answers the next request (scripts answer in the order given).
  void script(ScriptedReply reply);
  void setUserName(std::string userName);
  void setCreationCount(int count);
  void setDownloadLink(std::string link);
  // Set-Cookie values sent with every canned reply.
  void setReplyCookies(std::vector<std::string> cookies);
  // Canned replies then need Basic credentials over the connection.
  void requireCredentials(std::string user, std::string password);

  // A SOAP 1.1 reply envelope around the given Body content.
  static std::string envelope(const std::string& bodyContent);
  static std::string fault(const std::string& code, const std::string& text);
  // A creation-details reply of `count` creations.
  static std::string creationList(int count);

 private:
  struct Canned {
    std::string userName = "sim-user";
    int creationCount = 2;
    std::string downloadLink = "https://127.0.0.1/files/model.stl?Signature=sim";
    std::vector<std::string> cookies;
    std::string user, password;
  };

  void answer(const httplib::Request& request, httplib::Response& response);
  std::string cannedBody(const std::string& operation, const Canned& canned, int& status) const;

  RequestLog& log_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::deque<ScriptedReply> scripts_;
  Canned canned_;
};

}  // namespace cloud_sim
