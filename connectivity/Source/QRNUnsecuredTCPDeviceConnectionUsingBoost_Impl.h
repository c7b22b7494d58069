// A plain TCP connection on Boost.Asio. Every socket operation runs on the
// pool's I/O service (the pool thread): the public operations only set state
// and post work there, so the socket is never touched from two threads. Each
// pending operation holds the connection (shared_from_this), so it lives as
// long as work for it is queued, however the pool has dropped it.
//
// Control connections (any purpose but data) follow every message with one
// NUL byte; data connections write the bytes unchanged. Sends go out in call
// order, whatever is queued when the socket is free in one gathered write.
// Every chunk read is handed on as it came. A connection that breaks off
// (reset, or a failed read or write) is told apart from one its peer closes
// in order.
#pragma once

#include "connectivity/Source/IQRNTransportEvents.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost_Impl.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace VarEze {

class QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl final
    : public QRNTCPDeviceConnectionUsingBoost_Impl,
      public std::enable_shared_from_this<QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl> {
 public:
  static constexpr std::size_t kReadBufferBytes = 4096;
  // The most one gathered write takes (a single larger send goes alone).
  static constexpr std::size_t kGatherBytes = 1024 * 1024;

  // `events` null: the connectivity manager.
  QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl(QRNConnectionPurpose purpose, std::string address,
                                                 std::uint16_t port, boost::asio::io_context& io,
                                                 IQRNTransportEvents* events);
  ~QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl() override;

  int Connect() override;
  // Reports 3003 at once; the socket is closed on the pool thread.
  void Disconnect() override;
  void SendDataThruConnection(const std::string& bytes) override;

 private:
  void OnConnect(const boost::system::error_code& error);
  void StartRead();
  void OnRead(const boost::system::error_code& error, std::size_t count);
  void WriteFront();
  void OnWrite(const boost::system::error_code& error, std::size_t count);
  // Reports 3003, after ConnectionBroken when `brokenOff`.
  void Close(bool brokenOff);
  // Whether a read that failed with `error` means the connection broke off
  // rather than ended in order. Runs on the pool thread.
  bool BrokenOff(const boost::system::error_code& error);
  void CloseSocket();
  void Report(QRNConnectionState state);
  void Log(LogLevel level, const std::string& text) const;
  IQRNTransportEvents& Events() const { return TransportEventsOrManager(events_); }

  const std::string logPrefix_;
  boost::asio::io_context& io_;
  IQRNTransportEvents* const events_;
  boost::asio::ip::tcp::endpoint peer_;
  boost::asio::ip::tcp::socket socket_;  // touched on the pool thread only, once created
  std::atomic<bool> socketCreated_{false};
  std::array<char, kReadBufferBytes> readBuffer_{};
  std::mutex writeLock_;
  // A chunk keeps the purpose it was sent with: a connection whose purpose
  // changes between sends (the Korvo 2's) reports each completed write as
  // what it was.
  struct QueuedWrite {
    std::string bytes;
    bool data = false;
  };
  std::deque<QueuedWrite> writeQueue_;  // the first `inFlight_` are being written
  std::size_t inFlight_ = 0;
};

}  // namespace VarEze
