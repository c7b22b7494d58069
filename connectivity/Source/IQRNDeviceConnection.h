// One TCP connection from the library to a printer: a control connection
// carrying NUL-terminated JSON messages, or a data connection carrying raw
// file bytes. Connections are made, kept and driven by the connection pool;
// their socket work runs on the pool thread, their public operations may be
// called from any thread.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>

namespace VarEze {

class IQRNDeviceConnection {
 public:
  virtual ~IQRNDeviceConnection() = default;

  virtual QRNConnectionType GetType() = 0;
  virtual void SetType(const QRNConnectionType& type) = 0;
  virtual std::string GetAddress() = 0;
  virtual void SetAddress(const std::string& address) = 0;
  virtual QRNBOOL IsConnected() = 0;
  virtual void SetConnected(const QRNBOOL& connected) = 0;
  virtual std::uint16_t GetPort() = 0;
  virtual void SetPort(const std::uint16_t& port) = 0;
  virtual QRNConnectionState GetState() = 0;
  virtual void SetState(const QRNConnectionState& state) = 0;
  virtual QRNConnectionPurpose GetPurpose() = 0;
  virtual void SetPurpose(const QRNConnectionPurpose& purpose) = 0;
  // 0 when the connect was started (or is under way, or done); 1 when no
  // socket could be made.
  virtual int Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void SendDataThruConnection(const std::string& bytes) = 0;
  // The time of the last send or of the connect, in seconds since 1970.
  virtual long GetTime() = 0;
  virtual void SetTime(const long& time) = 0;
};

}  // namespace VarEze
