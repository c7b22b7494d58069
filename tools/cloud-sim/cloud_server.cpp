#include "tools/cloud-sim/cloud_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>

namespace cloud_sim {

CloudServer::CloudServer(ServerOptions options) : options_(std::move(options)) {}

CloudServer::~CloudServer() { stop(); }

void CloudServer::addArea(std::shared_ptr<ServiceArea> area) { areas_.push_back(std::move(area)); }

bool CloudServer::start(std::string& error) {
  in_addr parsed{};
  if (inet_pton(AF_INET, options_.address.c_str(), &parsed) != 1 ||
      (ntohl(parsed.s_addr) >> 24) != 127) {
    error = "the fake cloud serves on 127.0.0.0/8 only, not " + options_.address;
    return false;
  }
  if (secure()) {
    server_ = std::make_unique<httplib::SSLServer>(options_.certificateFile.c_str(),
                                                   options_.keyFile.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) {
    error = "cannot load the certificate " + options_.certificateFile;
    return false;
  }
  for (const auto& area : areas_) area->install(*server_);
  // As a service's front server does: each reply leaves at once (no wait
  // for the peer's acknowledgement of its head before its body), and a
  // connection serves many requests, not five.
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);
  // The library listens with a backlog of 5: a client opening a dozen
  // connections at once would see some of them refused and retried a
  // second later. The listening socket is told to keep as many as the
  // system allows.
  int listening = -1;
  server_->set_socket_options([&listening](socket_t socket) {
    // Not the library's default, SO_REUSEPORT: with it a second server on
    // the same address and port shares the port, and clients' connections
    // are spread over both. SO_REUSEADDR only lets a restarted server bind
    // beside the last one's connections in TIME_WAIT.
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
  errno = 0;
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.address);
  } else if (server_->bind_to_port(options_.address, options_.port)) {
    port_ = options_.port;
  }
  if (port_ <= 0) {
    // The reason is the failed bind's, the last call that sets errno.
    const int reason = errno;
    error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port) + ": " +
            (reason == EADDRINUSE ? "address in use" : std::strerror(reason));
    return false;
  }
  if (listening >= 0) ::listen(listening, SOMAXCONN);
  // Bound and listening: connections wait in the backlog until the loop runs.
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  // A stop before the loop runs would go unnoticed by it: wait until it
  // runs (bounded; it starts at once).
  for (int round = 0; round < 100000 && !server_->is_running(); ++round) std::this_thread::yield();
  return true;
}

void CloudServer::stop() {
  for (const auto& area : areas_) area->shutdown();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string CloudServer::baseUrl() const {
  return std::string(secure() ? "https://" : "http://") + options_.address + ":" +
         std::to_string(port_) + "/";
}

RecordedRequest recordOf(const httplib::Request& request) {
  RecordedRequest record;
  record.method = request.method;
  record.path = request.path;
  for (const auto& [name, value] : request.headers) record.headers.emplace_back(name, value);
  record.body = request.body;
  return record;
}

}  // namespace cloud_sim
