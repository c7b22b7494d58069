// The pool's handle on one TCP connection: picks the implementation by
// connection type (1 plain TCP; 2 to 4 the secured types, which cannot
// connect; any other none) and forwards every operation to it. Without an
// implementation the getters give "", 0, type 5, state 3005, purpose 4002,
// and the operations do nothing (Connect answers 0).
#pragma once

#include "connectivity/Source/IQRNDeviceConnection.h"
#include "connectivity/Source/IQRNTransportEvents.h"
#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost_Impl.h"

#include <boost/asio/io_context.hpp>

#include <memory>

namespace VarEze {

class QRNTCPDeviceConnectionUsingBoost final : public IQRNDeviceConnection {
 public:
  // `events` null: the connectivity manager.
  QRNTCPDeviceConnectionUsingBoost(const QRNConnectionType& type,
                                   const QRNConnectionPurpose& purpose, const std::string& address,
                                   const std::uint16_t& port, boost::asio::io_context& io,
                                   IQRNTransportEvents* events = nullptr);

  QRNConnectionType GetType() override;
  void SetType(const QRNConnectionType& type) override;
  std::string GetAddress() override;
  void SetAddress(const std::string& address) override;
  QRNBOOL IsConnected() override;
  void SetConnected(const QRNBOOL& connected) override;
  std::uint16_t GetPort() override;
  void SetPort(const std::uint16_t& port) override;
  QRNConnectionState GetState() override;
  void SetState(const QRNConnectionState& state) override;
  QRNConnectionPurpose GetPurpose() override;
  void SetPurpose(const QRNConnectionPurpose& purpose) override;
  int Connect() override;
  void Disconnect() override;
  void SendDataThruConnection(const std::string& bytes) override;
  long GetTime() override;
  void SetTime(const long& time) override;

 private:
  // Shared with the implementation's pending socket operations.
  std::shared_ptr<QRNTCPDeviceConnectionUsingBoost_Impl> impl_;
};

}  // namespace VarEze
