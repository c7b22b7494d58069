// Finds printers: sends the discovery request as one UDP datagram to the
// broadcast target or to one address, from one endpoint per non-loopback
// IPv4 address of the machine, and hands every answer to the connectivity
// manager. A run ends when its time is up (30 seconds); when it found no
// printer, the end is announced (device index -1).
//
// Each run has its own I/O service, discovery thread, endpoints and timeout
// thread. A run's timer ends only that run, and announces its end only while
// no later run has started. Answers count only while their run is active,
// and, for requests sent to one address, only from that address. Threads are
// never joined while the manager's lock is held; a run stopped from its own
// thread (an observer of an answer) is joined later.
//
// With VELMORA_DISCOVERY_TARGET set, every run sends only to that address,
// unicast, from the one local address that reaches it, and a request for any
// other address is refused.
#pragma once

#include "connectivity/Source/IQRNDiscoveryManager.h"
#include "connectivity/Source/IQRNTransportEvents.h"
#include "connectivity/Source/QRNTransportSettings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace VarEze {

// The names a run's two threads carry, so that a process's threads can be
// told apart.
inline constexpr char kQRNDiscoveryThreadName[] = "qrn-discovery";
inline constexpr char kQRNDiscoveryTimerThreadName[] = "qrn-disc-timer";

class QRNUDPDiscoveryManagerUsingBoost final : public IQRNDiscoveryManager {
 public:
  static constexpr const char* LOG_TAG = "QRNUDPDiscoveryManagerUsingBoost";

  QRNUDPDiscoveryManagerUsingBoost();
  // `events` null: the connectivity manager.
  QRNUDPDiscoveryManagerUsingBoost(QRNDiscoverySettings settings, IQRNTransportEvents* events);
  QRNUDPDiscoveryManagerUsingBoost(const QRNUDPDiscoveryManagerUsingBoost&) = delete;
  QRNUDPDiscoveryManagerUsingBoost& operator=(const QRNUDPDiscoveryManagerUsingBoost&) = delete;
  // Ends the current run and waits for every thread of every run.
  ~QRNUDPDiscoveryManagerUsingBoost() override;

  void StartDiscovery(const std::string& address) override;
  void StopDiscovery() override;
  void Start() override;
  void Stop() override;
  void Shutdown() override;
  int IsRunning() override;
  std::vector<std::string> GetEndPointAddresses() override;
  void SendMessageToHost(std::string message, std::string host, std::uint16_t port) override;
  void DiscoveredDevice(std::string hardwareId) override;
  std::vector<std::string> GetDiscoveredDevices() override;
  int GetCountOfDiscovedDevices() override;

  // Where discovery may send while VELMORA_DISCOVERY_TARGET is set; false
  // when it is set to something that is not an IPv4 address.
  static bool ReadRestriction(std::optional<std::string>& target);

 private:
  struct Run;
  struct Timer {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void RunIoThread(Run* run);
  void RunTimer(std::uint64_t runId, QRNTimerClock::TimePoint deadline,
                std::shared_ptr<std::atomic<bool>> done);
  void EnumerateInterfaces(Run* run);
  void OnDatagram(std::uint64_t runId, const std::string& datagram, const std::string& sender,
                  std::uint16_t senderPort);
  void OnRunTimeout(std::uint64_t runId);
  // With the lock held: ends the current run's sends and receives (on its
  // own thread) and makes the manager idle. Returns the run to be joined.
  std::shared_ptr<Run> DetachCurrentRunLocked();
  // Without the lock: waits for the run's thread, or keeps the run for later
  // when called on that very thread.
  void FinishStop(const std::shared_ptr<Run>& run);
  void JoinRuns(std::vector<std::shared_ptr<Run>>& runs);
  // With the lock held: sends one task through the current run's endpoints.
  void SendLocked(const DiscoveryTask& task);
  IQRNTransportEvents& Events() const { return TransportEventsOrManager(events_); }

  const QRNDiscoverySettings settings_;
  const std::shared_ptr<QRNTimerClock> clock_;
  IQRNTransportEvents* const events_;

  std::mutex lock_;
  std::condition_variable timerSignal_;  // wakes timers when the manager goes away
  bool shuttingDown_ = false;
  int running_ = 0;
  int startPending_ = 0;
  std::uint64_t lastRunId_ = 0;
  std::shared_ptr<Run> current_;
  std::vector<std::shared_ptr<Run>> retired_;  // runs whose thread still has to be joined
  std::vector<Timer> timers_;
  std::deque<DiscoveryTask> pending_;
  std::vector<std::string> discoveredIds_;
};

}  // namespace VarEze
