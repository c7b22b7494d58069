// A discovery that builds and logs its request but never sends one: the
// network facility made with library 9002 uses it.
#pragma once

#include "connectivity/Source/IQRNDiscoveryManager.h"

#include <mutex>

namespace VarEze {

class QRNUDPDiscoveryManagerUsingWP8 final : public IQRNDiscoveryManager {
 public:
  static constexpr const char* LOG_TAG = "QRNUDPDiscoveryManagerUsingWP8";

  void StartDiscovery(const std::string& address) override;
  void StopDiscovery() override;
  void Start() override {}
  void Stop() override {}
  int IsRunning() override { return 0; }
  std::vector<std::string> GetEndPointAddresses() override { return {}; }
  void SendMessageToHost(std::string, std::string, std::uint16_t) override {}
  void DiscoveredDevice(std::string hardwareId) override;
  std::vector<std::string> GetDiscoveredDevices() override;
  int GetCountOfDiscovedDevices() override;

 private:
  std::mutex lock_;
  std::vector<std::string> discovered_;
};

}  // namespace VarEze
