// The network facility, the only working one: discovery over UDP and the TCP
// connection pool, made once per process. The discovery commands reach it
// through the connectivity manager's active facility, everything else
// through GetInstance; both are the same object.
#pragma once

#include "connectivity/Source/IQRNCommunicationManager.h"
#include "connectivity/Source/IQRNConnectivity.h"
#include "connectivity/Source/IQRNDiscoveryManager.h"

#include <memory>

namespace VarEze {

class QRNNetworkConnectivity final : public IQRNConnectivity {
 public:
  // Made with `library` by the first call; later calls ignore it.
  static QRNNetworkConnectivity* GetInstance(QRNAPILibrary library);
  // Forgets and destroys the process-wide instance.
  static void Destroy();
  // The library the process-wide instance was made with (9000 before).
  static QRNAPILibrary GetCurrentAPILibrary();

  // 9000: UDP discovery and the TCP pool (whose threads start now); 9002: a
  // discovery that never sends, no pool; anything else: neither.
  explicit QRNNetworkConnectivity(QRNAPILibrary library);
  // With the managers given (either may be null).
  QRNNetworkConnectivity(QRNAPILibrary library, std::unique_ptr<IQRNDiscoveryManager> discovery,
                         std::shared_ptr<IQRNCommunicationManager> communication);
  ~QRNNetworkConnectivity() override;

  void StartDiscovery(const std::string& address) override;
  void StopDiscovery() override;
  int GetConnectionInstance(const QRNConnectionType& type, const QRNConnectionPurpose& purpose,
                            const std::string& address, const std::uint16_t& port) override;
  void DisconnectConnection(const std::string& address, const std::uint16_t& port) override;
  void ReserveForData(const std::string& address, const std::uint16_t& port) override;
  void SendDataThruConnection(const QRNConnectionPurpose& purpose, const std::string& address,
                              const std::uint16_t& port, const std::string& bytes) override;
  QRNBOOL GetIsConnected(const std::string& address, const std::uint16_t& port) override;
  void SetIsConnected(const std::string& address, const std::uint16_t& port,
                      const QRNConnectionState& state) override;
  std::vector<QRNTCPConnectionHandle> GetTCPConnectionList() override;
  void DiscoveredDevice(std::string hardwareId) override;
  void Shutdown() override;

 private:
  const QRNAPILibrary library_;
  std::unique_ptr<IQRNDiscoveryManager> discovery_;
  std::shared_ptr<IQRNCommunicationManager> communication_;
};

// The process-wide instance, made for BOOST_ASIO unless an earlier call made it.
IQRNConnectivity* Network();

}  // namespace VarEze
