// One UDP socket of a discovery run, bound to one local address on an
// ephemeral port: sends queued datagrams one at a time and hands every
// datagram it receives (at most 1024 bytes of it) to its owner.
//
// Open, Close and every completion run on the run's I/O thread; the send
// operation may be called from any thread and posts its work there.
#pragma once

#include "connectivity/Source/IQRNDiscoveryManager.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace VarEze {

class QRNUDPDiscoveryEndpointUsingBoost final : public IQRNDiscoveryEndpoint {
 public:
  static constexpr const char* LOG_TAG = "QRNUDPDiscoveryEndpointUsingBoost";
  // Discovery answers are small; a longer datagram is cut to this.
  static constexpr std::size_t kReceiveBufferBytes = 1024;

  using DatagramHandler = std::function<void(
      const std::string& datagram, const std::string& senderAddress, std::uint16_t senderPort)>;

  // `allowBroadcast` false leaves SO_BROADCAST off, so the system itself
  // refuses any broadcast from this socket.
  QRNUDPDiscoveryEndpointUsingBoost(boost::asio::io_context* io, std::string localAddress,
                                    DatagramHandler onDatagram, bool allowBroadcast = true);
  QRNUDPDiscoveryEndpointUsingBoost(const QRNUDPDiscoveryEndpointUsingBoost&) = delete;
  QRNUDPDiscoveryEndpointUsingBoost& operator=(const QRNUDPDiscoveryEndpointUsingBoost&) = delete;
  ~QRNUDPDiscoveryEndpointUsingBoost() override;

  int Open() override;
  void Close() override;
  int IsOpen() override { return open_.load() ? 1 : 0; }
  std::string GetLocalAddress() override { return localAddress_; }
  std::uint16_t GetLocalPort() override { return localPort_.load(); }
  void SendMessageThroughEndpoint(std::string message, std::string host,
                                  std::uint16_t port) override;

 private:
  void StartReceive();
  void OnReceive(const boost::system::error_code& error, std::size_t count);
  void SendFront();
  void OnSend(const boost::system::error_code& error, std::size_t count);
  std::string LocalEndpointText() const;

  boost::asio::io_context& io_;
  const std::string localAddress_;
  const DatagramHandler onDatagram_;
  const bool allowBroadcast_;
  std::atomic<std::uint16_t> localPort_{0};
  std::atomic<bool> open_{false};
  std::optional<boost::asio::ip::udp::socket> socket_;
  std::array<char, kReceiveBufferBytes> receiveBuffer_{};
  boost::asio::ip::udp::endpoint sender_;
  boost::asio::ip::udp::endpoint destination_;
  std::mutex sendLock_;
  std::deque<IQRNDiscoveryManager::DiscoveryTask> sendQueue_;  // the front one is in flight
};

}  // namespace VarEze
