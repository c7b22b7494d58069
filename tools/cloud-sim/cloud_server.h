// The fake cloud server: one HTTP(S) server on a loopback address that the
// service areas (app service, and later OAuth, REST, downloads, platform
// service) add their routes to. Runs on a thread of its own; stop() ends it
// and releases every reply that waits.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/cloud-sim/request_log.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace cloud_sim {

class ServiceArea {
 public:
  virtual ~ServiceArea() = default;
  // Adds the area's routes; called once, before the server listens.
  virtual void install(httplib::Server& server) = 0;
  // Releases replies that wait, so the server can stop.
  virtual void shutdown() {}
};

struct ServerOptions {
  std::string address = "127.0.0.1";  // loopback only
  int port = 0;                       // 0: any free port
  std::string certificateFile;        // https when both files are given
  std::string keyFile;
};

class CloudServer {
 public:
  explicit CloudServer(ServerOptions options);
  ~CloudServer();
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  void addArea(std::shared_ptr<ServiceArea> area);

  // Binds and starts serving; false (with the reason) when it cannot.
  bool start(std::string& error);
  void stop();

  int port() const { return port_; }
  const std::string& address() const { return options_.address; }
  bool secure() const { return !options_.certificateFile.empty(); }
  // "https://127.0.0.x:port/"
  std::string baseUrl() const;

  RequestLog& requests() { return requests_; }

 private:
  ServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::vector<std::shared_ptr<ServiceArea>> areas_;
  RequestLog requests_;
  std::thread thread_;
  int port_ = 0;
};

// The request as the log keeps it.
RecordedRequest recordOf(const httplib::Request& request);

}  // namespace cloud_sim
