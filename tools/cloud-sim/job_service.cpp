/*
 * Plays a slicing job from presign to result, and serves the update manifests, all from memory. A
 * client gets an upload form, posts the file, posts the job XML, then polls until the record names
 * a result link. Handlers go through begin() first, which records the request and may answer it
 * with a fault queued for that route; only then do they check the input and lock the shared state.
 * One mutex guards that state, and one condition variable wakes waiting replies on an upload or at
 * shutdown.
 */
#include "tools/cloud-sim/job_service.h"

#include <httplib.h>

#include <chrono>

namespace cloud_sim {

namespace {

// A held reply gives up after this long, so no test can wedge the server.
constexpr auto kLongestHold = std::chrono::seconds(30);

// Returns a complete JSON string, quotes included, so callers add none: a"b becomes "a\"b".
std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The head goes out with the body's length; the body stops after `sent`
// bytes and the connection closes.
void cutOff(httplib::Response& response, std::string body, std::size_t sent) {
  // Read before the capture below moves the body away.
  const std::size_t length = body.size();
  response.set_content_provider(
      length, "application/json",
      [body = std::move(body), sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset < sent) sink.write(body.data() + offset, sent - offset);
        return false;
      });
}

}  // namespace

// An absent parameter and an empty one both give an empty string; look in params to tell them
// apart.
std::string JobRequest::param(const std::string& name) const {
  const auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

void JobServiceArea::install(httplib::Server& server) {
  // Has to be registered before the job pattern below: the library takes the first route that
  // matches, and "presign" would otherwise be polled as a job id.
  server.Get("/api/v1/jobs/presign",
             [this](const httplib::Request& request, httplib::Response& response) {
               presign(request, response);
             });
  server.Post("/api/v1/jobs/", [this](const httplib::Request& request,
                                      httplib::Response& response) { postJob(request, response); });
  server.Get(R"(/api/v1/jobs/([^/]+))",
             [this](const httplib::Request& request, httplib::Response& response) {
               poll(request, response);
             });
  server.Post(R"(/_sim/upload/([^/]+))",
              [this](const httplib::Request& request, httplib::Response& response) {
                upload(request, response);
              });
  server.Get(R"(/_sim/results/([^/]+))",
             [this](const httplib::Request& request, httplib::Response& response) {
               result(request, response);
             });
  server.Get(kProductionManifestPath,
             [this](const httplib::Request& request, httplib::Response& response) {
               manifest(request, response, false);
             });
  server.Get(kTestManifestPath,
             [this](const httplib::Request& request, httplib::Response& response) {
               manifest(request, response, true);
             });
}

void JobServiceArea::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  released_.notify_all();
}

// Ends with a slash, so the paths appended to it start without one.
std::string JobServiceArea::baseOf(const httplib::Request& request) const {
  return std::string(secure_ ? "https://" : "http://") + request.get_header_value("Host") + "/";
}

void JobServiceArea::setPollsUntilDone(int polls) {
  std::lock_guard lock(mutex_);
  pollsUntilDone_ = polls;
}

void JobServiceArea::setResult(std::string bytes) {
  std::lock_guard lock(mutex_);
  result_ = std::move(bytes);
}

void JobServiceArea::setOutputUrl(std::string url) {
  std::lock_guard lock(mutex_);
  outputUrl_ = std::move(url);
}

void JobServiceArea::holdFirstPresignUntilUpload() {
  std::lock_guard lock(mutex_);
  holdPresign_ = true;
}

void JobServiceArea::setManifest(std::string xml) {
  std::lock_guard lock(mutex_);
  manifest_ = std::move(xml);
}

void JobServiceArea::setTestManifest(std::string xml) {
  std::lock_guard lock(mutex_);
  testManifest_ = std::move(xml);
}

// The route must be one of the names the handlers give to begin(), such as "poll"; a fault under
// another name is never taken. Both manifests share "manifest". Each route has its own queue, so a
// fault for "poll" waits while other routes are served.
void JobServiceArea::fault(const std::string& route, JobFault fault) {
  std::lock_guard lock(mutex_);
  faults_[route].push_back(fault);
}

void JobServiceArea::scriptPollBody(std::string contentType, std::string body) {
  std::lock_guard lock(mutex_);
  pollBodies_.emplace_back(std::move(contentType), std::move(body));
}

