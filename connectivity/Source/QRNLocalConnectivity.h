// The USB and Bluetooth facilities: no printer is reached that way, so every
// operation does nothing and every question is answered with nothing.
#pragma once

#include "connectivity/Source/IQRNConnectivity.h"

namespace VarEze {

// Holds the empty answers for both facilities, so the classes below add only access to their own
// instance.
class QRNEmptyConnectivity : public IQRNConnectivity {
 public:
  void StartDiscovery(const std::string&) override {}
  void StopDiscovery() override {}
  int GetConnectionInstance(const QRNConnectionType&, const QRNConnectionPurpose&,
                            const std::string&, const std::uint16_t&) override {
    // The same 0 for every type, purpose and port: no connection is opened.
    return 0;
  }
  void DisconnectConnection(const std::string&, const std::uint16_t&) override {}
  void SendDataThruConnection(const QRNConnectionPurpose&, const std::string&, const std::uint16_t&,
                              const std::string&) override {}
  QRNBOOL GetIsConnected(const std::string&, const std::uint16_t&) override { return 0; }
  // The given state is dropped, so GetIsConnected still answers 0 afterwards.
  void SetIsConnected(const std::string&, const std::uint16_t&,
                      const QRNConnectionState&) override {}
  std::vector<QRNTCPConnectionHandle> GetTCPConnectionList() override { return {}; }
  void DiscoveredDevice(std::string) override {}
};

// The instance belongs to the core state: callers release it through Destroy and must not delete
// the pointer themselves.
class QRNUSBConnectivity final : public QRNEmptyConnectivity {
 public:
  static QRNUSBConnectivity* GetInstance();
  static void Destroy();
};

// Has its own pointer and count, so destroying the USB facility leaves this one in place.
class QRNBluetoothConnectivity final : public QRNEmptyConnectivity {
 public:
  static QRNBluetoothConnectivity* GetInstance();
  static void Destroy();
};

}  // namespace VarEze
