/*
 * Answers the REST calls for single creations and their files from in-memory maps, with failures
 * on demand. Each handler records the request, takes the next queued fault, sits out a delay,
 * copies what it needs under the lock and passes the body and the fault to send(), which shapes
 * the reply; a missing file gets its 404 before that last step. One mutex guards the maps, the
 * fault queue, the counter and the stop flag. The routes share one fault queue, so faults are
 * dealt out by arrival, not by URL.
 */
#include "tools/cloud-sim/creation_rest_service.h"

#include <httplib.h>

#include <chrono>

namespace cloud_sim {

namespace {

// A delay never outlasts this, so no test can wedge the server.
constexpr int kLongestDelayMs = 30000;

// Escapes quotes and backslashes and leaves the enclosing quotes to the caller: a"b becomes a\"b.
std::string escapedJson(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

CreationRestArea::CreationRestArea(RequestLog& log) : log_(log) {}

void CreationRestArea::addCreation(const std::string& reference, const std::string& creationJson) {
  std::lock_guard<std::mutex> lock(mutex_);
  creations_[reference] = creationJson;
}

void CreationRestArea::addFile(const std::string& name, std::string content) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[name] = std::move(content);
}

void CreationRestArea::setDeletionSucceeds(bool succeeds) {
  std::lock_guard<std::mutex> lock(mutex_);
  deletionSucceeds_ = succeeds;
}

void CreationRestArea::fault(RestFault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

int CreationRestArea::answered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

// A handler calls this once per request, because the call both counts the request and uses up a
// fault. The count rises before the reply exists, so a request still waiting out its delay is
// already in answered(). An empty queue gives Kind::None, the normal answer.
RestFault CreationRestArea::nextFault() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++answered_;
  if (faults_.empty()) return {};
  const RestFault fault = faults_.front();
  faults_.pop_front();
  return fault;
}

// Returns true once the delay has passed and false when shutdown() ends it early; wait_for returns
// the predicate's value, hence the negation. A delay of 60000 ms is cut to 30000. The wait
// releases the mutex, so other requests go on meanwhile.
bool CreationRestArea::waitOrStop(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stop_.wait_for(lock, std::chrono::milliseconds(std::min(ms, kLongestDelayMs)),
                         [this] { return stopping_; });
}

void CreationRestArea::shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Set under the mutex, so a waiter cannot test the flag, miss the notification and then sleep
  // on. The flag is never cleared: later delays end at once.
  stopping_ = true;
  stop_.notify_all();
}

void CreationRestArea::send(httplib::Response& response, int status, const std::string& contentType,
                            const std::string& body, const RestFault& fault) {
  if (fault.kind == RestFault::Kind::ServerError) {
    response.status = 500;
    response.set_content("{\"Message\":\"Internal error\"}", "application/json");
    return;
  }
  if (fault.kind == RestFault::Kind::Redirect) {
    response.status = 302;
    response.set_header("Location", fault.location);
    return;
  }
  response.status = status;
  if (fault.kind == RestFault::Kind::Drop || fault.kind == RestFault::Kind::Truncate) {
    // The head promises the whole body; the connection ends before it (or
    // after half of it).
    const std::size_t sent = fault.kind == RestFault::Kind::Drop ? 0 : body.size() / 2;
    // The provider runs after the handler has returned and its local body is gone, so it keeps its
    // own bytes.
    auto content = std::make_shared<std::string>(body.substr(0, sent));
    // Promising one byte more than the body has keeps the reply incomplete even when the body is
    // empty. A 10-byte body under Truncate promises 11 bytes and sends 5; the next call, at offset
    // 5, returns false, which makes the library give up the connection.
    response.set_content_provider(
        body.size() + 1, contentType, [content](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset < content->size()) {
            sink.write(content->data() + offset, content->size() - offset);
            return true;
          }
          return false;
        });
    return;
  }
  response.set_content(body, contentType);
}

void CreationRestArea::install(httplib::Server& server) {
  const std::string rest = kRestPrefix;
  server.Get(rest + "Creation/Get/(.*)", [this](const httplib::Request& request,
                                                httplib::Response& response) {
    log_.record(recordOf(request));
    const RestFault fault = nextFault();
    if (fault.kind == RestFault::Kind::Delay && !waitOrStop(fault.delayMs)) return;
    std::string creation;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = creations_.find(request.matches[1].str());
      if (found != creations_.end()) creation = found->second;
    }
    // An empty string marks an unknown reference, which still gets status 200 with Success false.
    // The stored JSON is pasted in unescaped, so it must be a complete JSON value.
    const std::string body =
        creation.empty()
            ? "{\"VelmoraCreationGetResult\":{\"Success\":false,\"Creation\":null}}"
            : "{\"VelmoraCreationGetResult\":{\"Success\":true,\"Creation\":" + creation + "}}";
    send(response, 200, "application/json", body, fault);
  });
  // Builds one handler per result name for the two calls that differ only in that name. The
  // returned lambda holds copies of the pointers, so it outlives install(), but the name itself
  // must be a string literal or live as long.
  const auto deletion = [this](const char* resultName) {
    return [this, resultName](const httplib::Request& request, httplib::Response& response) {
      log_.record(recordOf(request));
      const RestFault fault = nextFault();
      if (fault.kind == RestFault::Kind::Delay && !waitOrStop(fault.delayMs)) return;
      bool succeeds = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        succeeds = deletionSucceeds_;
      }
      const std::string body = std::string("{\"") + resultName +
                               "\":{\"Success\":" + (succeeds ? "1" : "0") + ",\"Message\":\"" +
                               escapedJson(succeeds ? "Done" : "Refused") + "\"}}";
      send(response, 200, "application/json", body, fault);
    };
  };
  server.Post(rest + "Creation/Delete", deletion("VelmoraCreationDeleteResult"));
  server.Post(rest + "Add/To/My/Shelf", deletion("VelmoraAddToMyShelfResult"));
  server.Get(std::string(kFilesPrefix) + "(.*)",
             [this](const httplib::Request& request, httplib::Response& response) {
               log_.record(recordOf(request));
               const RestFault fault = nextFault();
               if (fault.kind == RestFault::Kind::Delay && !waitOrStop(fault.delayMs)) return;
               std::string content;
               // Kept apart from the content, so an empty file is still served with 200 and not
               // taken for a missing one.
               bool found = false;
               {
                 std::lock_guard<std::mutex> lock(mutex_);
                 const auto file = files_.find(request.matches[1].str());
                 if (file != files_.end()) {
                   content = file->second;
                   found = true;
                 }
               }
               if (!found) {
                 response.status = 404;
                 return;
               }
               send(response, 200, "application/octet-stream", content, fault);
             });
}

}  // namespace cloud_sim