std::vector<JobRequest> JobServiceArea::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<JobRequest> JobServiceArea::requestsOf(const std::string& route) const {
  std::vector<JobRequest> selected;
  // requests() takes the lock and returns a copy, so this method must not lock the mutex itself;
  // the filtering then runs unlocked.
  for (auto& request : requests()) {
    if (request.route == route) selected.push_back(request);
  }
  return selected;
}

std::map<std::string, JobUpload> JobServiceArea::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

// Call it without holding the mutex, which it locks itself and which is not recursive. The lock is
// gone again on return, so handlers take it anew for their own work.
bool JobServiceArea::begin(const std::string& route, const httplib::Request& request,
                           httplib::Response& response) {
  log_.record(recordOf(request));
  std::unique_lock lock(mutex_);
  JobRequest recorded{route,        request.method,
                      request.path, {request.params.begin(), request.params.end()},
                      request.body, request.get_header_value("Content-Type")};
  requests_.push_back(std::move(recorded));
  auto& queue = faults_[route];
  if (queue.empty()) return false;
  // Copied, because pop_front() destroys the queued fault.
  const JobFault fault = queue.front();
  queue.pop_front();
  switch (fault.kind) {
    case JobFault::Kind::Delay:
      // The wait releases the mutex, so other requests are served during the delay. Both the end
      // of the delay and a shutdown return false, and the handler then answers as usual.
      released_.wait_for(lock, std::chrono::milliseconds(fault.delayMs),
                         [this] { return stopping_; });
      return false;
    case JobFault::Kind::ServerError:
      response.status = 500;
      response.set_content("{\"error\":\"internal\"}", "application/json");
      return true;
    case JobFault::Kind::Drop:
      // The 64 blanks only give the head a length to promise; none of them is sent.
      cutOff(response, std::string(64, ' '), 0);
      return true;
    case JobFault::Kind::Truncated: {
      // Only "result" is cut from its real bytes; the other routes share a fixed job record. A
      // 13-byte result promises 13 bytes and sends 6.
      std::string body =
          route == "result" ? result_ : std::string("{\"id\":\"job-cut\",\"state\":\"queued\"}");
      const std::size_t half = body.size() / 2;
      cutOff(response, std::move(body), half);
      return true;
    }
  }
  return false;
}

void JobServiceArea::presign(const httplib::Request& request, httplib::Response& response) {
  if (begin("presign", request, response)) return;
  if (request.get_param_value("auth_token") != kToken) {
    response.status = 401;
    return;
  }
  std::unique_lock lock(mutex_);
  if (holdPresign_) {
    // Cleared before the wait, which releases the mutex, so a second presign passes while the
    // first is held. The second then takes key 1 and its upload frees the first, which takes key
    // 2, as the number is drawn only after the wait. An upload already stored ends the hold at
    // once.
    holdPresign_ = false;
    released_.wait_for(lock, kLongestHold, [this] { return stopping_ || !uploads_.empty(); });
  }
  // The counter rises here and is read again for the action, so both carry the same number:
  // "uploads/input-1.stl" goes with "_sim/upload/input-1".
  const std::string key = "uploads/input-" + std::to_string(++nextKey_) + ".stl";
  const std::string action = baseOf(request) + "_sim/upload/input-" + std::to_string(nextKey_);
  response.set_content("{\"input_key\":" + jsonText(key) + ",\"form_action\":" + jsonText(action) +
                           ",\"form_method\":\"POST\",\"form_enctype\":\"multipart/form-data\","
                           "\"form_fields\":{\"key\":" +
                           jsonText(key) +
                           ",\"policy\":\"c2ltLXBvbGljeQ==\",\"signature\":\"sim\"}}",
                       "application/json");
}

