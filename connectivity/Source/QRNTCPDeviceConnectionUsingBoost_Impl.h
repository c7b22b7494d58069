// The state every TCP connection implementation keeps: peer, type, purpose,
// state, connected flag and time of last activity. The state, the flag, the
// purpose and the time are read and written from several threads (callers,
// the pool thread, the keep-alive thread) and are atomics; the peer is fixed
// when the connection is made.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace VarEze {

class QRNTCPDeviceConnectionUsingBoost_Impl {
 public:
  QRNTCPDeviceConnectionUsingBoost_Impl(QRNConnectionType type, QRNConnectionPurpose purpose,
                                        std::string address, std::uint16_t port);
  QRNTCPDeviceConnectionUsingBoost_Impl(const QRNTCPDeviceConnectionUsingBoost_Impl&) = delete;
  QRNTCPDeviceConnectionUsingBoost_Impl& operator=(const QRNTCPDeviceConnectionUsingBoost_Impl&) =
      delete;
  virtual ~QRNTCPDeviceConnectionUsingBoost_Impl() = default;

  void SetAddress(const std::string& address);
  void SetPort(const std::uint16_t& port);
  void SetType(const QRNConnectionType& type) { type_.store(type); }
  // Also sets the connected flag: 1 exactly for 3002.
  void SetState(const QRNConnectionState& state);
  void SetPurpose(const QRNConnectionPurpose& purpose) { purpose_.store(purpose); }
  void SetConnected(const QRNBOOL& connected) { connected_.store(connected); }

  std::string GetIPAddress() const;
  std::uint16_t GetPort() const;
  QRNConnectionType GetType() const { return type_.load(); }
  QRNConnectionState GetState() const { return state_.load(); }
  QRNConnectionPurpose GetPurpose() const { return purpose_.load(); }
  QRNBOOL IsConnected() const { return connected_.load(); }
  // "[IP: <address>,Port:<port>]:"
  std::string GetLogTag() const;

  long GetTime() const { return time_.load(); }
  void SetTime(const long& time) { time_.store(time); }

  virtual int Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void SendDataThruConnection(const std::string& bytes) = 0;

 protected:
  // Moves the state from `expected` to `desired` unless another thread moved
  // it first; keeps the connected flag in step.
  bool ExchangeState(QRNConnectionState expected, QRNConnectionState desired);
  // Sets `desired` and returns the state it replaced.
  QRNConnectionState SwapState(QRNConnectionState desired);

 private:
  mutable std::mutex peerLock_;  // guards address, port and tag
  std::string address_;
  std::uint16_t port_;
  std::string logTag_;
  std::atomic<QRNConnectionType> type_;
  std::atomic<QRNConnectionState> state_{QRNConnectionState::INITIAL};
  std::atomic<QRNConnectionPurpose> purpose_;
  std::atomic<QRNBOOL> connected_{0};
  // Written when the connect completes and on every send; 0 before.
  std::atomic<long> time_{0};
};

}  // namespace VarEze
