// What the fake cloud's SOAP endpoints share: one POST route per service,
// every request recorded before it is answered, scripted replies that answer
// the next requests in turn (any status, type and body, a silence, a request
// done whose answer is lost, or a challenge), optional Set-Cookie headers and
// Basic credentials, and canned replies per operation that each service
// gives. A canned reply comes in the envelope of the request: SOAP 1.2 as
// "application/soap+xml" when the request is SOAP 1.2 or was sent as
// "application/soap+xml", else SOAP 1.1 as "text/xml".
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

struct ScriptedReply {
  // A hanging reply gives up after this long, so no test can wedge the
  // server.
  static constexpr auto kLongestHang = std::chrono::seconds(60);

  int status = 200;
  std::string contentType = "text/xml; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool hang = false;       // no answer until the server stops
  bool challenge = false;  // 401 with a Basic challenge, whatever was sent
  // The request is done as the canned reply does it (an upload joins the
  // account), then its answer is lost: no answer until the server stops.
  bool doneThenHang = false;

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
  static ScriptedReply doneThenHanging() {
    ScriptedReply reply;
    reply.doneThenHang = true;
    return reply;
  }
};

// A script posted to a control route of the program run as a child: the
// body is the reply, the query gives "status" and "type", "hang" makes it a
// silence, and "lose" a request done whose answer is lost.
ScriptedReply scriptedReplyOf(const httplib::Request& request);

// The SOAP form of one request, as the replies follow it.
struct SoapForm {
  bool soap12 = false;       // the request's envelope is SOAP 1.2
  bool soapXmlType = false;  // sent as "application/soap+xml"
};

class SoapServiceArea : public ServiceArea {
 public:
  static constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
  static constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

  // `path` is the endpoint ("/1_1/X.svc"), `scriptName` names the control
  // route "/_sim/<scriptName>/script" of the program run as a child, and
  // `dataNamespace` is the namespace of the canned results.
  SoapServiceArea(RequestLog& log, std::string path, std::string scriptName,
                  std::string dataNamespace);

  void install(httplib::Server& server) override;
  void shutdown() override;

  // Answers the next request (scripts answer in the order given).
  void script(ScriptedReply reply);
  // Drops the scripts no request has taken yet (a call that ended on the
  // client's side before its request arrived leaves its script behind).
  void clearScripts();
  // Set-Cookie values sent with every canned reply.
  void setReplyCookies(std::vector<std::string> cookies);
  // Canned replies then need Basic credentials over the connection.
  void requireCredentials(std::string user, std::string password);

  // A SOAP 1.1 reply envelope around the given Body content.
  static std::string envelope(const std::string& bodyContent);
  static std::string fault(const std::string& code, const std::string& text);
  // The same in the form of a request.
  static std::string envelope(const SoapForm& form, const std::string& bodyContent);
  static std::string fault(const SoapForm& form, const std::string& code, const std::string& text);
  // The Fault element alone, as Body content.
  static std::string faultElement(const SoapForm& form, const std::string& code,
                                  const std::string& text);
  // "<OpResponse xmlns=namespace><OpResult>content</OpResult></OpResponse>"
  static std::string resultElement(const std::string& dataNamespace, const std::string& operation,
                                   const std::string& content);

  // The operation a request names: the last path segment of its SOAPAction.
  static std::string operationOf(const httplib::Request& request);

 protected:
  // The Body content of the canned reply to `operation`; `status` starts at
  // 200. Runs without the area's lock held.
  virtual std::string cannedContent(const std::string& operation, const httplib::Request& request,
                                    const SoapForm& form, int& status) = 0;
  // The result element in the service's namespace.
  std::string result(const std::string& operation, const std::string& content) const {
    return resultElement(dataNamespace_, operation, content);
  }

  // Guards the scripts and whatever canned state a service keeps.
  std::mutex mutex_;

 private:
  void answer(const httplib::Request& request, httplib::Response& response);

  RequestLog& log_;
  const std::string path_;
  const std::string scriptName_;
  const std::string dataNamespace_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::deque<ScriptedReply> scripts_;
  std::vector<std::string> cookies_;
  std::string user_, password_;
};

}  // namespace cloud_sim
