// The discovery side of the network facility: sends the discovery request by
// UDP and hands every answer to the connectivity manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

class IQRNDiscoveryManager {
 public:
  // One datagram to send.
  struct DiscoveryTask {
    std::string message;
    std::string host;  // dotted IPv4 text
    std::uint16_t port = 0;
  };

  virtual ~IQRNDiscoveryManager() = default;

  // An empty address: the broadcast target.
  virtual void StartDiscovery(const std::string& address) = 0;
  virtual void StopDiscovery() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Ends the current run and waits for every thread of every run; later
  // discovery requests are refused. Later calls do nothing.
  virtual void Shutdown() {}
  virtual int IsRunning() = 0;
  virtual std::vector<std::string> GetEndPointAddresses() = 0;
  virtual void SendMessageToHost(std::string message, std::string host, std::uint16_t port) = 0;
  virtual void DiscoveredDevice(std::string hardwareId) = 0;
  virtual std::vector<std::string> GetDiscoveredDevices() = 0;
  virtual int GetCountOfDiscovedDevices() = 0;
};

// One UDP socket that discovery sends from and listens on.
class IQRNDiscoveryEndpoint {
 public:
  virtual ~IQRNDiscoveryEndpoint() = default;
  // 0 success, 1 failure.
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual int IsOpen() = 0;
  virtual std::string GetLocalAddress() = 0;
  virtual std::uint16_t GetLocalPort() = 0;
  virtual void SendMessageThroughEndpoint(std::string message, std::string host,
                                          std::uint16_t port) = 0;
};

}  // namespace VarEze