void JobServiceArea::upload(const httplib::Request& request, httplib::Response& response) {
  if (begin("upload", request, response)) return;
  if (!request.is_multipart_form_data() || !request.has_file("file")) {
    response.status = 400;
    return;
  }
  JobUpload upload;
  for (const auto& [name, part] : request.files) {
    if (name == "file") {
      upload.fileName = part.filename;
      upload.contentType = part.content_type;
      upload.content = part.content;
    } else {
      // For a field name that occurs twice, the later part replaces the earlier one.
      upload.fields[name] = part.content;
    }
  }
  std::lock_guard lock(mutex_);
  // The form's "key" field names the upload, not the URL it was posted to; without that field the
  // file name does. std::move is only a cast here, so the key is still read from an intact upload
  // before the assignment empties it.
  uploads_[upload.fields.count("key") ? upload.fields["key"] : upload.fileName] = std::move(upload);
  // Wakes a presign held by holdFirstPresignUntilUpload(); the upload must be stored by now, as
  // the waiter tests uploads_.
  released_.notify_all();
  response.status = 204;
}

// The caller holds the mutex. The state is worked out anew from the poll count on each call, so a
// changed setPollsUntilDone() also affects jobs already posted. With 3, the reply to the post (0
// polls) and polls 1 and 2 say "processing", and poll 3 says "complete" with the link.
std::string JobServiceArea::jobRecord(const std::string& base, const std::string& id,
                                      const Job& job) const {
  const bool done = job.polls >= pollsUntilDone_;
  const std::string output =
      outputUrl_.empty() ? base + "_sim/results/" + id + ".korvo3" : outputUrl_;
  return "{\"id\":" + jsonText(id) + ",\"input_xml\":" + jsonText(job.inputXml) +
         ",\"state\":" + (done ? "\"complete\"" : "\"processing\"") +
         ",\"state_detail\":null,\"output_url\":" +
         (done ? jsonText(output) : std::string("null")) +
         ",\"summary_url\":null,\"created_at\":\"2014-05-01 10:00:00 +0000\",\"queued_at\":null}";
}

void JobServiceArea::postJob(const httplib::Request& request, httplib::Response& response) {
  if (begin("job", request, response)) return;
  if (request.get_param_value("auth_token") != kToken) {
    response.status = 401;
    return;
  }
  std::lock_guard lock(mutex_);
  const std::string id = "job-" + std::to_string(++nextJob_);
  Job& job = jobs_[id];
  job.inputXml = request.body;
  response.status = 201;
  response.set_content(jobRecord(baseOf(request), id, job), "application/json");
}

void JobServiceArea::poll(const httplib::Request& request, httplib::Response& response) {
  if (begin("poll", request, response)) return;
  if (request.get_param_value("auth_token") != kToken) {
    response.status = 401;
    return;
  }
  std::lock_guard lock(mutex_);
  // Scripted bodies come before the job lookup, so they answer even for an unknown id and do not
  // count as a poll of the job. Each pair holds the content type first, the reverse of
  // set_content's order.
  if (!pollBodies_.empty()) {
    response.set_content(pollBodies_.front().second, pollBodies_.front().first);
    pollBodies_.pop_front();
    return;
  }
  const std::string id = request.matches[1];
  const auto found = jobs_.find(id);
  if (found == jobs_.end()) {
    response.status = 404;
    response.set_content("{\"error\":\"no such job\"}", "application/json");
    return;
  }
  // Counted before the record is built, so the current poll is included: with the default of 1,
  // the first poll already completes the job.
  ++found->second.polls;
  response.set_content(jobRecord(baseOf(request), id, found->second), "application/json");
}

void JobServiceArea::result(const httplib::Request& request, httplib::Response& response) {
  if (begin("result", request, response)) return;
  std::lock_guard lock(mutex_);
  // The id in the link is not looked at; every result link yields the same bytes.
  response.set_content(result_, "application/octet-stream");
}

void JobServiceArea::manifest(const httplib::Request& request, httplib::Response& response,
                              bool test) {
  // Runs before begin(), so a request the other handler answers is not recorded by this area and
  // uses up no manifest fault. It also runs without the mutex.
  if (!test && otherResources_ && otherResources_(request, response)) return;
  if (begin("manifest", request, response)) return;
  if (!test && request.get_param_value("link_id") != "202") {
    response.status = 404;
    return;
  }
  std::lock_guard lock(mutex_);
  // A reference into the members, so the lock must last until the reply is set. Empty text means
  // no manifest was set, which is answered with 404.
  const std::string& xml = test ? testManifest_ : manifest_;
  if (xml.empty()) {
    response.status = 404;
    return;
  }
  response.set_content(xml, "text/xml; charset=utf-8");
}

}  // namespace cloud_sim
