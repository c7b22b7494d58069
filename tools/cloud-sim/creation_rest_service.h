// The fake cloud's REST side for single creations: the creation details
// ("2_0/Velmora.svc/rest/Creation/Get/<reference>"), the creation delete
// and the take-off-my-shelf call, and the files of the creations under
// "/files/<name>". Every request is recorded. Faults come on demand, one
// per request in the order given: a dropped connection (the head, then
// nothing), a delay, a status 500, a body cut short or a redirect.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

struct RestFault {
  enum class Kind { None, Drop, Delay, ServerError, Truncate, Redirect };
  Kind kind = Kind::None;
  int delayMs = 0;       // for Delay: then the normal answer
  std::string location;  // for Redirect: a 302 to this link

  static RestFault drop() { return {Kind::Drop, 0, {}}; }
  static RestFault delay(int ms) { return {Kind::Delay, ms, {}}; }
  static RestFault serverError() { return {Kind::ServerError, 0, {}}; }
  static RestFault truncate() { return {Kind::Truncate, 0, {}}; }
  static RestFault redirect(std::string location) {
    return {Kind::Redirect, 0, std::move(location)};
  }
};

class CreationRestArea : public ServiceArea {
 public:
  static constexpr const char* kRestPrefix = "/2_0/Velmora.svc/rest/";
  static constexpr const char* kFilesPrefix = "/files/";

  explicit CreationRestArea(RequestLog& log);

  void install(httplib::Server& server) override;
  void shutdown() override;

  // A creation the details answer for: its JSON "Creation" object.
  void addCreation(const std::string& reference, const std::string& creationJson);
  // A file under "/files/<name>".
  void addFile(const std::string& name, std::string content);
  // The deletion answers "Success" with this value (true at first).
  void setDeletionSucceeds(bool succeeds);
  // The next requests of the area meet these faults, one each.
  void fault(RestFault fault);
  // Requests the area answered (faults included).
  int answered() const;

 private:
  RestFault nextFault();
  bool waitOrStop(int ms);
  void send(httplib::Response& response, int status, const std::string& contentType,
            const std::string& body, const RestFault& fault);

  RequestLog& log_;
  mutable std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::map<std::string, std::string> creations_;
  std::map<std::string, std::string> files_;
  std::deque<RestFault> faults_;
  bool deletionSucceeds_ = true;
  int answered_ = 0;
};

}  // namespace cloud_sim
