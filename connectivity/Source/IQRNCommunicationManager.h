// The TCP side of the network facility: the pool that owns every TCP
// connection of the process and routes sends and state reports to them.
#pragma once

#include "connectivity/Source/IQRNDeviceConnection.h"
#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/QRNNotificationPayloads.h"

#include <memory>
#include <string>
#include <vector>

namespace VarEze {

class IQRNCommunicationManager {
 public:
  virtual ~IQRNCommunicationManager() = default;

  // The connection for (type, purpose, address, port): a listed one that is
  // connecting or connected, else a new one already connecting; none when no
  // new connection can start.
  virtual std::shared_ptr<IQRNDeviceConnection> GetConnectionInstance(
      const QRNAPILibrary& library, const QRNConnectionType& type,
      const QRNConnectionPurpose& purpose, const std::string& address,
      const std::uint16_t& port) = 0;
  virtual std::shared_ptr<IQRNDeviceConnection> AddDeviceConnection(
      const QRNConnectionType& type, const QRNConnectionPurpose& purpose,
      const std::string& address, const std::uint16_t& port) = 0;
  // Port 0: every connection to the address.
  virtual void DisconnectConnection(const std::string& address, const std::uint16_t& port) = 0;
  virtual void RemoveDeviceConnection(const IQRNDeviceConnection* connection) = 0;
  virtual void SendDataThruConnection(const QRNConnectionPurpose& purpose,
                                      const std::string& address, const std::uint16_t& port,
                                      const std::string& bytes) = 0;
  // A connection that carries a file after its control messages (the Korvo
  // 2's): from now until the file's announced bytes went, control sends to
  // it wait. Nothing for any other connection.
  virtual void ReserveForData(const std::string& /*address*/, const std::uint16_t& /*port*/) {}
  virtual void Shutdown() = 0;
  virtual int GetIsConnected(const std::string& address, const std::uint16_t& port) = 0;
  virtual void SetIsConnected(const std::string& address, const std::uint16_t& port,
                              const QRNConnectionState& state) = 0;
  virtual std::vector<QRNTCPConnectionHandle> GetTCPConnectionList() = 0;
};

}  // namespace VarEze
