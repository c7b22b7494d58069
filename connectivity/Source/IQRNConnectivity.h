// A connectivity facility: the library's one doorway to one kind of link to
// printers. It starts and stops discovery and opens, uses and closes TCP
// connections by forwarding to its discovery and communication managers.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

class IQRNConnectivity {
 public:
  virtual ~IQRNConnectivity() = default;

  // An empty address means the broadcast target.
  virtual void StartDiscovery(const std::string& address) = 0;
  virtual void StopDiscovery() = 0;
  // 1 when a connection (reused or new, connecting) was given, 0 otherwise.
  virtual int GetConnectionInstance(const QRNConnectionType& type,
                                    const QRNConnectionPurpose& purpose, const std::string& address,
                                    const std::uint16_t& port) = 0;
  // Port 0: every connection to the address.
  virtual void DisconnectConnection(const std::string& address, const std::uint16_t& port) = 0;
  virtual void SendDataThruConnection(const QRNConnectionPurpose& purpose,
                                      const std::string& address, const std::uint16_t& port,
                                      const std::string& bytes) = 0;
  // A connection that carries a file after its control messages (the Korvo
  // 2's): from now until the file's announced bytes went, control sends to
  // it wait. Nothing for any other connection.
  virtual void ReserveForData(const std::string& /*address*/, const std::uint16_t& /*port*/) {}
  virtual QRNBOOL GetIsConnected(const std::string& address, const std::uint16_t& port) = 0;
  virtual void SetIsConnected(const std::string& address, const std::uint16_t& port,
                              const QRNConnectionState& state) = 0;
  virtual std::vector<QRNTCPConnectionHandle> GetTCPConnectionList() = 0;
  virtual void DiscoveredDevice(std::string hardwareId) = 0;
  // Ends discovery and closes every connection, waiting for every thread of
  // both; later requests do nothing. Later calls do nothing.
  virtual void Shutdown() {}
};

}  // namespace VarEze
