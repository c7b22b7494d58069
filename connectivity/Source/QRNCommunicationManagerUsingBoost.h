// The connection pool: owns every TCP connection of the process, runs their
// socket work on one I/O service served by the pool thread, finds or opens
// the connection a caller asks for, routes sends, applies the state reports
// that come back through the connectivity manager, and keeps control
// connections to port 30304 alive with a heartbeat from a keep-alive thread.
// It keeps each connection's time of last activity (its connect, every send
// through the pool) on the keep-alive's clock.
//
// The connection list is guarded by one lock, never held while a connection
// is disconnected or while anything outside the pool is called: a disconnect
// reports back into the pool (SetIsConnected) on the same thread. The pool
// thread survives an exception thrown by a completion handler (it is logged
// and the thread runs on). Connections dropped from the list live on while
// their own pending socket work needs them.
#pragma once

#include "connectivity/Source/IQRNCommunicationManager.h"
#include "connectivity/Source/IQRNTransportEvents.h"
#include "connectivity/Source/QRNSharedLinkGate.h"
#include "connectivity/Source/QRNTransportSettings.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace VarEze {

// The names the pool's two threads carry, so that a process's threads can be
// told apart (in a debugger, in /proc).
inline constexpr char kQRNPoolThreadName[] = "qrn-pool";
inline constexpr char kQRNKeepAliveThreadName[] = "qrn-keepalive";

class QRNCommunicationManagerUsingBoost final : public IQRNCommunicationManager {
 public:
  static constexpr const char* LOG_TAG = "QRNCommunicationsManagerUsingBoost";

  QRNCommunicationManagerUsingBoost();
  // The type is not used: the pool makes connections of any type asked for.
  explicit QRNCommunicationManagerUsingBoost(const QRNConnectionType& type);
  // `events` null: the connectivity manager.
  QRNCommunicationManagerUsingBoost(const QRNKeepAliveSettings& keepAlive,
                                    IQRNTransportEvents* events);
  QRNCommunicationManagerUsingBoost(const QRNCommunicationManagerUsingBoost&) = delete;
  QRNCommunicationManagerUsingBoost& operator=(const QRNCommunicationManagerUsingBoost&) = delete;
  // Shuts down: waits for both threads.
  ~QRNCommunicationManagerUsingBoost() override;

  std::shared_ptr<IQRNDeviceConnection> GetConnectionInstance(const QRNAPILibrary& library,
                                                              const QRNConnectionType& type,
                                                              const QRNConnectionPurpose& purpose,
                                                              const std::string& address,
                                                              const std::uint16_t& port) override;
  std::shared_ptr<IQRNDeviceConnection> AddDeviceConnection(const QRNConnectionType& type,
                                                            const QRNConnectionPurpose& purpose,
                                                            const std::string& address,
                                                            const std::uint16_t& port) override;
  void DisconnectConnection(const std::string& address, const std::uint16_t& port) override;
  void RemoveDeviceConnection(const IQRNDeviceConnection* connection) override;
  void SendDataThruConnection(const QRNConnectionPurpose& purpose, const std::string& address,
                              const std::uint16_t& port, const std::string& bytes) override;
  void ReserveForData(const std::string& address, const std::uint16_t& port) override;
  void Shutdown() override;
  int GetIsConnected(const std::string& address, const std::uint16_t& port) override;
  void SetIsConnected(const std::string& address, const std::uint16_t& port,
                      const QRNConnectionState& state) override;
  std::vector<QRNTCPConnectionHandle> GetTCPConnectionList() override;

 private:
  using Connection = std::shared_ptr<IQRNDeviceConnection>;

  // A new connection, connecting; none when it cannot start. Called with the
  // list lock held: starting a connect calls nothing outside the pool.
  Connection StartConnection(const QRNConnectionType& type, const QRNConnectionPurpose& purpose,
                             const std::string& address, const std::uint16_t& port);
  void RunPool();
  void RunKeepAlive();
  void SendHeartbeats(const std::string& heartbeat);

  const QRNKeepAliveSettings keepAlive_;
  const std::shared_ptr<QRNTimerClock> clock_;
  IQRNTransportEvents* const events_;
  // Declared first: every connection and queued handler refers to it.
  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;

  std::mutex listLock_;
  std::vector<Connection> connections_;  // in creation order
  // Korvo 2 connections (port 30308) by address, under the list lock.
  std::map<std::string, QRNSharedLinkGate> sharedLinks_;

  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  bool shutDown_ = false;

  std::thread poolThread_;
  std::thread keepAliveThread_;
};

}  // namespace VarEze
