// The cloud slicing job service and the software-update manifests:
// - "GET api/v1/jobs/presign?auth_token=…" answers one presigned upload form
//   (a new input key each time) whose action is "_sim/upload/<key>" here;
// - "POST _sim/upload/<key>" takes the multipart form (its fields, then the
//   part "file") and keeps the file under the key;
// - "POST api/v1/jobs/?auth_token=…&process_timeout=…&user_agent=…" takes the
//   job XML and answers the job record ("id" "job-N", no "output_url");
// - "GET api/v1/jobs/<id>?auth_token=…" answers the record; from the poll
//   set by setPollsUntilDone() on it names "_sim/results/<id>.korvo3";
// - "GET _sim/results/<id>.korvo3" answers the result bytes;
// - "GET resource.aspx?link_id=202" and
//   "GET public/korvo3/test/upgrade_software.xml" answer the production and
//   the test manifest.
// A wrong token gets 401. Faults answer the next requests of one route in
// turn: a dropped connection (no body after the head), a delay, a 500, or
// a body cut off halfway. Every request is recorded, with its query.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

struct JobFault {
  enum class Kind { Drop, Delay, ServerError, Truncated };
  Kind kind = Kind::ServerError;
  int delayMs = 0;  // Delay: then answered as usual

  static JobFault drop() { return {Kind::Drop, 0}; }
  static JobFault delay(int ms) { return {Kind::Delay, ms}; }
  static JobFault serverError() { return {Kind::ServerError, 0}; }
  static JobFault truncated() { return {Kind::Truncated, 0}; }
};

// One request to the area, with its query parameters.
struct JobRequest {
  std::string route;  // "presign", "upload", "job", "poll", "result", "manifest"
  std::string method;
  std::string path;
  std::multimap<std::string, std::string> params;
  std::string body;
  std::string contentType;
  std::string param(const std::string& name) const;
};

// An upload as the form carried it.
struct JobUpload {
  std::map<std::string, std::string> fields;
  std::string fileName;     // the file part's file name
  std::string contentType;  // the file part's type
  std::string content;
};

class JobServiceArea : public ServiceArea {
 public:
  static constexpr const char* kToken = "Jm8sKq2ZtL5wNd7YbH4c";
  static constexpr const char* kProductionManifestPath = "/resource.aspx";
  static constexpr const char* kTestManifestPath = "/public/korvo3/test/upgrade_software.xml";

  // Form actions and result links point back at the address a request
  // came to (its Host header), over https when `secure`.
  JobServiceArea(RequestLog& log, bool secure) : log_(log), secure_(secure) {}

  void install(httplib::Server& server) override;
  void shutdown() override;

  // Other links of "/resource.aspx" than the manifest's (the web pages'):
  // the handler answers those it knows and returns whether it did. Set
  // before the server starts.
  using OtherResources = std::function<bool(const httplib::Request&, httplib::Response&)>;
  void setOtherResources(OtherResources handler) { otherResources_ = std::move(handler); }

  // The poll answer that first names the result (1: the first poll).
  void setPollsUntilDone(int polls);
  void setResult(std::string bytes);
  // Replaces a job record's "output_url" with this text once it is done.
  void setOutputUrl(std::string url);
  // The next presign request is answered only once an upload has arrived
  // (the answers then come out of order).
  void holdFirstPresignUntilUpload();
  void setManifest(std::string xml);
  void setTestManifest(std::string xml);
  // The next requests of `route` meet these faults, one each, in turn.
  void fault(const std::string& route, JobFault fault);
  // A body that is not a JSON object answers the next poll.
  void scriptPollBody(std::string contentType, std::string body);

  std::vector<JobRequest> requests() const;
  std::vector<JobRequest> requestsOf(const std::string& route) const;
  std::map<std::string, JobUpload> uploads() const;

 private:
  OtherResources otherResources_;
  struct Job {
    std::string inputXml;
    int polls = 0;
  };

  void presign(const httplib::Request& request, httplib::Response& response);
  void upload(const httplib::Request& request, httplib::Response& response);
  void postJob(const httplib::Request& request, httplib::Response& response);
  void poll(const httplib::Request& request, httplib::Response& response);
  void result(const httplib::Request& request, httplib::Response& response);
  void manifest(const httplib::Request& request, httplib::Response& response, bool test);

  // Records the request; true when a fault answered it (the reply is then
  // set).
  bool begin(const std::string& route, const httplib::Request& request,
             httplib::Response& response);
  std::string jobRecord(const std::string& base, const std::string& id, const Job& job) const;
  std::string baseOf(const httplib::Request& request) const;

  RequestLog& log_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  const bool secure_;
  int pollsUntilDone_ = 1;
  std::string result_ = "korvo3 result";
  std::string outputUrl_;
  bool holdPresign_ = false;
  int nextKey_ = 0;
  int nextJob_ = 0;
  std::string manifest_, testManifest_;
  std::map<std::string, std::deque<JobFault>> faults_;
  std::deque<std::pair<std::string, std::string>> pollBodies_;
  std::map<std::string, Job> jobs_;
  std::map<std::string, JobUpload> uploads_;
  std::vector<JobRequest> requests_;
};

}  // namespace cloud_sim
