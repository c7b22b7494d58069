/*
 * Keeps the received requests in a list behind a mutex and hands out copies, so a reader can go
 * through them while the server's threads add more.
 */
#include "tools/cloud-sim/request_log.h"

#include <strings.h>

namespace cloud_sim {

std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

// Tells a header sent with an empty value from one that is absent; header() returns "" for both.
bool RecordedRequest::hasHeader(const std::string& name) const {
  for (const auto& entry : headers) {
    if (strcasecmp(entry.first.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

void RequestLog::record(RecordedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<RecordedRequest> RequestLog::all() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t RequestLog::size() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

// Returned by value, since a reference would dangle after a clear or when the list grows.
RecordedRequest RequestLog::last() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? RecordedRequest{} : requests_.back();
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace cloud_sim
